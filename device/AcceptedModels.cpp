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
    const int cbOut = WideCharToMultiByte(codePage, 0, model, cchIn, NULL, 0, NULL, NULL);
    if (cbOut <= 0)
        return std::string();
    std::string name(static_cast<size_t>(cbOut), '\0');
    WideCharToMultiByte(codePage, 0, model, cchIn, &name[0], cbOut, NULL, NULL);
    if (form == ModelNameForm::OemFirstSixBytes && name.size() > MODEL_NAME_CHARS)
        name.resize(MODEL_NAME_CHARS);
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
