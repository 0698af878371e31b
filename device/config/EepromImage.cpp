#include "device/config/EepromImage.h"

#include <cstring>

#include "device/config/VendorRequest.h"
#include "mfclite/MessageBox.h"

CEepromImage g_EepromImage;

namespace {

enum : WORD {
    REG_TOPOLOGY = 0x1A,  // read as A
    REG_FEATURES = 0x20,  // read as B
};

// B bit 0 parts the chips with a playback path from the microphone-only ones;
// A bit 0 and A bit 4 then pick the variant.
TopologyMode TopologyFromRegisters(BYTE a, BYTE b)
{
    const bool bit0B = (b & 0x01) != 0;
    const bool bit0A = (a & 0x01) != 0;
    const bool bit4A = (a & 0x10) != 0;
    if (bit0B) {
        if (bit0A)
            return TOPOLOGY_SPEAKER;
        return bit4A ? TOPOLOGY_HEADSET_MIXER : TOPOLOGY_HEADSET;
    }
    if (bit0A)
        return bit4A ? TOPOLOGY_MONO_MIC_SELECTOR : TOPOLOGY_MONO_MIC;
    return bit4A ? TOPOLOGY_STEREO_MIC_SELECTOR : TOPOLOGY_STEREO_MIC;
}

}  // namespace

BOOL CEepromImage::ReadChipConfig()
{
    m_nTopologyMode = TOPOLOGY_NONE;
    BYTE a = 0;
    BYTE b = 0;
    if (!VendorRequest(FALSE, REG_TOPOLOGY, &a, 1))
        return FALSE;
    if (!VendorRequest(FALSE, REG_FEATURES, &b, 1))
        return FALSE;

    m_bStereoAdcCapable = (a & b & 0x02) != 0;
    // I2S is wired in two register combinations: B bit 1 clear with A bits 3-1
    // = 100, or B bit 1 set with A bits 3-1 = 001.
    const int pads = ((b & 0x02) << 2) | ((a >> 1) & 0x07);
    m_bI2sCapable = pads == 4 || pads == 9;
    m_nTopologyMode = TopologyFromRegisters(a, b);
    return TRUE;
}

BOOL CEepromImage::LoadFromDevice()
{
    // Defaults first: a read that fails part-way leaves them in the words it missed.
    memset(m_Words, 0, sizeof(m_Words));
    m_Words[EEPROM_HEADER] = EEPROM_DEFAULT_HEADER;
    m_Words[EEPROM_VOLUME_CTRL] = EEPROM_DEFAULT_VOLUME_CTRL;
    m_Words[EEPROM_OPTIONS] = EEPROM_DEFAULT_OPTIONS;

    // m_Words is the image byte for byte (x86 is little-endian), so the
    // transfers move words straight in and out of it.
    WORD header[2] = {0, 0};
    if (!AccessChipEeprom(FALSE, 0, reinterpret_cast<BYTE*>(header), 2)) {
        AfxMessageBox("Fail to read EEPROM header");
        return FALSE;
    }
    if (!IsValidEepromHeader(header[0])) {
        AfxMessageBox("EEPROM Empty");
        m_bEmpty = TRUE;
        return TRUE;
    }
    if (!AccessChipEeprom(FALSE, 0, reinterpret_cast<BYTE*>(m_Words), EEPROM_WORD_COUNT)) {
        AfxMessageBox("Fail to read EEPROM");
        return FALSE;
    }
    m_bEmpty = FALSE;
    return TRUE;
}

BOOL CEepromImage::SaveToDevice()
{
    m_Words[EEPROM_HEADER] |= EEPROM_HEADER_SAVE_BITS;
    return AccessChipEeprom(TRUE, 0, reinterpret_cast<BYTE*>(m_Words), EEPROM_WORD_COUNT);
}

BOOL CEepromImage::GetWords(BYTE index, BYTE count, void* buffer) const
{
    if (!buffer || count == 0 || index + count > EEPROM_WORD_COUNT)
        return FALSE;
    memcpy(buffer, m_Words + index, count * sizeof(WORD));
    return TRUE;
}

BOOL CEepromImage::SetWords(BYTE index, BYTE count, const void* buffer)
{
    if (!buffer || count == 0 || index + count > EEPROM_WORD_COUNT)
        return FALSE;
    memcpy(m_Words + index, buffer, count * sizeof(WORD));
    return TRUE;
}
