// The burn tool's dialog templates as the program carries them: frame, size,
// caption and font of each, and every control the code touches with its class,
// kind and placeholder caption.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "burntool/resource.h"
#include "tests/common/DialogTemplateReader.h"

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

struct Control {
    int nID;
    const char* className;
    DWORD kindMask, kind;  // (style & kindMask) == kind
    const wchar_t* caption;
    DWORD required = 0;    // style bits the template must give it as well
};

// The value texts show device strings and INI text as they stand: an "&" in
// them is a character, not a mnemonic prefix.
constexpr DWORD kValueText = SS_NOPREFIX;

struct Template {
    UINT nID;
    DWORD style;
    short cx, cy;
    const wchar_t* caption;
    std::vector<Control> controls;
};

const Template kTemplates[] = {
    {IDD_QXBURN_DIALOG, 0x90C800C8u, 313, 126, L"QX7XX Burn Tool",
     {
         {IDC_BURN, "Button", BS_TYPEMASK, BS_PUSHBUTTON, L"Burn"},
         {IDC_PROGRESS, "msctls_progress32", 0, 0, L"", WS_BORDER},
         {IDC_VID, "Static", SS_TYPEMASK, SS_LEFT, L"VID", kValueText},
         {IDC_PID, "Static", SS_TYPEMASK, SS_LEFT, L"PID", kValueText},
         {IDC_STATUS, "Static", SS_TYPEMASK, SS_LEFT, L"VID", kValueText},
         {IDC_MANUFACTURER, "Static", SS_TYPEMASK, SS_LEFT, L"VID", kValueText},
         {IDC_PRODUCT, "Static", SS_TYPEMASK, SS_LEFT, L"VID", kValueText},
         {IDC_DEVICE_SERIAL, "Static", SS_TYPEMASK, SS_LEFT, L"VID", kValueText},
         {IDC_NEW_SERIAL, "Static", SS_TYPEMASK, SS_LEFT, L"VID", kValueText},
         {IDC_UPDATE_COUNT, "Static", SS_TYPEMASK, SS_CENTER, L"Count"},
     }},
    // Not visible by itself; brought to the foreground when shown.
    {IDD_MESSAGEBOX_TIP, 0x80C802C8u, 280, 83, L"QX7XX Burn Tool Messagebox",
     {
         {IDC_TIP_DONE, "Static", 0, 0, L"Update completely. "},
         {IDC_TIP_REPLUG, "Static", 0, 0,
          L"Please un-plug and re-plug the USB device for the changes to take effect !!!"},
         {IDOK, "Button", BS_TYPEMASK, BS_DEFPUSHBUTTON, L"\u78BA\u5B9A"},
     }},
};

} // namespace

TEST(QxBurnResources, DialogTemplates)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);

    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.nID);
        CTemplateInfo info;
        ASSERT_TRUE(ReadDialogTemplate(t.nID, info));
        EXPECT_EQ(t.style, info.style);
        EXPECT_EQ(t.cx, info.rect.cx);
        EXPECT_EQ(t.cy, info.rect.cy);
        EXPECT_EQ(t.caption, info.caption);
        EXPECT_EQ(9, info.pointSize);
        EXPECT_EQ(L"MS Shell Dlg", info.typeface);

        // Created as a plain dialog: the controls as the template makes them.
        HWND hDlg = ::CreateDialogParamW(nullptr, MAKEINTRESOURCEW(t.nID), nullptr, &PlainDialogProc, 0);
        ASSERT_NE(nullptr, hDlg);
        for (const Control& c : t.controls) {
            SCOPED_TRACE(c.nID);
            HWND hCtl = ::GetDlgItem(hDlg, c.nID);
            ASSERT_NE(nullptr, hCtl);
            char className[64] = {};
            ::GetClassNameA(hCtl, className, sizeof(className));
            EXPECT_STRCASEEQ(c.className, className);
            const DWORD style = static_cast<DWORD>(::GetWindowLongW(hCtl, GWL_STYLE));
            EXPECT_EQ(c.kind, style & c.kindMask);
            // A control may change its own style when it is created.
            const auto item = std::find_if(info.items.begin(), info.items.end(),
                                           [&c](const CTemplateItem& i) { return i.nID == c.nID; });
            ASSERT_NE(info.items.end(), item);
            EXPECT_EQ(c.required, item->style & c.required);
            wchar_t caption[128] = {};
            ::GetWindowTextW(hCtl, caption, 128);
            EXPECT_EQ(std::wstring(c.caption), caption);
        }
        ::DestroyWindow(hDlg);
    }
}
