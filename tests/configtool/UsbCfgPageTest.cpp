/*
 * Tests the USB Config page: how it fills its edits and check boxes from the held EEPROM image,
 * what SaveToImage writes back into that image, the messages it shows for empty or overlong
 * strings, and Reset. Each test connects with a prepared image, types into the page through the
 * fixture's helpers, then reads either the page's controls or g_EepromImage. Field and ImageBytes
 * build and slice raw descriptor bytes, so saved strings are compared byte for byte. The layout
 * fixture measures window rectangles before and after the page is shown again and checks how the
 * main dialog's bottom block moves.
 */
#include "ConfigPageFixture.h"

#include <cstring>
#include <iterator>

#include "configtool/UsbCfgPage.h"

namespace {

// These must match the program's texts exactly, because the tests compare them with edit contents
// and with the messages that were asked.
const char kDefaultProduct[] = "USB Audio Device";
const char kDefaultManufacturer[] = "Talvex Electronics Inc.";
const char kZeroLength[] = "String cannot be zero length.";
const char kResetQuestion[] = "All changes for USB Config before save will be discarded !!!";

// A descriptor field as the image holds it: 2n + 2, the characters, zeros.
std::vector<BYTE> Field(const char* text, int size)
{
    // Starts from a field of all zeros. Byte 0 gets 2n + 2 and the characters follow from byte 1.
    // For "Acme", n = 4, so byte 0 is 10, bytes 1 to 4 hold the letters and the rest stay zero.
    // Empty text leaves the whole field zero, length byte included.
    std::vector<BYTE> field(static_cast<size_t>(size), 0);
    const size_t n = std::strlen(text);
    if (n > 0) field[0] = static_cast<BYTE>(2 * n + 2);
    std::memcpy(field.data() + 1, text, n);
    return field;
}

std::vector<BYTE> ImageBytes(int offset, int size)
{
    // Copies all words of the held image out, then cuts the requested range. The offset is in
    // bytes, like the EEPROM_*_OFFSET values passed to it.
    std::vector<BYTE> image(EEPROM_IMAGE_SIZE);
    g_EepromImage.GetWords(0, EEPROM_WORD_COUNT, image.data());
    return std::vector<BYTE>(image.begin() + offset, image.begin() + offset + size);
}

} // namespace

class UsbCfgPageTest : public ConfigPageTest {
protected:
    std::string PageText(int nID) { return Text(UsbPage(), nID); }
    void SetPageText(int nID, const char* text) { SetText(UsbPage(), nID, text); }

    // The look of a page after an erased image or an accepted Reset. Ids and serial are blank,
    // product and manufacturer show their defaults, HID is checked and remote wakeup is not.
    void ExpectDefaultsShown()
    {
        EXPECT_EQ("", PageText(IDC_USB_VID));
        EXPECT_EQ("", PageText(IDC_USB_PID));
        EXPECT_EQ("", PageText(IDC_USB_SERIAL));
        EXPECT_EQ(kDefaultProduct, PageText(IDC_USB_PRODUCT));
        EXPECT_EQ(kDefaultManufacturer, PageText(IDC_USB_MANUFACTURER));
        EXPECT_TRUE(Checked(UsbPage(), IDC_USB_ENABLE_HID));
        EXPECT_FALSE(Checked(UsbPage(), IDC_USB_REMOTE_WAKEUP));
    }
};

