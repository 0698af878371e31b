// CEepromImage: the configuration tool's process-wide copy of the EEPROM image
// (layout in EepromFormat.h) with the chip topology and capabilities beside it.
// The burn tool handles its image as plain bytes and never links this file.
#pragma once

#include "device/config/ConfigToolOnly.h"

#include <windows.h>

#include "device/Descriptor.h"
#include "device/EepromFormat.h"
#include "device/TopologyMode.h"
#include "mfclite/CString.h"

class CEepromImage {
public:
    // Reads chip registers 0x1A and 0x20; TRUE when the topology is known.
    BOOL ReadChipConfig();
    // Fills the image from the EEPROM, or with the default image; tells the user
    // of a failed read and of an empty EEPROM.
    BOOL LoadFromDevice();
    // Marks the header as saved and writes all 51 words; the transfer's result.
    BOOL SaveToDevice();

    // Copy count words from word index on; FALSE without copying when buffer is
    // null, count is 0 or the words run past the image.
    BOOL GetWords(BYTE index, BYTE count, void* buffer) const;
    BOOL SetWords(BYTE index, BYTE count, const void* buffer);

    TopologyMode GetTopologyMode() const { return m_nTopologyMode; }
    BOOL HasI2s() const { return m_bI2sCapable; }
    BOOL HasStereoAdc() const { return m_bStereoAdcCapable; }
    BOOL IsEmpty() const { return m_bEmpty; }
    void MarkEmpty() { m_bEmpty = TRUE; }

    // The descriptor-field codec; uses no state of the image.
    static BOOL StringToDescriptor(const char* text, BYTE* out, int fieldSize = DESCRIPTOR_BLOCK_SIZE)
    {
        return ::StringToDescriptor(text, out, fieldSize, DESCRIPTOR_MAX_TEXT_CONFIG);
    }
    static BOOL DescriptorToString(CString& text, const BYTE* field, int fieldSize)
    {
        return ::DescriptorToString(text, field, fieldSize);
    }

private:
    // Initialised as static data: g_EepromImage needs no constructor to run.
    WORD m_Words[EEPROM_WORD_COUNT] = {};
    TopologyMode m_nTopologyMode = TOPOLOGY_NONE;
    BOOL m_bEmpty = TRUE;
    BOOL m_bI2sCapable = TRUE;
    BOOL m_bStereoAdcCapable = FALSE;
};

extern CEepromImage g_EepromImage;
