#include "device/Descriptor.h"

#include <cstring>

BOOL StringToDescriptor(const char* text, BYTE* out, int fieldSize, int maxText)
{
    if (!text || !out || fieldSize < 2 || fieldSize > DESCRIPTOR_BLOCK_SIZE)
        return FALSE;
    const size_t length = strlen(text);
    if (length == 0 || length > static_cast<size_t>(maxText))
        return FALSE;

    const int n = length < static_cast<size_t>(fieldSize - 1) ? static_cast<int>(length) : fieldSize - 1;
    memset(out, 0, DESCRIPTOR_BLOCK_SIZE);
    out[0] = static_cast<BYTE>(2 * n + 2);
    memcpy(out + 1, text, static_cast<size_t>(n));
    return TRUE;
}

BOOL DescriptorToString(CString& text, const BYTE* field, int fieldSize)
{
    if (!field)
        return FALSE;
    CString decoded;
    if (fieldSize >= 2) {
        // Byte 0 counts the bytes of the UTF-16 descriptor built from the field,
        // head included; a damaged byte 0 below 4 wraps to a large count, which
        // the field's end then limits.
        const int extra = static_cast<BYTE>((field[0] - 4) / 2);
        const int last = 1 + extra < fieldSize - 1 ? 1 + extra : fieldSize - 1;
        for (int i = 1; i <= last && field[i] != 0; ++i)
            decoded += static_cast<char>(field[i]);
    }
    text = decoded;
    return TRUE;
}