TEST_F(UsbCfgPageTest, EmptyEepromShowsTheDefaultsWhateverWasTyped)
{
    OpenMainDialog();
    // Every field is given non-default text and both boxes the opposite of their defaults.
    // Afterwards, each value shown must have come from the load.
    for (int id : {IDC_USB_VID, IDC_USB_PID, IDC_USB_SERIAL, IDC_USB_PRODUCT, IDC_USB_MANUFACTURER})
        SetPageText(id, "12");
    SetChecked(UsbPage(), IDC_USB_ENABLE_HID, false);
    SetChecked(UsbPage(), IDC_USB_REMOTE_WAKEUP, true);

    ConnectTo(ErasedImage());

    // Exactly one message, the empty-EEPROM notice, and nothing else.
    EXPECT_EQ(std::vector<std::string>{"EEPROM Empty"}, Asked());
    ExpectDefaultsShown();
    const struct {
        int id;
        LRESULT limit;
    } limits[] = {{IDC_USB_VID, 4}, {IDC_USB_PID, 4}, {IDC_USB_SERIAL, 13}, {IDC_USB_PRODUCT, 31}, {IDC_USB_MANUFACTURER, 31}};
    for (const auto& l : limits)
        EXPECT_EQ(l.limit, ::SendDlgItemMessageA(UsbPage(), l.id, EM_GETLIMITTEXT, 0, 0)) << "edit " << l.id;
}

// From the cases, options bit 0 drives the wakeup box and bit 1 the HID box. 0x0001 checks only
// wakeup, 0xFFFE only HID, and 0x0003 both. The ids are shown zero-padded in upper case, so 0x00A5
// reads "00A5".
TEST_F(UsbCfgPageTest, LoadShowsIdsAsFourUpperCaseDigitsAndTheOptionBits)
{
    const struct {
        WORD vid, pid, options;
        const char *vidText, *pidText;
        bool hid, wakeup;
    } cases[] = {
        {0x00A5, 0x0B0C, 0x0000, "00A5", "0B0C", false, false},
        {0xABCD, 0x0001, 0x0001, "ABCD", "0001", false, true},
        {0x0000, 0xFFFF, 0xFFFE, "0000", "FFFF", true, false},
        {0x1E5A, 0x0A10, 0x0003, "1E5A", "0A10", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vidText);
        StartOver();
        // Only the listed words differ from the sample image, so each case isolates the ids and
        // the options word.
        ConnectTo(ImageWith({{EEPROM_VID, c.vid}, {EEPROM_PID, c.pid}, {EEPROM_OPTIONS, c.options}}));
        EXPECT_EQ(c.vidText, PageText(IDC_USB_VID));
        EXPECT_EQ(c.pidText, PageText(IDC_USB_PID));
        EXPECT_EQ(c.hid, Checked(UsbPage(), IDC_USB_ENABLE_HID));
        EXPECT_EQ(c.wakeup, Checked(UsbPage(), IDC_USB_REMOTE_WAKEUP));
    }
}

// The header bits are not consulted: every field is decoded, and a zeroed
// manufacturer field shows as an empty edit without a word to the user.
TEST_F(UsbCfgPageTest, LoadDecodesTheStringFieldsWhateverTheHeaderSays)
{
    // Only the signature is in the header, with none of its string bits set. The fields must still
    // be read.
    std::vector<BYTE> image = ImageWith({{EEPROM_HEADER, EEPROM_SIGNATURE}});
    sim::PutImageString(image, EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE, "ABCDEFGHIJKLM");
    // 31 characters fill the product field to its last byte.
    sim::PutImageString(image, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE, "Product name of 31 characters!!");
    // A zero length byte together with zero characters.
    std::memset(&image[EEPROM_MANUFACTURER_OFFSET], 0, EEPROM_MANUFACTURER_SIZE);
    ConnectTo(image);

    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ("ABCDEFGHIJKLM", PageText(IDC_USB_SERIAL));
    EXPECT_EQ("Product name of 31 characters!!", PageText(IDC_USB_PRODUCT));
    EXPECT_EQ("", PageText(IDC_USB_MANUFACTURER));
}

