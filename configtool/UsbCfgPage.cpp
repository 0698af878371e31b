#include "configtool/UsbCfgPage.h"

#include "configtool/ImageWords.h"
#include "configtool/resource.h"
#include "device/config/EepromImage.h"
#include "device/HexToInt.h"

namespace {

constexpr char kDefaultProduct[] = "USB Audio Device";
constexpr char kDefaultManufacturer[] = "Talvex Electronics Inc.";

// One descriptor field of the image and the header bit that says it holds a string.
struct StringField {
    int wordIndex;
    int size;  // bytes
    WORD headerBit;
};

constexpr StringField kManufacturerField = {EEPROM_MANUFACTURER, EEPROM_MANUFACTURER_SIZE, HDR_HAS_MANUFACTURER};
constexpr StringField kSerialField = {EEPROM_SERIAL, EEPROM_SERIAL_SIZE, HDR_HAS_SERIAL};
constexpr StringField kProductField = {EEPROM_PRODUCT, EEPROM_PRODUCT_SIZE, HDR_HAS_PRODUCT};

// The field is decoded whatever the header bits say: an empty field gives
// empty text.
CString LoadStringField(const StringField& field)
{
    BYTE block[DESCRIPTOR_BLOCK_SIZE] = {};
    g_EepromImage.GetWords(static_cast<BYTE>(field.wordIndex), static_cast<BYTE>(field.size / 2), block);
    CString text;
    CEepromImage::DescriptorToString(text, block, field.size);
    return text;
}

// Empty text stores a zeroed field. The encoder cuts text to what the field
// holds, so the length byte never claims bytes of the next field; the header
// bit says whether a string was stored.
void StoreStringField(const StringField& field, const CString& text)
{
    BYTE block[DESCRIPTOR_BLOCK_SIZE] = {};
    const BOOL bStored = CEepromImage::StringToDescriptor(text, block, field.size);
    g_EepromImage.SetWords(static_cast<BYTE>(field.wordIndex), static_cast<BYTE>(field.size / 2), block);

    const WORD header = GetImageWord(EEPROM_HEADER);
    SetImageWord(EEPROM_HEADER, static_cast<WORD>(bStored ? header | field.headerBit : header & ~field.headerBit));
}

CString FormatIdWord(WORD value)
{
    CString text;
    text.Format("%04X", static_cast<unsigned>(value));
    return text;
}

// Fills an empty text with its default; TRUE when it did.
bool FillIfEmpty(CString& text, const char* defaultText)
{
    if (!text.IsEmpty()) return false;
    text = defaultText;
    return true;
}

// The main dialog's bottom block, in the order it is moved. The first four
// go to the top of the z-order, each of the others right behind the one
// moved before it, so the tab order runs Save EEPROM, VID, PID, Connect, the
// file buttons, Refresh and Erase.
struct BlockControl {
    int nID;
    bool bToTop;
};
constexpr BlockControl kBottomBlock[] = {
    {IDC_BOTTOM_GROUP, true},    {IDC_LABEL_VID, true},       {IDC_LABEL_PID, true},
    {IDC_SAVE_EEPROM, true},     {IDC_EDIT_VID, false},       {IDC_EDIT_PID, false},
    {IDC_CONNECT, false},        {IDC_EEPROM_TO_FILE, false}, {IDC_FILE_TO_EEPROM, false},
    {IDC_REFRESH, false},        {IDC_ERASE, false},
};

// Room between the marker and the dialog's right edge when it has to widen,
// and between the marker and the bottom block.
constexpr int kRightMargin = 20;
constexpr int kBlockGap = 10;
// The block moves this much less than the dialog's bottom edge.
constexpr int kBlockLag = 5;

} // namespace

IMPLEMENT_DYNCREATE(CUsbCfgPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CUsbCfgPage, CPropertyPage)
    ON_EN_KILLFOCUS(IDC_USB_MANUFACTURER, &CUsbCfgPage::OnStringKillFocus)
    ON_EN_KILLFOCUS(IDC_USB_PRODUCT, &CUsbCfgPage::OnStringKillFocus)
    ON_BN_CLICKED(IDC_USB_RESET, &CUsbCfgPage::OnReset)
END_MESSAGE_MAP()

CUsbCfgPage::CUsbCfgPage() : CPropertyPage(IDD_USB_CFG), m_bEnableHid(TRUE), m_bRemoteWakeup(FALSE)
{
    SetDefaults();
}

CUsbCfgPage::~CUsbCfgPage() = default;

void CUsbCfgPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USB_VID, m_strVid);
    DDV_MaxChars(pDX, m_strVid, 4);
    DDX_Text(pDX, IDC_USB_SERIAL, m_strSerial);
    DDV_MaxChars(pDX, m_strSerial, EEPROM_SERIAL_MAX_CHARS);
    DDX_Text(pDX, IDC_USB_PRODUCT, m_strProduct);
    DDV_MaxChars(pDX, m_strProduct, EEPROM_STRING_MAX_CHARS);
    DDX_Text(pDX, IDC_USB_PID, m_strPid);
    DDV_MaxChars(pDX, m_strPid, 4);
    DDX_Text(pDX, IDC_USB_MANUFACTURER, m_strManufacturer);
    DDV_MaxChars(pDX, m_strManufacturer, EEPROM_STRING_MAX_CHARS);
    DDX_Check(pDX, IDC_USB_ENABLE_HID, m_bEnableHid);
    DDX_Check(pDX, IDC_USB_REMOTE_WAKEUP, m_bRemoteWakeup);
}

BOOL CUsbCfgPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetDefaults();
    return TRUE;
}

