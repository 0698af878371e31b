/*
 * Finds the font block of a dialog template by walking it with a bounds-checked reader:
 * ParseTemplate records where the style, font block and items lie and where the template ends.
 * AfxGetDialogTemplateFont copies the parsed font out. AfxSetDialogTemplateFont rebuilds the
 * header and font block in a side buffer, appends the unchanged items and copies the result back
 * over the template.
 */
#include "mfclite/DialogTemplate.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr WORD kOrdinalMark = 0xFFFF;
constexpr size_t kHeaderSize = 18;         // DLGTEMPLATE
constexpr size_t kHeaderSizeEx = 26;       // DLGTEMPLATEEX
constexpr size_t kItemHeaderSize = 18;     // DLGITEMTEMPLATE
constexpr size_t kItemHeaderSizeEx = 24;   // DLGITEMTEMPLATEEX

// Walks a template; every read is checked against its size, and the first
// failure sticks so a caller checks once at the end.
class CTemplateReader {
public:
    CTemplateReader(const BYTE* pData, size_t cbData) : m_pData(pData), m_cbData(cbData) {}

    bool Ok() const { return m_bOk; }
    size_t Pos() const { return m_pos; }

    bool Skip(size_t cb)
    {
        // m_pos never exceeds m_cbData, so the subtraction cannot wrap; once a read fails, every
        // later read fails too.
        if (!m_bOk || cb > m_cbData - m_pos) return m_bOk = false;
        m_pos += cb;
        return true;
    }
    bool Byte(BYTE& b)
    {
        if (!Skip(1)) return false;
        b = m_pData[m_pos - 1];
        return true;
    }
    bool Word(WORD& w)
    {
        if (!Skip(sizeof(w))) return false;
        std::memcpy(&w, m_pData + m_pos - sizeof(w), sizeof(w));
        return true;
    }
    bool Dword(DWORD& dw)
    {
        if (!Skip(sizeof(dw))) return false;
        std::memcpy(&dw, m_pData + m_pos - sizeof(dw), sizeof(dw));
        return true;
    }
    // A zero-terminated UTF-16 string.
    bool String(std::wstring* pText)
    {
        // Running out of data before the terminating zero ends the string with a failure.
        for (WORD ch; Word(ch) && ch != 0;) {
            if (pText) pText->push_back(static_cast<wchar_t>(ch));
        }
        return m_bOk;
    }
    // Nothing (0), an ordinal (0xFFFF, id) or a string.
    bool SzOrOrd()
    {
        WORD first;
        if (!Word(first) || first == 0) return m_bOk;
        if (first == kOrdinalMark) return Skip(sizeof(WORD));
        // Any other first word is the string's first character, and String reads on from the next
        // one.
        return String(nullptr);
    }
    // Blocks start on a DWORD boundary counted from the template's start.
    bool AlignDword() { return Skip((4 - m_pos % 4) % 4); }

private:
    const BYTE* m_pData;
    size_t m_cbData;
    size_t m_pos = 0;
    bool m_bOk = true;
};

struct CTemplateLayout {
    bool bEx = false;
    size_t styleAt = 0;
    DWORD dwStyle = 0;
    size_t fontAt = 0;   // the font block, when DS_SETFONT
    size_t itemsAt = 0;  // the first item, DWORD aligned
    size_t end = 0;      // just past the last item
};