// Covers the three option cases. 0xFFFC with both boxes checked gives 0xFFFF. 0x0003 with both
// unchecked gives 0x0000. 0x5A5A has bit 1 set and bit 0 clear; unchecking HID clears bit 1 and
// checking wakeup sets bit 0, giving 0x5A59.
TEST_F(UsbCfgPageTest, SaveStoresItsFieldsAndOnlyItsBitsOfTheHeaderAndOptions)
{
    const struct {
        WORD options, audio;
        bool hid, wakeup;
        WORD expectedOptions;
    } cases[] = {
        {0xFFFC, 0xFFFF, true, true, 0xFFFF},
        {0x0003, 0x0000, false, false, 0x0000},
        {0x5A5A, 0x1234, false, true, 0x5A59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "options 0x" << c.options);
        StartOver();
        // The audio, volume-control and range words are given non-zero values. A save that touched
        // them would show up in ExpectOnlyOwnedBitsChanged.
        ConnectTo(ImageWith({{EEPROM_OPTIONS, c.options},
                             {EEPROM_AUDIO_OPTIONS, c.audio},
                             {EEPROM_VOLUME_CTRL, 0xA5C3},
                             {EEPROM_PLAYBACK_MIN, 0xDB00},
                             {EEPROM_MICAA_MAX, 0x0800}}));
        const std::vector<WORD> before = ImageWords();

        // Lower-case hex is accepted and stored as 0xABCD. The empty PID below is stored as 0.
        SetPageText(IDC_USB_VID, "abcd");
        SetPageText(IDC_USB_PID, "");
        SetPageText(IDC_USB_MANUFACTURER, "Acme");
        SetPageText(IDC_USB_PRODUCT, "Widget");
        SetPageText(IDC_USB_SERIAL, "");
        SetChecked(UsbPage(), IDC_USB_ENABLE_HID, c.hid);
        SetChecked(UsbPage(), IDC_USB_REMOTE_WAKEUP, c.wakeup);
        Dialog().m_pageUsb.SaveToImage();

        // The page may change header bits 0 to 2, options bits 0 and 1, and every word from the
        // VID up to the word before the volume control. That range is the ids and the string
        // fields.
        std::map<int, WORD> owned = {{EEPROM_HEADER, 0x0007}, {EEPROM_OPTIONS, 0x0003}};
        for (int i = EEPROM_VID; i < EEPROM_VOLUME_CTRL; ++i) owned[i] = 0xFFFF;
        ExpectOnlyOwnedBitsChanged(before, owned);
        EXPECT_EQ(c.expectedOptions, ImageWord(EEPROM_OPTIONS));
        // The sample header 0x670F loses only its serial bit.
        EXPECT_EQ(0x670D, ImageWord(EEPROM_HEADER));
        EXPECT_EQ(0xABCD, ImageWord(EEPROM_VID));
        EXPECT_EQ(0, ImageWord(EEPROM_PID));
        EXPECT_EQ(Field("Acme", 32), ImageBytes(EEPROM_MANUFACTURER_OFFSET, 32));
        EXPECT_EQ(Field("Widget", 32), ImageBytes(EEPROM_PRODUCT_OFFSET, 32));
        // An empty serial leaves its whole field zero, length byte included.
        EXPECT_EQ(Field("", 14), ImageBytes(EEPROM_SERIAL_OFFSET, 14));
    }
}

// The serial's field holds 13 characters. Text that bypassed the edit's limit
// is reported, and the save still never lets byte 0 claim more than that.
TEST_F(UsbCfgPageTest, SerialFieldAndItsHeaderBit)
{
    const struct {
        const char* serial;
        const char* stored;
        WORD headerBit;
        const char* message;
    } cases[] = {
        {"", "", 0, nullptr},
        {"7", "7", HDR_HAS_SERIAL, nullptr},
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM", HDR_HAS_SERIAL, nullptr},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLM", HDR_HAS_SERIAL, "Enter no more than 13 characters."},
    };
    // Connects once. The cases then run in order on the same image, and each save overwrites the
    // serial field left by the case before.
    ConnectTo(ImageWith({}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        m_questions->Clear();
        // The 20-character case is traced as follows. Its first 13 characters are stored, the
        // header bit is set, and the limit message is asked once.
        SetPageText(IDC_USB_SERIAL, c.serial);
        Dialog().m_pageUsb.SaveToImage();

        EXPECT_EQ(Field(c.stored, EEPROM_SERIAL_SIZE), ImageBytes(EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE));
        // Only an empty serial clears HDR_HAS_SERIAL. Any stored character sets it.
        EXPECT_EQ(c.headerBit, ImageWord(EEPROM_HEADER) & HDR_HAS_SERIAL);
        EXPECT_EQ(c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}, Asked());
    }
    // A 13-character serial: length byte 28, no zero byte in the field.
    EXPECT_EQ(28, ImageBytes(EEPROM_SERIAL_OFFSET, 1)[0]);
}