void CUsbCfgPage::SetDefaults()
{
    m_strVid.Empty();
    m_strPid.Empty();
    m_strSerial.Empty();
    m_strProduct = kDefaultProduct;
    m_strManufacturer = kDefaultManufacturer;
    m_bEnableHid = TRUE;
    m_bRemoteWakeup = FALSE;
}

void CUsbCfgPage::LoadFromImage()
{
    if (!m_hWnd) return;
    SetDefaults();
    if (!g_EepromImage.IsEmpty()) {
        m_strVid = FormatIdWord(GetImageWord(EEPROM_VID));
        m_strPid = FormatIdWord(GetImageWord(EEPROM_PID));
        m_strManufacturer = LoadStringField(kManufacturerField);
        m_strSerial = LoadStringField(kSerialField);
        m_strProduct = LoadStringField(kProductField);
        const WORD options = GetImageWord(EEPROM_OPTIONS);
        m_bRemoteWakeup = (options & OPT_REMOTE_WAKEUP) != 0;
        m_bEnableHid = (options & OPT_HID) != 0;
    }
    UpdateData(FALSE);
}

void CUsbCfgPage::SaveToImage()
{
    if (!m_hWnd) return;
    // A failed length check has shown its message; the save goes on, and the
    // encoder keeps an overlong text inside its field.
    UpdateData(TRUE);

    // Only the members: the edits keep showing what the user left in them.
    FillIfEmpty(m_strManufacturer, kDefaultManufacturer);
    FillIfEmpty(m_strProduct, kDefaultProduct);

    // An empty ID stores 0, which the main dialog's save replaces by the ID
    // of the connection.
    SetImageWord(EEPROM_VID, static_cast<WORD>(HexToInt(m_strVid)));
    SetImageWord(EEPROM_PID, static_cast<WORD>(HexToInt(m_strPid)));

    StoreStringField(kManufacturerField, m_strManufacturer);
    StoreStringField(kSerialField, m_strSerial);
    StoreStringField(kProductField, m_strProduct);

    WORD options = GetImageWord(EEPROM_OPTIONS) & static_cast<WORD>(~OPT_USB_PAGE_BITS);
    if (m_bRemoteWakeup) options |= OPT_REMOTE_WAKEUP;
    if (m_bEnableHid) options |= OPT_HID;
    SetImageWord(EEPROM_OPTIONS, options);
}

void CUsbCfgPage::OnStringKillFocus()
{
    UpdateData(TRUE);
    const bool bFilledManufacturer = FillIfEmpty(m_strManufacturer, kDefaultManufacturer);
    const bool bFilledProduct = FillIfEmpty(m_strProduct, kDefaultProduct);
    UpdateData(FALSE);
    // One message, even when both strings were empty.
    if (bFilledManufacturer || bFilledProduct) MessageBox("String cannot be zero length.", nullptr, MB_OK);
}

void CUsbCfgPage::OnReset()
{
    if (MessageBox("All changes for USB Config before save will be discarded !!!", nullptr, MB_OKCANCEL) != IDOK)
        return;
    SetDefaults();
    UpdateData(FALSE);
}

BOOL CUsbCfgPage::OnSetActive()
{
    LayOutMainDialog();
    return CPropertyPage::OnSetActive();
}

void CUsbCfgPage::LayOutMainDialog()
{
    // Only a sheet that is a child window has a main dialog around it.
    HWND hSheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!hSheet || !(::GetWindowLongPtrA(hSheet, GWL_STYLE) & WS_CHILD)) return;
    HWND hDlg = ::GetParent(hSheet);
    HWND hMarker = ::GetDlgItem(m_hWnd, IDC_USB_SIZE_MARKER);
    HWND hGroup = hDlg ? ::GetDlgItem(hDlg, IDC_BOTTOM_GROUP) : nullptr;
    if (!hMarker || !hGroup) return;

    // Window rectangles in screen pixels.
    CRect rcMarker;
    CRect rcDlg;
    CRect rcGroup;
    ::GetWindowRect(hMarker, &rcMarker);
    ::GetWindowRect(hDlg, &rcDlg);
    ::GetWindowRect(hGroup, &rcGroup);

    // The dialog widens to show the whole sheet but never narrows.
    int nWidth = rcDlg.Width();
    int dx = 0;
    if (rcMarker.right > rcDlg.right) {
        nWidth = rcMarker.right + kRightMargin - rcDlg.left;
        dx = rcMarker.right - rcDlg.right + kRightMargin;
    }

    // The bottom edge goes to just below the block's new place.
    const int nBottom = rcMarker.bottom + kBlockGap + rcGroup.Height();
    int nHeight = rcDlg.Height();
    int dy = 0;
    if (nBottom != rcDlg.bottom) {
        nHeight = nBottom - rcDlg.top;
        dy = nBottom - rcDlg.bottom;
        dy += nBottom < rcDlg.bottom ? kBlockLag : -kBlockLag;
    }

    ::MoveWindow(hDlg, rcDlg.left, rcDlg.top, nWidth, nHeight, TRUE);

    HWND hInsertAfter = HWND_TOP;
    for (const BlockControl& control : kBottomBlock) {
        HWND hCtl = ::GetDlgItem(hDlg, control.nID);
        if (!hCtl) continue;
        CRect rc;
        ::GetWindowRect(hCtl, &rc);
        ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<LPPOINT>(&rc), 2);
        ::SetWindowPos(hCtl, control.bToTop ? HWND_TOP : hInsertAfter, rc.left + dx, rc.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_SHOWWINDOW);
        hInsertAfter = hCtl;
    }
}
