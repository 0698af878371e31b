// QxConfig's dialog templates as the program carries them, control by
// control: the layout code and the pages find their controls by these ids and
// rely on these rectangles and styles, and the users read these captions.
#include "ConfigToolFixture.h"
#include "tests/common/DialogTemplateReader.h"

#include <commctrl.h>

namespace {

// Control styles, spelled out once.
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// Each of these style words is compared for equality with the style read from the template. A
// constant must therefore hold every bit the resource sets and no other. The Hidden variants leave
// out WS_VISIBLE, so the control is created but not shown until code shows it.
constexpr DWORD kPush = kShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kHiddenPush = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kAutoCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kHiddenAutoCheck = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kHiddenDisabledAutoCheck = kHiddenAutoCheck | WS_DISABLED;
// BS_RADIOBUTTON is not an auto radio button, so a click does not check it by itself. These two
// buttons also start hidden and disabled.
constexpr DWORD kHiddenRadio = WS_CHILD | WS_DISABLED | WS_TABSTOP | BS_RADIOBUTTON;
constexpr DWORD kGroupBox = kShown | BS_GROUPBOX;
// WS_GROUP on a label starts a new keyboard group at that control. kIcon and the hidden labels do
// not carry it.
constexpr DWORD kLabel = kShown | WS_GROUP | SS_LEFT;
constexpr DWORD kRightLabel = kShown | WS_GROUP | SS_RIGHT;
constexpr DWORD kHiddenLabel = WS_CHILD | SS_LEFT;
constexpr DWORD kHiddenMark = WS_CHILD | WS_DISABLED | SS_LEFT;
constexpr DWORD kIcon = kShown | SS_ICON;
constexpr DWORD kEdit = kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kHiddenEdit = WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kReadOnlyEdit = kEdit | ES_READONLY;
constexpr DWORD kDropList = kShown | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
// CBS_SORT makes the combo box sort the strings it is given. The Boost Mode list order follows the
// text of its items, not the order in which they are added.
constexpr DWORD kSortedDropList = kDropList | CBS_SORT;

// All four pages share this word. The caption it includes is what the sheet's tab shows, as
// TabsReadAsThePagesAreNamed checks.
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION;

// One expected dialog item. It is matched by position against the items read from the template.
struct Control {
    // This is an int so that the -1 of labels no code addresses can be written. It is compared
    // as-is with the id that was read.
    int nID;
    const wchar_t* className;
    // Rectangle in dialog units as x, y, cx, cy, taken straight from the template.
    CTemplateRect rect;
    DWORD style;
    const wchar_t* caption;
};

// One expected dialog. cx and cy are its size in dialog units; its position must be 0, 0.
struct Template {
    UINT nID;
    DWORD style, exStyle;
    short cx, cy;
    const wchar_t* caption;
    // Items are compared by index, so a control added to a resource needs a row at the same
    // position. Template order is also the dialog's initial z-order and tab order.
    std::vector<Control> controls;  // in template order
};

// Five entries: the main dialog and the four sheet pages. Every entry is checked against the
// resource with the same id.
const Template kTemplates[] = {
    // The main dialog: a popup with caption, system menu, minimise box and a
    // modal frame, nothing more (the modal run shows it).
    {IDD_QXCONFIG_DIALOG, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 236,
     335, L"QX7xx & RW-4xx Configuration Tool ",
     {
         {3, L"Button", {12, 313, 52, 12}, kPush, L"Save EEPROM"},
         {1200, L"Static", {103, 296, 15, 8}, kRightLabel, L"VID"},
         {1016, L"Edit", {121, 294, 24, 12}, kEdit, L""},
         {1201, L"Static", {148, 296, 15, 8}, kRightLabel, L"PID"},
         {1018, L"Edit", {167, 294, 26, 12}, kEdit, L""},
         {1017, L"Button", {197, 294, 32, 12}, kPush, L"Connect"},
         {1130, L"Button", {14, 248, 77, 10}, kHiddenRadio, L"Configure EEPROM"},
         {1131, L"Button", {14, 237, 66, 10}, kHiddenRadio, L"Demo Features"},
         {1160, L"Button", {106, 313, 60, 12}, kPush, L"EEPROM -> FILE"},
         {1161, L"Button", {169, 313, 60, 12}, kPush, L"FILE -> EEPROM"},
         {4, L"Button", {67, 313, 30, 12}, kPush, L"Erase"},
         {5, L"Button", {67, 294, 30, 12}, kPush, L"Refresh"},
         {1199, L"Button", {6, 284, 228, 47}, kGroupBox, L""},
         {1198, L"Static", {14, 226, 8, 8}, kHiddenMark, L""},
     }},
    {IDD_USB_CFG, kPageStyle, 0, 263, 224, L"USB Config",
     {
         {-1, L"Button", {7, 7, 249, 32}, kGroupBox, L"ID"},
         {-1, L"Static", {16, 21, 20, 8}, kLabel, L"VID:"},
         {1016, L"Edit", {40, 19, 40, 12}, kEdit, L""},
         {-1, L"Static", {104, 21, 20, 8}, kLabel, L"PID:"},
         {1018, L"Edit", {128, 19, 40, 12}, kEdit, L""},
         {1104, L"Button", {7, 45, 249, 96}, kGroupBox, L"String"},
         {-1, L"Static", {16, 61, 72, 8}, kLabel, L"Manufacturer String:"},
         {1017, L"Edit", {92, 59, 156, 12}, kEdit, L""},
         {-1, L"Static", {16, 79, 72, 8}, kLabel, L"Product String:"},
         {1019, L"Edit", {92, 77, 156, 12}, kEdit, L""},
         {-1, L"Static", {16, 97, 72, 8}, kLabel, L"Serial String:"},
         {1020, L"Edit", {92, 95, 80, 12}, kEdit, L""},
         {-1, L"Static", {16, 115, 72, 8}, kHiddenLabel, L"DAV String:"},
         {1021, L"Edit", {92, 113, 156, 12}, kHiddenEdit, L""},
         {1103, L"Button", {14, 150, 100, 10}, kAutoCheck, L"Enable HID"},
         {1183, L"Button", {14, 165, 100, 10}, kAutoCheck, L"Enable Remote wakeup"},
         {1128, L"Button", {190, 186, 50, 14}, kPush, L"Reset"},
         {1197, L"Button", {248, 209, 14, 14}, kHiddenPush, L"Button1"},
     }},
    {IDD_VOLUME_CFG, kPageStyle, 0, 263, 224, L"Volume Config",
     {
         {1128, L"Button", {5, 5, 35, 14}, kPush, L"Reset"},
         {-1, L"Static", {7, 24, 41, 8}, kLabel, L"Boost Mode:"},
         {1103, L"ComboBox", {51, 22, 49, 37}, kSortedDropList, L""},
         {1196, L"Static", {105, 24, 23, 8}, kLabel, L"12 dB"},
         {1175, L"Button", {7, 39, 249, 48}, kGroupBox, L""},
         {1119, L"Button", {13, 50, 138, 9}, kAutoCheck, L"Set volume range and initial volume"},
         {1116, L"Button", {195, 50, 52, 9}, kHiddenDisabledAutoCheck, L"Initial Mute"},
         {-1, L"Static", {13, 67, 36, 8}, kLabel, L"Minimum:"},
         {1118, L"ComboBox", {52, 65, 35, 120}, kDropList, L""},
         {-1, L"Static", {93, 67, 36, 8}, kLabel, L"Maximum:"},
         {1117, L"ComboBox", {131, 65, 35, 120}, kDropList, L""},
         {-1, L"Static", {170, 67, 42, 8}, kLabel, L"Initial value:"},
         {1019, L"ComboBox", {214, 65, 35, 120}, kDropList, L""},
         {-1, L"Static", {13, 76, 20, 8}, kLabel, L"(dB)"},
         {1171, L"Button", {7, 90, 249, 48}, kGroupBox, L""},
         {1120, L"Button", {13, 98, 138, 9}, kAutoCheck, L"Set volume range and initial volume"},
         {1071, L"Button", {195, 98, 52, 9}, kHiddenDisabledAutoCheck, L"Initial Mute"},
         {-1, L"Static", {13, 115, 36, 8}, kLabel, L"Minimum:"},
         {1023, L"ComboBox", {52, 113, 35, 120}, kDropList, L""},
         {-1, L"Static", {93, 115, 36, 8}, kLabel, L"Maximum:"},
         {1022, L"ComboBox", {131, 113, 35, 120}, kDropList, L""},
         {-1, L"Static", {170, 115, 42, 8}, kLabel, L"Initial value:"},
         {1024, L"ComboBox", {214, 112, 35, 120}, kDropList, L""},
         {-1, L"Static", {13, 124, 20, 8}, kLabel, L"(dB)"},
         {1172, L"Button", {7, 143, 249, 48}, kGroupBox, L""},
         {1121, L"Button", {13, 151, 138, 9}, kAutoCheck, L"Set volume range and initial volume"},
         {1074, L"Button", {195, 154, 52, 9}, kHiddenDisabledAutoCheck, L"Initial Mute"},
         {-1, L"Static", {13, 170, 36, 8}, kLabel, L"Minimum:"},
         {1044, L"ComboBox", {52, 168, 35, 120}, kDropList, L""},
         {-1, L"Static", {93, 170, 36, 8}, kLabel, L"Maximum:"},
         {1043, L"ComboBox", {131, 168, 35, 120}, kDropList, L""},
         {-1, L"Static", {170, 170, 42, 8}, kLabel, L"Initial value:"},
         {1045, L"ComboBox", {214, 168, 35, 120}, kDropList, L""},
         {-1, L"Static", {13, 179, 20, 8}, kLabel, L"(dB)"},
         {-1, L"Static", {10, 194, 238, 25}, kLabel, L"Due to limitation of Windows XP, the \"MAXIMUM\" and \"MINIMUM\" volume cannot be set as \"INITIAL\" value; moreover, the \"INITIAL MUTE\" function will be ineffective in Windows XP."},
     }},
    {IDD_MISC_CFG, kPageStyle, 0, 263, 213, L"Misc Config",
     {
         {-1, L"Static", {14, 14, 110, 8}, kLabel, L"Topology"},
         {1189, L"Edit", {128, 12, 126, 12}, kReadOnlyEdit, L""},
         {-1, L"Static", {14, 32, 110, 8}, kLabel, L"DAC Output Terminal Property"},
         {1138, L"ComboBox", {128, 30, 126, 60}, kDropList, L""},
         {-1, L"Static", {14, 50, 110, 8}, kLabel, L"ADC Property"},
         {1190, L"ComboBox", {128, 48, 126, 60}, kDropList, L""},
         {-1, L"Button", {7, 68, 249, 42}, kGroupBox, L"MIC Parameters"},
         {1103, L"Button", {14, 80, 120, 10}, kAutoCheck, L"Enable MIC High Pass Filter "},
         {1184, L"Button", {140, 80, 110, 10}, kHiddenAutoCheck, L"Enable MIC PLL Adjust"},
         {1185, L"Button", {14, 94, 120, 10}, kAutoCheck, L"Enable MIC Boost"},
         {1195, L"Button", {7, 116, 249, 58}, kGroupBox, L"Other Parameters"},
         {1188, L"Button", {14, 128, 120, 10}, kAutoCheck, L"Enable I2S Out"},
         {1186, L"Button", {140, 128, 110, 10}, kHiddenAutoCheck, L"Enable Game Volume"},
         {1191, L"Button", {140, 142, 110, 10}, kHiddenAutoCheck, L"Enable Total Power Control"},
         {-1, L"Static", {14, 158, 110, 8}, kLabel, L"ADC synchronization type"},
         {1139, L"ComboBox", {128, 156, 126, 60}, kDropList, L""},
         {1187, L"Button", {14, 178, 160, 10}, kHiddenAutoCheck, L"Enable I2S Out (I2S PADs no bonded)"},
         {1149, L"Button", {203, 192, 50, 14}, kPush, L"Reset"},
     }},
    // The icon keeps no size of its own: the system sizes it.
    {IDD_ABOUT, kPageStyle, 0, 263, 224, L"About",
     {
         {-1, L"Static", {20, 20, 0, 0}, kIcon, L"#128"},
         {1300, L"Static", {52, 22, 190, 10}, kLabel, L"QX7xx && RW-4xx Configuration Tool"},
         {1301, L"Static", {52, 36, 190, 10}, kLabel, L"Version 1.0"},
         {1302, L"Static", {52, 50, 190, 10}, kLabel, L"Copyright (C) Talvex Electronics Inc."},
     }},
};

} // namespace