// Only the members are refilled: the edits keep showing what the user left.
TEST_F(UsbCfgPageTest, SaveStoresTheDefaultStringsForEmptyEditsWithoutRefillingThem)
{
    // Compared with the sample 0x670F, this header lacks bit 0x0004. The manufacturer field is
    // zeroed and the product edit is emptied below.
    std::vector<BYTE> image = ImageWith({{EEPROM_HEADER, 0x670B}});
    std::memset(&image[EEPROM_MANUFACTURER_OFFSET], 0, EEPROM_MANUFACTURER_SIZE);
    ConnectTo(image);
    SetPageText(IDC_USB_PRODUCT, "");

    Dialog().m_pageUsb.SaveToImage();

    EXPECT_EQ(Field(kDefaultManufacturer, 32), ImageBytes(EEPROM_MANUFACTURER_OFFSET, 32));
    EXPECT_EQ(Field(kDefaultProduct, 32), ImageBytes(EEPROM_PRODUCT_OFFSET, 32));
    // Once both defaults are stored, the missing bit 0x0004 is set again.
    EXPECT_EQ(0x670F, ImageWord(EEPROM_HEADER));
    // SaveToImage writes the defaults without putting them back into the edits, and it asks
    // nothing.
    EXPECT_EQ("", PageText(IDC_USB_MANUFACTURER));
    EXPECT_EQ("", PageText(IDC_USB_PRODUCT));
    EXPECT_TRUE(Asked().empty());
}

// Leaving either edit checks both. In the third case only the product is empty, yet leaving the
// manufacturer still refills the product and shows the message once. The serial is never refilled.
TEST_F(UsbCfgPageTest, LeavingAnEmptyManufacturerOrProductRefillsItWithOneMessage)
{
    const struct {
        const char *manufacturer, *product;
        int leaving;
        const char *shownManufacturer, *shownProduct;
        bool message;
    } cases[] = {
        {"", "", IDC_USB_MANUFACTURER, kDefaultManufacturer, kDefaultProduct, true},
        {"", "", IDC_USB_PRODUCT, kDefaultManufacturer, kDefaultProduct, true},
        {"Acme", "", IDC_USB_MANUFACTURER, "Acme", kDefaultProduct, true},
        {"", "Widget", IDC_USB_PRODUCT, kDefaultManufacturer, "Widget", true},
        {"Acme", "Widget", IDC_USB_PRODUCT, "Acme", "Widget", false},
    };
    ConnectTo(ImageWith({}));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.manufacturer << "', '" << c.product << "', leaving " << c.leaving);
        m_questions->Clear();
        SetPageText(IDC_USB_MANUFACTURER, c.manufacturer);
        SetPageText(IDC_USB_PRODUCT, c.product);
        // The serial may stay empty.
        SetPageText(IDC_USB_SERIAL, "");
        // Only the focus loss is simulated. Nothing is saved, so the results come from the
        // kill-focus handling alone.
        KillFocus(UsbPage(), c.leaving);

        EXPECT_EQ(c.shownManufacturer, PageText(IDC_USB_MANUFACTURER));
        EXPECT_EQ(c.shownProduct, PageText(IDC_USB_PRODUCT));
        EXPECT_EQ("", PageText(IDC_USB_SERIAL));
        // The message must be the only question, shown once with an OK button only.
        if (c.message) ExpectAskedOnly(kZeroLength, MB_OK);
        else EXPECT_TRUE(Asked().empty());
    }
}

