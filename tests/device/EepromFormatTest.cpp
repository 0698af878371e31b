/*
 * Checks the EEPROM format helpers against hand-written numbers. The areas covered are the header
 * signature test, the byte layout of the image, the dB encodings of range words and initial-value
 * bit fields, and the descriptor codec that packs text into fixed-size string fields. Each test
 * feeds constant inputs and compares the result with expected values. The descriptor tests first
 * fill their buffers with 0xAA or 'x', so any write or read outside a field shows up in the
 * compared bytes. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/Descriptor.h"
#include "device/EepromFormat.h"

namespace {

TEST(EepromHeader, SignatureTestAcceptsOnly0x670x)
{
    // The loop covers all sixteen values whose top twelve bits are 0x670. The rejects below lie
    // just outside that span on each side (0x66FF and 0x6710), plus all-zero, all-one and a small
    // value.
    for (WORD header = 0x6700; header <= 0x670F; ++header)
        EXPECT_TRUE(IsValidEepromHeader(header)) << std::hex << header;
    // The braced list holds int literals, hence the cast back to WORD in the call.
    for (WORD header : {0x6710, 0x0000, 0xFFFF, 0x66FF, 0x7700, 0x0005})
        EXPECT_FALSE(IsValidEepromHeader(static_cast<WORD>(header))) << std::hex << header;
}

TEST(EepromHeader, SaveBitsMakeTheDefaultHeaderValid)
{
    // The test pins the default header ORed with the save bits to 0x670D, which lies inside the
    // accepted 0x6700–0x670F span.
    const WORD saved = EEPROM_DEFAULT_HEADER | EEPROM_HEADER_SAVE_BITS;
    EXPECT_EQ(0x670D, saved);
    EXPECT_TRUE(IsValidEepromHeader(saved));
}

TEST(EepromLayout, FieldsTileTheImage)
{
    // 102 bytes is 51 words. The chain below asserts that the serial, product and manufacturer
    // fields sit back to back from byte 6, and that the manufacturer field ends exactly where the
    // volume-control word starts (word index times 2 gives its byte offset).
    EXPECT_EQ(102, EEPROM_IMAGE_SIZE);
    EXPECT_EQ(6, EEPROM_SERIAL_OFFSET);
    EXPECT_EQ(EEPROM_PRODUCT_OFFSET, EEPROM_SERIAL_OFFSET + EEPROM_SERIAL_SIZE);
    EXPECT_EQ(EEPROM_MANUFACTURER_OFFSET, EEPROM_PRODUCT_OFFSET + EEPROM_PRODUCT_SIZE);
    EXPECT_EQ(EEPROM_VOLUME_CTRL * 2, EEPROM_MANUFACTURER_OFFSET + EEPROM_MANUFACTURER_SIZE);
}

// Every bit of word 43 has exactly one owner, so no page's store can touch another's bits.
TEST(EepromLayout, OptionWordOwnersAreDisjointAndComplete)
{
    // Each mask must share no bit with the union of the masks before it, and the final union must
    // be 0xFFFF.
    const WORD owners[] = {OPT_USB_PAGE_BITS, OPT_MISC_PAGE_BITS, OPT_VOLUME_PAGE_BITS, OPT_RESERVED_BITS};
    WORD all = 0;
    for (WORD bits : owners) {
        EXPECT_EQ(0, all & bits) << std::hex << bits;
        all |= bits;
    }
    EXPECT_EQ(0xFFFF, all);
    EXPECT_NE(0, OPT_RESERVED_BITS & 0x0400) << "bit 10 is kept by every store";
}

// ---------------------------------------------------------------- encodings

TEST(EepromEncoding, RangeWordsAreDbTimes256)
{
    // The word is the dB value in the high byte as two's complement: -10 is 0xF6, giving 0xF600;
    // -37 is 0xDB, giving 0xDB00.
    const struct {
        int dB;
        WORD word;
    } cases[] = {{-37, 0xDB00}, {-10, 0xF600}, {0, 0x0000}, {8, 0x0800}, {23, 0x1700}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.word, RangeWordFromDb(c.dB)) << c.dB << " dB";
        EXPECT_EQ(c.dB, DbFromRangeWord(c.word)) << std::hex << c.word;
    }
    // Fractions written by other tools read back rounded toward zero.
    EXPECT_EQ(-9, DbFromRangeWord(0xF601));
    // 0xFF80 is -128/256, that is -0.5 dB, which truncates to 0. 0x08FF is 2303/256, about 8.996,
    // which is read as 8.
    EXPECT_EQ(0, DbFromRangeWord(0xFF80));
    EXPECT_EQ(8, DbFromRangeWord(0x08FF));
}

// Each initial-value code survives its trip through its bit field over the whole
// range of levels the field holds, so a mask, shift or sign error shows at the edges.
TEST(EepromEncoding, InitialValueCodesFitTheirFields)
{
    const WORD noise = 0xFFFF;  // every neighbouring bit set, to catch masks that leak
    // 0 down to -127 is 128 levels.
    for (int dB = 0; dB >= -127; --dB) {
        const WORD w = SetBitField(noise, VOLCTRL_PLAYBACK_INITIAL_MASK, VOLCTRL_PLAYBACK_INITIAL_SHIFT,
                                   PlaybackCodeFromDb(dB));
        EXPECT_EQ(dB, DbFromPlaybackCode(GetBitField(w, VOLCTRL_PLAYBACK_INITIAL_MASK, VOLCTRL_PLAYBACK_INITIAL_SHIFT)));
        // With every outside bit preset, w & ~mask must still be all outside bits. The & 0xFFFF
        // drops the high bits that ~ sets on the promoted int. 0x01FF means the playback field is
        // bits 9–15, 7 bits and 128 codes.
        EXPECT_EQ(0x01FF, w & ~VOLCTRL_PLAYBACK_INITIAL_MASK & 0xFFFF);
    }
    for (int dB = 23; dB >= -40; --dB) {
        const WORD w = SetBitField(noise, VOLCTRL_MIC_INITIAL_MASK, VOLCTRL_MIC_INITIAL_SHIFT, MicCodeFromDb(dB));
        EXPECT_EQ(dB, DbFromMicCode(GetBitField(w, VOLCTRL_MIC_INITIAL_MASK, VOLCTRL_MIC_INITIAL_SHIFT)));
        // 0xFE07 puts the mic field at bits 3–8: 6 bits, 64 codes, matching the 64 levels from 23
        // to -40.
        EXPECT_EQ(0xFE07, w & ~VOLCTRL_MIC_INITIAL_MASK & 0xFFFF);
    }
    for (int dB = 8; dB >= -23; --dB) {
        const WORD w = SetBitField(noise, OPT_MICAA_INITIAL_MASK, OPT_MICAA_INITIAL_SHIFT, MicAaCodeFromDb(dB));
        EXPECT_EQ(dB, DbFromMicAaCode(GetBitField(w, OPT_MICAA_INITIAL_MASK, OPT_MICAA_INITIAL_SHIFT)));
        // 0x07FF puts the mic AA field at bits 11–15: 5 bits, 32 codes, matching the 32 levels
        // from 8 to -23.
        EXPECT_EQ(0x07FF, w & ~OPT_MICAA_INITIAL_MASK & 0xFFFF);
    }
}

TEST(EepromEncoding, DefaultImageDecodes)
{
    const WORD volume = EEPROM_DEFAULT_VOLUME_CTRL;
    EXPECT_EQ(0, volume & (VOLCTRL_MICAA_RANGE | VOLCTRL_MIC_RANGE | VOLCTRL_PLAYBACK_RANGE));
    // Codes are not plain dB. Playback code 10 reads as -10 dB, mic code 15 as 8 dB, and below,
    // mic AA code 15 as -7 dB.
    EXPECT_EQ(10, GetBitField(volume, VOLCTRL_PLAYBACK_INITIAL_MASK, VOLCTRL_PLAYBACK_INITIAL_SHIFT));
    EXPECT_EQ(-10, DbFromPlaybackCode(GetBitField(volume, VOLCTRL_PLAYBACK_INITIAL_MASK, VOLCTRL_PLAYBACK_INITIAL_SHIFT)));
    EXPECT_EQ(15, GetBitField(volume, VOLCTRL_MIC_INITIAL_MASK, VOLCTRL_MIC_INITIAL_SHIFT));
    EXPECT_EQ(8, DbFromMicCode(GetBitField(volume, VOLCTRL_MIC_INITIAL_MASK, VOLCTRL_MIC_INITIAL_SHIFT)));

    const WORD options = EEPROM_DEFAULT_OPTIONS;
    // Within the USB and misc page bits, only HID, mic boost and mic high-pass are set by default.
    EXPECT_EQ(OPT_HID | OPT_MIC_BOOST | OPT_MIC_HIGH_PASS, options & (OPT_USB_PAGE_BITS | OPT_MISC_PAGE_BITS));
    EXPECT_NE(0, options & OPT_BOOST_MODE1);
    EXPECT_EQ(0, options & OPT_RESERVED_BITS);
    EXPECT_EQ(15, GetBitField(options, OPT_MICAA_INITIAL_MASK, OPT_MICAA_INITIAL_SHIFT));
    EXPECT_EQ(-7, DbFromMicAaCode(GetBitField(options, OPT_MICAA_INITIAL_MASK, OPT_MICAA_INITIAL_SHIFT)));
}

// ---------------------------------------------------------------- descriptor codec

std::string Block(const BYTE* block, int size)
{
    // Builds a string of exactly size bytes, so embedded zeros and 0xAA bytes take part in
    // comparisons instead of ending the text.
    return std::string(reinterpret_cast<const char*>(block), static_cast<size_t>(size));
}

TEST(DescriptorCodec, EncodesLengthCharactersAndZeroFill)
{
    BYTE block[DESCRIPTOR_BLOCK_SIZE];
    memset(block, 0xAA, sizeof(block));
    // Byte 0 holds 2n + 2. "USB Audio Device" has 16 characters, so 2 * 16 + 2 = 34. The text
    // fills bytes 1–16 and zeros fill bytes 17–31.
    ASSERT_TRUE(StringToDescriptor("USB Audio Device", block));
    EXPECT_EQ(34, block[0]);
    EXPECT_EQ("USB Audio Device", Block(block + 1, 16));
    EXPECT_EQ(std::string(15, '\0'), Block(block + 17, 15));

    CString text;
    ASSERT_TRUE(DescriptorToString(text, block, EEPROM_PRODUCT_SIZE));
    EXPECT_EQ("USB Audio Device", text);
}

TEST(DescriptorCodec, ThirteenCharacterSerialFillsItsField)
{
    // The product area is filled with 'P', so a decoder running past the serial field would append
    // them.
    BYTE image[EEPROM_IMAGE_SIZE] = {};
    memset(image + EEPROM_PRODUCT_OFFSET, 'P', EEPROM_PRODUCT_SIZE);
    BYTE block[DESCRIPTOR_BLOCK_SIZE] = {};
    ASSERT_TRUE(StringToDescriptor("SN00000000001", block, EEPROM_SERIAL_SIZE));
    memcpy(image + EEPROM_SERIAL_OFFSET, block, EEPROM_SERIAL_SIZE);

    // 13 characters give 2 * 13 + 2 = 28, which fills the 14-byte serial field.
    EXPECT_EQ(28, image[EEPROM_SERIAL_OFFSET]);
    EXPECT_EQ("SN00000000001", Block(image + EEPROM_SERIAL_OFFSET + 1, 13));
    CString text;
    ASSERT_TRUE(DescriptorToString(text, image + EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE));
    EXPECT_EQ("SN00000000001", text);
}

TEST(DescriptorCodec, ThirtyOneCharacterProductStopsAtTheManufacturerField)
{
    const char* product = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    ASSERT_EQ(31u, strlen(product));
    BYTE image[EEPROM_IMAGE_SIZE] = {};
    BYTE block[DESCRIPTOR_BLOCK_SIZE] = {};
    ASSERT_TRUE(StringToDescriptor(product, block));
    // The manufacturer block copied right after the product field supplies non-zero bytes that the
    // decoder must not append to the 31 product characters (2 * 31 + 2 = 64).
    memcpy(image + EEPROM_PRODUCT_OFFSET, block, EEPROM_PRODUCT_SIZE);
    ASSERT_TRUE(StringToDescriptor("Maker", block));
    memcpy(image + EEPROM_MANUFACTURER_OFFSET, block, EEPROM_MANUFACTURER_SIZE);

    EXPECT_EQ(64, image[EEPROM_PRODUCT_OFFSET]);
    CString text;
    ASSERT_TRUE(DescriptorToString(text, image + EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE));
    EXPECT_EQ(product, text);
}

// Text longer than the field is cut to the field, and byte 0 counts only what
// was kept: a stored field never claims bytes of its neighbour.
TEST(DescriptorCodec, LongTextIsCutToTheField)
{
    // Accepted cases show the text cut to fieldSize - 1 characters, so byte 0 is 28 or 64 whatever
    // the input length; 127 characters would otherwise give 256, stored as 0. Refusal comes only
    // from maxText: CONFIG accepts 260 and refuses 261, and BURN accepts 102 and refuses 103.
    const struct {
        size_t length;
        int fieldSize;
        int maxText;
        int byte0;  // 0: refused
    } cases[] = {
        {14, EEPROM_SERIAL_SIZE, DESCRIPTOR_MAX_TEXT_CONFIG, 28},
        {40, EEPROM_SERIAL_SIZE, DESCRIPTOR_MAX_TEXT_CONFIG, 28},
        {32, EEPROM_PRODUCT_SIZE, DESCRIPTOR_MAX_TEXT_CONFIG, 64},
        {127, EEPROM_PRODUCT_SIZE, DESCRIPTOR_MAX_TEXT_CONFIG, 64},  // 2n + 2 would wrap to 0
        {260, EEPROM_PRODUCT_SIZE, DESCRIPTOR_MAX_TEXT_CONFIG, 64},
        {261, EEPROM_PRODUCT_SIZE, DESCRIPTOR_MAX_TEXT_CONFIG, 0},
        {102, EEPROM_SERIAL_SIZE, DESCRIPTOR_MAX_TEXT_BURN, 28},
        {103, EEPROM_SERIAL_SIZE, DESCRIPTOR_MAX_TEXT_BURN, 0},
    };
    for (const auto& c : cases) {
        std::string text;
        for (size_t i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        BYTE block[DESCRIPTOR_BLOCK_SIZE];
        memset(block, 0xAA, sizeof(block));
        const BOOL ok = StringToDescriptor(text.c_str(), block, c.fieldSize, c.maxText);
        SCOPED_TRACE("length " + std::to_string(c.length) + ", field " + std::to_string(c.fieldSize));
        if (c.byte0 == 0) {
            EXPECT_FALSE(ok);
            // A refused call must leave every byte at 0xAA.
            EXPECT_EQ(std::string(sizeof(block), '\xAA'), Block(block, sizeof(block)));
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(c.byte0, block[0]);
        // Every accepted length is at least the field's capacity, so exactly fieldSize - 1
        // characters are kept.
        const int kept = c.fieldSize - 1;
        EXPECT_EQ(text.substr(0, static_cast<size_t>(kept)), Block(block + 1, kept));
        // The zero fill runs to the end of the whole block, not just the field.
        EXPECT_EQ(std::string(static_cast<size_t>(DESCRIPTOR_BLOCK_SIZE - 1 - kept), '\0'),
                  Block(block + 1 + kept, DESCRIPTOR_BLOCK_SIZE - 1 - kept));
    }
}

TEST(DescriptorCodec, EncoderRefusesWithoutWriting)
{
    BYTE block[DESCRIPTOR_BLOCK_SIZE];
    memset(block, 0xAA, sizeof(block));
    // Each refusal is checked separately: empty text, null text, null block, a field of 1 byte
    // with no room for a character, and a field larger than the block. None of them may write a
    // byte.
    EXPECT_FALSE(StringToDescriptor("", block));
    EXPECT_FALSE(StringToDescriptor(nullptr, block));
    EXPECT_FALSE(StringToDescriptor("text", nullptr));
    EXPECT_FALSE(StringToDescriptor("text", block, 1));
    EXPECT_FALSE(StringToDescriptor("text", block, DESCRIPTOR_BLOCK_SIZE + 1));
    EXPECT_EQ(std::string(sizeof(block), '\xAA'), Block(block, sizeof(block)));
}

// The decoder reads the field inside a larger buffer whose bytes after the field
// are non-zero: any text from them means it read past the field's end.
TEST(DescriptorCodec, DecoderNeverReadsPastTheField)
{
    // Expected lengths never exceed fieldSize - 1 (31 or 13) and stop before the first zero. A
    // count from byte 0 that is small enough limits them further, as 10 gives 4 and 3 gives 1.
    const struct {
        BYTE byte0;
        int zeroAt;  // offset of the first zero byte inside the field; 0: none
        int fieldSize;
        size_t expectedLength;
    } cases[] = {
        {0, 0, EEPROM_PRODUCT_SIZE, 31},   // count wraps to 254: the rest of the field
        {1, 0, EEPROM_PRODUCT_SIZE, 31},   // 255
        {2, 0, EEPROM_PRODUCT_SIZE, 31},   // 255
        {2, 6, EEPROM_PRODUCT_SIZE, 5},    // up to the first zero
        {0, 0, EEPROM_SERIAL_SIZE, 13},
        {3, 0, EEPROM_PRODUCT_SIZE, 1},    // one character
        {4, 0, EEPROM_PRODUCT_SIZE, 1},
        {10, 0, EEPROM_PRODUCT_SIZE, 4},
        {64, 0, EEPROM_PRODUCT_SIZE, 31},
        {255, 0, EEPROM_PRODUCT_SIZE, 31},
        {255, 0, EEPROM_SERIAL_SIZE, 13},
        {28, 5, EEPROM_SERIAL_SIZE, 4},
    };
    for (const auto& c : cases) {
        BYTE buffer[64];
        // Bytes past the field stay 'x'. Field bytes get letters in order, so comparing with
        // buffer + 1 checks both the characters and their positions.
        memset(buffer, 'x', sizeof(buffer));
        buffer[0] = c.byte0;
        for (int i = 1; i < c.fieldSize; ++i)
            buffer[i] = static_cast<BYTE>('A' + (i - 1) % 26);
        if (c.zeroAt)
            buffer[c.zeroAt] = 0;
        CString text;
        ASSERT_TRUE(DescriptorToString(text, buffer, c.fieldSize));
        SCOPED_TRACE("byte 0 = " + std::to_string(c.byte0) + ", field " + std::to_string(c.fieldSize));
        EXPECT_EQ(Block(buffer + 1, static_cast<int>(c.expectedLength)), text.str());
    }
}

TEST(DescriptorCodec, DecoderEdgeFields)
{
    const BYTE zeros[EEPROM_PRODUCT_SIZE] = {};
    CString text = "old";
    // An all-zero field decodes to the empty string and replaces the old content. A null field
    // returns FALSE and leaves the text as it was.
    ASSERT_TRUE(DescriptorToString(text, zeros, EEPROM_PRODUCT_SIZE));
    EXPECT_EQ("", text);

    text = "kept";
    EXPECT_FALSE(DescriptorToString(text, nullptr, EEPROM_PRODUCT_SIZE));
    EXPECT_EQ("kept", text);
}

}  // namespace