// For each template, this test reads the resource, checks the header fields and font, then checks
// the controls one by one.
TEST(QxConfigResources, DialogTemplatesControlByControl)
{
    for (const Template& t : kTemplates) {
        // Puts the template id into every failure message below, so a failure names the dialog it
        // came from.
        SCOPED_TRACE(t.nID);
        CTemplateInfo info;
        // ASSERT returns from the whole test, so a template that cannot be read stops the
        // remaining ones from being checked.
        ASSERT_TRUE(ReadDialogTemplate(t.nID, info));
        EXPECT_EQ(t.style, info.style);
        EXPECT_EQ(t.exStyle, info.exStyle);
        // The template's own position must be zero. Only its size is expected to vary.
        EXPECT_TRUE((CTemplateRect{0, 0, t.cx, t.cy} == info.rect));
        EXPECT_EQ(t.caption, info.caption);
        // Every template has DS_SETFONT with 10-point Calibri. The font sets the size of a dialog
        // unit, so all the rectangles above depend on it.
        EXPECT_EQ(10, info.pointSize);
        EXPECT_EQ(L"Calibri", info.typeface);

        // The counts are asserted before indexing, so items[i] below is never read out of range.
        ASSERT_EQ(t.controls.size(), info.items.size());
        for (size_t i = 0; i < t.controls.size(); ++i) {
            const Control& want = t.controls[i];
            const CTemplateItem& got = info.items[i];
            SCOPED_TRACE(testing::Message() << "control " << i << ", id " << want.nID);
            EXPECT_EQ(want.nID, got.nID);
            // Case is ignored, so "BUTTON" and "Button" both match. The class that was read is
            // printed on failure.
            EXPECT_EQ(0, _wcsicmp(want.className, got.className.c_str())) << got.className.c_str();
            EXPECT_TRUE(want.rect == got.rect)
                << got.rect.x << ", " << got.rect.y << ", " << got.rect.cx << ", " << got.rect.cy;
            // The style is printed in hex so that a wrong bit can be read off directly.
            EXPECT_EQ(want.style, got.style) << std::hex << got.style;
            // No control in any of these templates carries an extended style.
            EXPECT_EQ(0u, got.exStyle);
            // The expected caption is wrapped in a std::wstring so that the text is compared
            // rather than the pointers.
            EXPECT_EQ(std::wstring(want.caption), got.caption);
        }
    }
}

using QxConfigSheetTest = ConfigToolTest;

// The tab labels must be the page captions, in the order the sheet holds its pages.
TEST_F(QxConfigSheetTest, TabsReadAsThePagesAreNamed)
{
    OpenMainDialog();
    CPropertySheet& sheet = Dialog().m_sheet;
    // The About page's tab is there before its window is.
    HWND hTab = reinterpret_cast<HWND>(::SendMessageA(sheet.m_hWnd, PSM_GETTABCONTROL, 0, 0));
    // A null handle means the sheet has no tab control yet, and the loop below would send to
    // nothing.
    ASSERT_NE(nullptr, hTab);
    std::vector<std::string> tabs;
    const int nTabs = static_cast<int>(::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nTabs; ++i) {
        // The buffer is zeroed first, so an item the tab control fails to return is pushed as an
        // empty string instead of garbage.
        char text[64] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // cchTextMax is 64 characters. A longer tab label would come back truncated and fail the
        // comparison.
        item.cchTextMax = sizeof(text);
        ::SendMessageA(hTab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        tabs.push_back(text);
    }
    EXPECT_EQ((std::vector<std::string>{"USB Config", "Volume Config", "Misc Config", "About"}), tabs);
}
