// The chip models both tools work with, and the comparison that refuses every other one.
#pragma once

#include <windows.h>

#include <string>

enum {
    ACCEPTED_MODEL_COUNT = 2,
    MODEL_NAME_CHARS = 6,  // only the first six characters of a model string name the model
};

// "QXA510" and "RW400B", in this order.
extern const char* const g_AcceptedModels[ACCEPTED_MODEL_COUNT];

// How a tool turns a model string into the 8-bit name it compares.
enum class ModelNameForm {
    AnsiFirstSixChars,  // configuration tool: cut after six characters, then the ANSI code page
                        // without best-fit substitution (no name when a character has no form there)
    OemFirstSixBytes,   // burn tool: the OEM code page, then cut after six bytes (five when
                        // the sixth begins a double-byte character)
};

// The model name of a UTF-16 model string of at most maxChars characters (it
// need not be terminated within them).
std::string MakeModelName(const WCHAR* model, size_t maxChars, ModelNameForm form);

// TRUE when the name equals an accepted model exactly (byte by byte, case-sensitive).
BOOL IsAcceptedModel(const char* name);