bool ParseTemplate(const BYTE* pData, size_t cbData, CTemplateLayout& layout, CDialogTemplateFont* pFont)
{
    CTemplateReader reader(pData, cbData);
    WORD version = 0;
    WORD signature = 0;
    if (!reader.Word(version) || !reader.Word(signature)) return false;
    // An extended template starts with version 1 and signature 0xFFFF; its style sits at offset 12
    // and its item count at 16, against 0 and 8 in the plain form.
    layout.bEx = version == 1 && signature == kOrdinalMark;
    layout.styleAt = layout.bEx ? 12 : 0;
    WORD itemCount = 0;
    const size_t countAt = layout.bEx ? 16 : 8;
    // The fixed header must fit before its style and count are copied out of it.
    if (cbData < (layout.bEx ? kHeaderSizeEx : kHeaderSize)) return false;
    std::memcpy(&layout.dwStyle, pData + layout.styleAt, sizeof(layout.dwStyle));
    std::memcpy(&itemCount, pData + countAt, sizeof(itemCount));

    // The reader has consumed 4 bytes and skips the rest of the fixed header.
    reader.Skip((layout.bEx ? kHeaderSizeEx : kHeaderSize) - reader.Pos());
    reader.SzOrOrd();         // menu
    reader.SzOrOrd();         // window class
    reader.String(nullptr);   // title
    // Without DS_SETFONT nothing follows the title, so fontAt equals end.
    layout.fontAt = reader.Pos();
    if (layout.dwStyle & DS_SETFONT) {
        CDialogTemplateFont font;
        reader.Word(font.wPointSize);
        if (layout.bEx) {
            reader.Word(font.wWeight);
            reader.Byte(font.bItalic);
            reader.Byte(font.bCharSet);
        }
        reader.String(&font.strFaceName);
        font.bFixedSys = (layout.dwStyle & DS_FIXEDSYS) != 0;
        // A failed read leaves its field untouched and Ok() false, so one check covers the whole
        // block.
        if (pFont && reader.Ok()) *pFont = font;
    }
    layout.end = reader.Pos();
    // With no items, itemsAt stays at the unaligned end and equals end, which is how the setter
    // tells there are none.
    if (itemCount > 0) reader.AlignDword();
    layout.itemsAt = reader.Pos();
    for (WORD i = 0; i < itemCount && reader.Ok(); ++i) {
        reader.AlignDword();
        reader.Skip(layout.bEx ? kItemHeaderSizeEx : kItemHeaderSize);
        reader.SzOrOrd();   // class
        reader.SzOrOrd();   // title
        WORD extraBytes = 0;
        reader.Word(extraBytes);
        // Each item ends with a WORD count of extra creation bytes, which are skipped unread.
        reader.Skip(extraBytes);
    }
    if (itemCount > 0) layout.end = reader.Pos();
    return reader.Ok();
}

void AppendWord(std::vector<BYTE>& out, WORD w)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&w);
    out.insert(out.end(), p, p + sizeof(w));
}

} // namespace

BOOL AfxGetDialogTemplateFont(const void* pTemplate, size_t cbTemplate, CDialogTemplateFont& font)
{
    if (!pTemplate) return FALSE;
    CTemplateLayout layout;
    CDialogTemplateFont read;
    if (!ParseTemplate(static_cast<const BYTE*>(pTemplate), cbTemplate, layout, &read)) return FALSE;
    if (!(layout.dwStyle & DS_SETFONT)) return FALSE;
    // The caller's struct is written only on success, so a failure leaves it as it was.
    font = read;
    return TRUE;
}

BOOL AfxSetDialogTemplateFont(void* pTemplate, const CDialogTemplateFont& font)
{
    if (!pTemplate) return FALSE;
    BYTE* pData = static_cast<BYTE*>(pTemplate);
    CTemplateLayout layout;
    // The bound passed is the rest of the address space, so the walk is limited only by the
    // template's own counts and terminators.
    if (!ParseTemplate(pData, SIZE_MAX - reinterpret_cast<uintptr_t>(pData), layout, nullptr)) return FALSE;
    if (!(layout.dwStyle & DS_SETFONT)) return FALSE;

    std::vector<BYTE> rebuilt(pData, pData + layout.fontAt);
    // Only the DS_FIXEDSYS bit of the style changes, following the new font's flag.
    DWORD style = (layout.dwStyle & ~DS_FIXEDSYS) | (font.bFixedSys ? DS_FIXEDSYS : 0);
    std::memcpy(rebuilt.data() + layout.styleAt, &style, sizeof(style));
    AppendWord(rebuilt, font.wPointSize);
    if (layout.bEx) {
        AppendWord(rebuilt, font.wWeight);
        rebuilt.push_back(font.bItalic);
        rebuilt.push_back(font.bCharSet);
    }
    for (wchar_t ch : font.strFaceName) AppendWord(rebuilt, static_cast<WORD>(ch));
    AppendWord(rebuilt, 0);
    // The items keep their own alignment only when they stay on a DWORD boundary.
    const bool bHasItems = layout.itemsAt < layout.end;
    if (bHasItems) rebuilt.resize((rebuilt.size() + 3) & ~static_cast<size_t>(3), 0);
    // For example, with items at 64 and a rebuilt header and font of 50 bytes, padding gives 52,
    // which fits; a rebuilt size of 68 would not, and the template stays unchanged.
    if (rebuilt.size() > (bHasItems ? layout.itemsAt : layout.end)) return FALSE;

    rebuilt.insert(rebuilt.end(), pData + layout.itemsAt, pData + layout.end);
    // Bytes past the rebuilt template keep their old values.
    std::memcpy(pData, rebuilt.data(), rebuilt.size());
    return TRUE;
}
