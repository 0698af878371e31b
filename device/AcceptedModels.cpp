#include "device/AcceptedModels.h"

#include <algorithm>
#include <cstring>

const char* const g_AcceptedModels[ACCEPTED_MODEL_COUNT] = {"QXA510", "RW400B"};

std::string MakeModelName(const WCHAR* model, size_t maxChars, ModelNameForm form)
{
    size_t chars = 0;
    while (chars < maxChars && model[chars] != 0)
        ++chars;
    UINT codePage = CP_OEMCP;
    if (form == ModelNameForm::AnsiFirstSixChars) {
        chars = std::min<size_t>(chars, MODEL_NAME_CHARS);
        codePage = CP_ACP;
    }
    if (chars == 0)
        return std::string();
    const int cchIn = static_cast<int>(chars);
    // The configuration tool takes the name as it stands: a best-fit mapping
    // would turn look-alikes (full-width "QXA510") into an accepted name. A
    // character the code page cannot hold leaves no name at all. A UTF-8 code
    // page holds every character and takes no such flags.
    DWORD dwFlags = 0;
    BOOL bUsedDefault = FALSE;
    LPBOOL pUsedDefault = NULL;
    if (form == ModelNameForm::AnsiFirstSixChars && GetACP() != CP_UTF8) {
        dwFlags = WC_NO_BEST_FIT_CHARS;
        pUsedDefault = &bUsedDefault;
    }
    const int cbOut = WideCharToMultiByte(codePage, dwFlags, model, cchIn, NULL, 0, NULL, pUsedDefault);
    if (cbOut <= 0 || bUsedDefault)
        return std::string();
    std::string name(static_cast<size_t>(cbOut), '\0');
    WideCharToMultiByte(codePage, dwFlags, model, cchIn, &name[0], cbOut, NULL, NULL);
    if (form == ModelNameForm::OemFirstSixBytes && name.size() > MODEL_NAME_CHARS) {
        // Six bytes at most, never half a character: on a double-byte code page
        // the sixth byte may begin one, which then stays out whole. The name
        // compares the same (the accepted names are six single bytes) and is
        // shown without a broken character.
        const UINT oemCodePage = GetOEMCP();
        size_t end = 0;
        for (;;) {
            const size_t next = end + (IsDBCSLeadByteEx(oemCodePage, static_cast<BYTE>(name[end])) ? 2 : 1);
            if (next > MODEL_NAME_CHARS)
                break;
            end = next;
        }
        name.resize(end);
    }
    return name;
}

BOOL IsAcceptedModel(const char* name)
{
    for (const char* accepted : g_AcceptedModels) {
        if (strcmp(name, accepted) == 0)
            return TRUE;
    }
    return FALSE;
}