TEST_F(UsbCfgPageTest, ResetAsksThenShowsTheDefaultsWithoutTouchingTheImage)
{
    // Options bit 0 set leaves HID unchecked and wakeup checked, which differs from the defaults
    // on both boxes.
    ConnectTo(ImageWith({{EEPROM_OPTIONS, 0x0001}}));
    const std::vector<WORD> image = ImageWords();
    SetPageText(IDC_USB_SERIAL, "typed");

    // Cancel leaves the loaded values and the typed serial as they were.
    ClickAnswering(UsbPage(), IDC_USB_RESET, IDCANCEL, kResetQuestion, MB_OKCANCEL);
    EXPECT_EQ("1E5A", PageText(IDC_USB_VID));
    EXPECT_EQ("typed", PageText(IDC_USB_SERIAL));
    EXPECT_FALSE(Checked(UsbPage(), IDC_USB_ENABLE_HID));
    EXPECT_TRUE(Checked(UsbPage(), IDC_USB_REMOTE_WAKEUP));

    ClickAnswering(UsbPage(), IDC_USB_RESET, IDOK, kResetQuestion, MB_OKCANCEL);
    ExpectDefaultsShown();
    // The accepted Reset changes only what the page shows. The held image is word for word the
    // same as before.
    EXPECT_EQ(image, ImageWords());
}

// The USB page lays out the main dialog around the sheet each time it is shown.
class UsbCfgPageLayoutTest : public UsbCfgPageTest {
protected:
    // This order is the expected top of the main dialog's z-order, and so its tab order, after
    // each layout.
    static constexpr int kBlock[] = {IDC_SAVE_EEPROM,    IDC_EDIT_VID, IDC_EDIT_PID, IDC_CONNECT,
                                     IDC_EEPROM_TO_FILE, IDC_FILE_TO_EEPROM, IDC_REFRESH, IDC_ERASE,
                                     IDC_LABEL_PID,      IDC_LABEL_VID, IDC_BOTTOM_GROUP};
    // The hidden radios and mark stay where the template puts them, whatever the layout does.
    static constexpr int kNotMoved[] = {IDC_RADIO_CONFIGURE, IDC_RADIO_DEMO, IDC_HIDDEN_MARK};

    CRect WindowRect(HWND hWnd) const
    {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        return rc;
    }
    // The size marker on the USB page. The dialog's expected right edge and bottom are measured
    // from it in screen coordinates.
    CRect Marker() const { return WindowRect(::GetDlgItem(m_dlg->m_pageUsb.m_hWnd, IDC_USB_SIZE_MARKER)); }
    CRect DialogRect() const { return WindowRect(DialogWindow()); }
    CRect Control(int nID) const
    {
        // Converts the screen rectangle to the dialog's client coordinates. The two POINTs of the
        // RECT are mapped together.
        CRect rc = WindowRect(::GetDlgItem(DialogWindow(), nID));
        ::MapWindowPoints(nullptr, DialogWindow(), reinterpret_cast<LPPOINT>(&rc), 2);
        return rc;
    }
    // Where the dialog's bottom edge belongs: the block's height below the marker.
    int LaidOutBottom() const { return Marker().bottom + 10 + WindowRect(::GetDlgItem(DialogWindow(), IDC_BOTTOM_GROUP)).Height(); }

    void ShowUsbPageAgain()
    {
        // Switching to another page and back makes the USB page run its show-time layout again.
        // Pumping lets any posted work finish before the checks.
        ASSERT_TRUE(Dialog().m_sheet.SetActivePage(&Dialog().m_pageMisc));
        ASSERT_TRUE(Dialog().m_sheet.SetActivePage(&Dialog().m_pageUsb));
        PumpMessages();
    }

