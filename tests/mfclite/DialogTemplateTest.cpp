/*
 * Tests reading and rewriting the font block of dialog templates in place with
 * AfxGetDialogTemplateFont and AfxSetDialogTemplateFont. Each test copies a template resource into
 * a buffer with guard bytes after it, so a write past the template's end shows up as a changed
 * guard. The parameterised tests run on one extended and one classic template, and the last test
 * uses cut-short and fontless copies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mfclite/DialogTemplate.h"
#include "mfclite/Mfc.h"
#include "resource.h"
#include "TestSupport.h"

namespace {

constexpr BYTE kGuard = 0xA5;
constexpr size_t kGuardSize = 16;

// A copy of a template resource followed by guard bytes that must survive.
std::vector<BYTE> LoadTemplate(UINT nID, size_t& cbTemplate)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA(nID), MAKEINTRESOURCEA(5));
    // Each step runs only if the one before it succeeded. A missing resource therefore gives
    // cbTemplate 0 and a buffer that holds nothing but guard bytes.
    HGLOBAL hData = hRes ? ::LoadResource(hInst, hRes) : nullptr;
    const BYTE* p = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    cbTemplate = p ? ::SizeofResource(hInst, hRes) : 0;
    std::vector<BYTE> copy(p, p + cbTemplate);
    // Every byte from cbTemplate to the end must still equal kGuard after any write to the
    // template.
    copy.resize(cbTemplate + kGuardSize, kGuard);
    return copy;
}

// A dialog procedure that handles nothing, so the created dialog holds only what the template
// itself built.
INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

struct FontCase {
    UINT nIDTemplate;
    bool bExtended;
    WORD wPointSize;  // the template's own
};

class DialogTemplateFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(DialogTemplateFontTest, ShorterFaceIsWrittenAndTheItemsStayIntact)
{
    const FontCase& c = GetParam();
    size_t cbTemplate = 0;
    std::vector<BYTE> data = LoadTemplate(c.nIDTemplate, cbTemplate);
    ASSERT_GT(cbTemplate, 0u);

    CDialogTemplateFont original;
    ASSERT_TRUE(AfxGetDialogTemplateFont(data.data(), cbTemplate, original));
    EXPECT_EQ(c.wPointSize, original.wPointSize);
    EXPECT_EQ(L"MS Shell Dlg", original.strFaceName);

    CDialogTemplateFont font;
    font.wPointSize = 11;
    font.wWeight = FW_BOLD;
    font.bItalic = TRUE;
    font.bCharSet = ANSI_CHARSET;
    font.strFaceName = L"Arial";
    // "Arial" is shorter than "MS Shell Dlg", so the new block fits and the items after it move.
    // The setter is given no size, so the guard loop is what shows it stayed inside the template.
    ASSERT_TRUE(AfxSetDialogTemplateFont(data.data(), font));
    for (size_t i = cbTemplate; i < data.size(); ++i) ASSERT_EQ(kGuard, data[i]) << i;

    CDialogTemplateFont written;
    ASSERT_TRUE(AfxGetDialogTemplateFont(data.data(), cbTemplate, written));
    EXPECT_EQ(11, written.wPointSize);
    EXPECT_EQ(L"Arial", written.strFaceName);
    // A classic template has no room for weight, italic and character set.
    EXPECT_EQ(c.bExtended ? FW_BOLD : FW_DONTCARE, written.wWeight);
    EXPECT_EQ(c.bExtended ? TRUE : FALSE, written.bItalic);

    // Every control is still there after the items moved.
    HWND hDlg = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), reinterpret_cast<LPCDLGTEMPLATEA>(data.data()),
                                             nullptr, &QuietProc, 0);
    ASSERT_NE(nullptr, hDlg);
    // Reading texts and a control back from the real dialog shows that every item survived the
    // move intact.
    EXPECT_EQ("Label", ItemText(hDlg, IDC_LABEL));
    EXPECT_EQ("OK", ItemText(hDlg, IDOK));
    EXPECT_NE(nullptr, ::GetDlgItem(hDlg, IDC_NAME));
    ::DestroyWindow(hDlg);
}

TEST_P(DialogTemplateFontTest, LongerFaceLeavesTheTemplateAlone)
{
    size_t cbTemplate = 0;
    std::vector<BYTE> data = LoadTemplate(GetParam().nIDTemplate, cbTemplate);
    const std::vector<BYTE> before = data;

    CDialogTemplateFont font;
    font.wPointSize = 10;
    font.strFaceName = L"A typeface with a much longer name";
    // The longer face would need more bytes than the block holds, so the call refuses, and the
    // whole buffer, guards included, still equals the copy taken before.
    EXPECT_FALSE(AfxSetDialogTemplateFont(data.data(), font));
    EXPECT_EQ(before, data);
}

// IDD_EXCHANGE is the extended case and IDD_PLAIN the classic one, and both templates set 8
// points.
INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateFontTest,
                         ::testing::Values(FontCase{IDD_EXCHANGE, true, 8}, FontCase{IDD_PLAIN, false, 8}));

TEST(DialogTemplateFont, CutShortOrFontlessTemplatesHaveNoFont)
{
    size_t cbTemplate = 0;
    std::vector<BYTE> data = LoadTemplate(IDD_PAGE_WIDE, cbTemplate);
    CDialogTemplateFont font;
    ASSERT_TRUE(AfxGetDialogTemplateFont(data.data(), cbTemplate, font));
    EXPECT_EQ(10, font.wPointSize);
    EXPECT_EQ(400, font.wWeight);
    EXPECT_EQ(L"Calibri", font.strFaceName);

    // Cut inside the header, the title and the typeface.
    for (size_t cut : {size_t{10}, size_t{30}, size_t{48}}) {
        ASSERT_LT(cut, cbTemplate);
        EXPECT_FALSE(AfxGetDialogTemplateFont(data.data(), cut, font)) << cut;
    }

    // Without DS_SETFONT there is no font block to read or replace.
    DWORD style;
    // For this extended template the test patches the style at byte 12, using memcpy instead of a
    // cast to a DWORD pointer.
    std::memcpy(&style, data.data() + 12, sizeof(style));
    style &= ~DS_SETFONT;
    std::memcpy(data.data() + 12, &style, sizeof(style));
    // With the bit cleared, both the getter and the setter refuse, even though the font bytes are
    // still in the buffer.
    EXPECT_FALSE(AfxGetDialogTemplateFont(data.data(), cbTemplate, font));
    font.strFaceName = L"X";
    EXPECT_FALSE(AfxSetDialogTemplateFont(data.data(), font));
}

} // namespace
