// Reading and replacing the font of an in-memory dialog template (DLGTEMPLATE
// or DLGTEMPLATEEX), as a property sheet needs to lay itself out in the dialog
// units of its pages.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The font block of a template with DS_SETFONT. A plain DLGTEMPLATE carries
// only the point size and typeface; the other fields then read as defaults.
struct CDialogTemplateFont {
    WORD wPointSize = 0;
    WORD wWeight = FW_DONTCARE;
    BYTE bItalic = FALSE;
    BYTE bCharSet = DEFAULT_CHARSET;
    std::wstring strFaceName;
    // DS_FIXEDSYS of the template, which together with DS_SETFONT changes how
    // the typeface is chosen (DS_SHELLFONT).
    BOOL bFixedSys = FALSE;
};

// FALSE when the template has no font of its own or is cut short: nothing is
// read at or past pTemplate + cbTemplate.
BOOL AfxGetDialogTemplateFont(const void* pTemplate, size_t cbTemplate, CDialogTemplateFont& font);

// Rewrites the template's font in place. The template is rebuilt only when it
// already carries a font and the result is no larger than it was (the caller's
// buffer may hold nothing past the original); otherwise it is left untouched
// and FALSE returned. The template is trusted to be well formed: it comes from
// the system, about to be created.
BOOL AfxSetDialogTemplateFont(void* pTemplate, const CDialogTemplateFont& font);