    // The bottom block leads the z-order (and so the tab order), in this order.
    void ExpectBlockLeadsTheZOrder() const
    {
        std::vector<int> order;
        // Walks at most kBlock's size of children from the top of the z-order. Controls below them
        // are not compared.
        for (HWND h = ::GetWindow(DialogWindow(), GW_CHILD); h && order.size() < std::size(kBlock);
             h = ::GetWindow(h, GW_HWNDNEXT))
            order.push_back(::GetDlgCtrlID(h));
        EXPECT_EQ(std::vector<int>(std::begin(kBlock), std::end(kBlock)), order);
    }
};

// On opening, the right edge sits 20 pixels past the marker, and the bottom sits one block height
// plus 10 below it.
TEST_F(UsbCfgPageLayoutTest, OpeningWidensTheDialogToTheSheetAndPutsTheBlockUnderIt)
{
    OpenMainDialog();
    EXPECT_EQ(Marker().right + 20, DialogRect().right);
    EXPECT_EQ(LaidOutBottom(), DialogRect().bottom);
    ExpectBlockLeadsTheZOrder();
    for (int id : kBlock) EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(DialogWindow(), id))) << "control " << id;
}

// The dialog is placed by hand, then the page is shown again: it widens only
// when the marker lies beyond its right edge, and the block moves 5 pixels
// less than the bottom edge.
TEST_F(UsbCfgPageLayoutTest, ShowingThePageAgainFitsTheDialogToTheMarker)
{
    // The right-edge cases show that only a marker past the edge widens the dialog, up to marker +
    // 20. At -1, dx is 21; at -40, dx is 60.
    const struct {
        int right;   // the dialog's right edge, relative to the marker's
        int bottom;  // the dialog's bottom edge, relative to where it belongs
        int dx, dy;  // how far the block and the right edge move
    } cases[] = {
        {20, 0, 0, 0},     // as laid out: nothing changes
        {0, 0, 0, 0},      // marker exactly at the edge: not widened
        {30, 0, 0, 0},     // wider than needed: never narrowed
        {-1, 0, 21, 0},
        {-40, 0, 60, 0},
        {20, 20, 0, -15},  // shrinks by 20, the block moves up 15
        {20, -3, 0, -2},   // grows by 3, the block moves up 2
        {20, -30, 0, 25},  // grows by 30, the block moves down 25
        {-1, -30, 21, 25},
    };
    OpenMainDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << ", bottom " << c.bottom);
        const CRect placed = DialogRect();
        // Sized from the placed left edge so that the right edge lands exactly at Marker().right +
        // c.right.
        const int width = Marker().right + c.right - placed.left;
        const int height = LaidOutBottom() + c.bottom - placed.top;
        ::MoveWindow(DialogWindow(), placed.left, placed.top, width, height, TRUE);
        std::map<int, CRect> before;
        for (int id : kBlock) before[id] = Control(id);
        for (int id : kNotMoved) before[id] = Control(id);

        ShowUsbPageAgain();

        const CRect after = DialogRect();
        EXPECT_EQ(placed.left, after.left);
        EXPECT_EQ(placed.top, after.top);
        // The width grows by dx, or stays the same when dx is 0. It is never reduced.
        EXPECT_EQ(width + c.dx, after.Width());
        // Whatever height was placed, the bottom always returns to the laid-out position.
        EXPECT_EQ(LaidOutBottom(), after.bottom);
        for (int id : kBlock) {
            EXPECT_EQ(before[id].left + c.dx, Control(id).left) << "control " << id;
            EXPECT_EQ(before[id].top + c.dy, Control(id).top) << "control " << id;
            // Block controls are moved, not resized.
            EXPECT_EQ(before[id].Width(), Control(id).Width()) << "control " << id;
        }
        // The excluded controls keep both their left and top positions in every case.
        for (int id : kNotMoved) {
            EXPECT_EQ(before[id].left, Control(id).left) << "control " << id;
            EXPECT_EQ(before[id].top, Control(id).top) << "control " << id;
        }
        ExpectBlockLeadsTheZOrder();
    }
}
