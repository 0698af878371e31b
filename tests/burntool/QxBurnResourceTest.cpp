// The burn tool's dialog templates as the program carries them: frame, size,
// caption and font of each, and every control the code touches with its class,
// kind and placeholder caption.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "burntool/resource.h"

namespace {

// The fixed head of a DLGTEMPLATEEX and what follows it up to the font, and
// the style of each item as the template gives it (a control may change its
// own style when it is created).
struct TemplateHead {
    DWORD style = 0;
    short cx = 0, cy = 0;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring typeface;
    std::map<int, DWORD> itemStyles;
};

const WORD* SkipSzOrOrd(const WORD* p)
{
    if (*p == 0xFFFF) return p + 2;
    while (*p++) {
    }
    return p;
}

bool ReadTemplateHead(UINT nID, TemplateHead& head)
{
    HRSRC hRes = ::FindResourceA(nullptr, MAKEINTRESOURCEA(nID), reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!hRes) return false;
    const BYTE* p = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, hRes)));
    if (!p || reinterpret_cast<const WORD*>(p)[1] != 0xFFFF) return false;  // not the extended form
    head.style = *reinterpret_cast<const DWORD*>(p + 12);
    head.cx = *reinterpret_cast<const short*>(p + 22);
    head.cy = *reinterpret_cast<const short*>(p + 24);
    const WORD* w = reinterpret_cast<const WORD*>(p + 26);
    w = SkipSzOrOrd(w);  // menu
    w = SkipSzOrOrd(w);  // window class
    head.caption = reinterpret_cast<const wchar_t*>(w);
    w += head.caption.size() + 1;
    head.pointSize = w[0];
    head.typeface = reinterpret_cast<const wchar_t*>(w + 3);  // after weight, italic and charset
    w += 3 + head.typeface.size() + 1;

    const auto alignToDword = [p](const WORD* at) {
        const size_t offset = (reinterpret_cast<const BYTE*>(at) - p + 3) & ~size_t{3};
        return reinterpret_cast<const WORD*>(p + offset);
    };
    const WORD nItems = *reinterpret_cast<const WORD*>(p + 16);
    for (WORD i = 0; i < nItems; ++i) {
        // help id, extended style, style, x, y, cx, cy, id, class, title, extra data
        const BYTE* item = reinterpret_cast<const BYTE*>(alignToDword(w));
        const DWORD style = *reinterpret_cast<const DWORD*>(item + 8);
        const int id = *reinterpret_cast<const int*>(item + 20);
        head.itemStyles[id] = style;
        w = SkipSzOrOrd(SkipSzOrOrd(reinterpret_cast<const WORD*>(item + 24)));
        w = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(w + 1) + *w);
    }
    return true;
}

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
        TemplateHead head;
        ASSERT_TRUE(ReadTemplateHead(t.nID, head));
        EXPECT_EQ(t.style, head.style);
        EXPECT_EQ(t.cx, head.cx);
        EXPECT_EQ(t.cy, head.cy);
        EXPECT_EQ(t.caption, head.caption);
        EXPECT_EQ(9, head.pointSize);
        EXPECT_EQ(L"MS Shell Dlg", head.typeface);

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
            EXPECT_EQ(c.required, head.itemStyles[c.nID] & c.required);
            wchar_t caption[128] = {};
            ::GetWindowTextW(hCtl, caption, 128);
            EXPECT_EQ(std::wstring(c.caption), caption);
        }
        ::DestroyWindow(hDlg);
    }
}
