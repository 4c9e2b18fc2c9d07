/*
 * Tests the bit stream helpers, which write and read values least significant bit first at any bit
 * position of a byte buffer. WriteBits and WriteBit advance a cursor passed by reference, while
 * ReadBits and ReadBit take a start position and return ints. Reference routines that work one bit
 * at a time define the expected bytes, and seeded random sweeps over start bits and widths compare
 * the helpers with them. Other cases fix the behaviour for width 0, widths above 32, the sign of
 * 32-bit reads, and positions outside the buffer.
 */
#include "bits/bit_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "encoding/runtime_random.h"

namespace relicsmith {
namespace {

// The stream written one bit at a time, the plain way: the reference the
// word-wise implementation must match bit for bit.
void ReferenceWriteBits(uint32_t nValue, std::vector<uint8_t>& buffer, uint32_t& nCursor, uint32_t nCount) {
    // Bit nCursor lives in byte nCursor / 8 at bit nCursor % 8, so cursor 11 means byte 1 with
    // mask 0x08. After 32 shifts the value is 0, so any further bits are cleared.
    for (uint32_t i = 0; i < nCount; ++i) {
        const auto byMask = static_cast<uint8_t>(1u << (nCursor % 8));
        if (nValue & 1u) {
            buffer[nCursor / 8] |= byMask;
        } else {
            buffer[nCursor / 8] &= static_cast<uint8_t>(~byMask);
        }
        nValue >>= 1;
        ++nCursor;
    }
}

int ReferenceReadBits(const std::vector<uint8_t>& buffer, uint32_t nStart, uint32_t nCount) {
    uint32_t nSum = 0;
    for (uint32_t i = 0; i < nCount; ++i) {
        // Bit i of the result comes from buffer bit nStart + i; at width 32 the top bit lands in
        // the sign of the returned int.
        nSum |= static_cast<uint32_t>((buffer[(nStart + i) / 8] >> ((nStart + i) % 8)) & 1) << i;
    }
    return static_cast<int>(nSum);
}

TEST(BitStream, WritesTheMagicBytes) {
    std::array<uint8_t, 4> buffer{};
    uint32_t nCursor = 0;
    // Writes at cursors 0 and 8 are byte aligned, so each value lands as a whole byte.
    WriteBits(0x4A, buffer, nCursor, 8);
    WriteBits(0x4D, buffer, nCursor, 8);
    EXPECT_EQ(buffer[0], 0x4A);
    EXPECT_EQ(buffer[1], 0x4D);
    EXPECT_EQ(nCursor, 16u);
}

struct WriteCase {
    const char* szName;
    uint8_t byBefore;
    uint32_t nCursor;
    uint32_t nValue;
    uint32_t nCount;
    uint8_t byAfter;
    uint32_t nCursorAfter;
};

class BitStreamWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(BitStreamWrite, ReplacesExactlyTheBitsWritten) {
    const WriteCase& c = GetParam();
    // 0xAA in the second byte catches any write that runs past the field.
    std::array<uint8_t, 2> buffer{c.byBefore, 0xAA};
    uint32_t nCursor = c.nCursor;
    WriteBits(c.nValue, buffer, nCursor, c.nCount);
    EXPECT_EQ(buffer[0], c.byAfter);
    EXPECT_EQ(buffer[1], 0xAA) << "a write must not spill into the next byte";
    EXPECT_EQ(nCursor, c.nCursorAfter);
}

// OneInThreeBitsAtFive sets bit 5 and clears bits 6 and 7 of 0xFF, leaving 0x3F; in seven bits,
// 0xF2 keeps only 0x72; count 0 leaves the byte and cursor alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitStreamWrite,
    testing::Values(WriteCase{"OneInThreeBitsAtFive", 0xFF, 5, 1, 3, 0x3F, 8},
                    WriteCase{"ZeroClearsSetBits", 0xFF, 0, 0, 4, 0xF0, 4},
                    WriteCase{"SignExtendedCharInEightBits", 0x00, 0, 0xFFFFFFF2u, 8, 0xF2, 8},
                    WriteCase{"SignExtendedCharInSevenBits", 0x00, 0, 0xFFFFFFF2u, 7, 0x72, 7},
                    WriteCase{"CountZeroWritesNothing", 0x5A, 3, 0xFFFFFFFFu, 0, 0x5A, 3}),
    [](const testing::TestParamInfo<WriteCase>& param) { return param.param.szName; });

TEST(BitStream, ReadsFieldAt108LeastSignificantFirst) {
    std::array<uint8_t, 16> buffer{};
    // Bit 108 is byte 13, bit 4, so 0x10 reads as 1 in a 3-bit field and 0x40 (bit 110) reads as
    // 4.
    buffer[13] = 0b0001'0000;  // bit 108 set, 109 and 110 clear
    EXPECT_EQ(ReadBits(buffer, 108, 3), 1);
    buffer[13] = 0b0100'0000;  // bit 110 only
    EXPECT_EQ(ReadBits(buffer, 108, 3), 4);
    EXPECT_EQ(ReadBits(buffer, 108, 0), 0);
}

TEST(BitStream, ThirtyTwoBitFieldReadsAsSignedBitPattern) {
    std::array<uint8_t, 8> buffer{};
    uint32_t nCursor = 3;
    // From cursor 3 the 32 bits span five bytes; the set top bit makes the int read negative.
    WriteBits(0x80000001u, buffer, nCursor, 32);
    EXPECT_EQ(ReadBits(buffer, 3, 32), static_cast<int>(0x80000001u));
    EXPECT_LT(ReadBits(buffer, 3, 32), 0);
}

TEST(BitStream, CountAboveThirtyTwoWritesZerosAfterTheValue) {
    std::array<uint8_t, 8> buffer;
    buffer.fill(0xFF);
    uint32_t nCursor = 0;
    // The 32-bit value fills bytes 0..3, bits 32..39 are cleared, and byte 5 is outside the count
    // and stays 0xFF.
    WriteBits(0xFFFFFFFFu, buffer, nCursor, 40);
    EXPECT_EQ(nCursor, 40u);
    EXPECT_EQ(ReadBits(buffer, 0, 32), -1);
    EXPECT_EQ(buffer[4], 0x00);
    EXPECT_EQ(buffer[5], 0xFF);
}

// Every width 1..32 at every start bit 0..7, over a buffer full of noise:
// what is written reads back, and the buffer equals the bit-at-a-time one.
TEST(BitStream, SweepMatchesBitAtATimeReference) {
    RuntimeRandom rng;
    rng.Seed(7);
    for (uint32_t nStart = 0; nStart < 8; ++nStart) {
        for (uint32_t nWidth = 1; nWidth <= 32; ++nWidth) {
            std::vector<uint8_t> noise(12);
            for (auto& byte : noise) byte = static_cast<uint8_t>(rng.Next());
            // Two draws, one shifted up by 17, so the high bits of the value are tested, not only
            // the low ones.
            const uint32_t nValue = (static_cast<uint32_t>(rng.Next()) << 17) ^ static_cast<uint32_t>(rng.Next());
            std::vector<uint8_t> fast = noise;
            std::vector<uint8_t> slow = noise;
            uint32_t nFast = nStart;
            uint32_t nSlow = nStart;
            WriteBits(nValue, fast, nFast, nWidth);
            ReferenceWriteBits(nValue, slow, nSlow, nWidth);
            ASSERT_EQ(fast, slow) << "start " << nStart << " width " << nWidth;
            ASSERT_EQ(nFast, nSlow);
            // Width 32 needs its own mask because 1u << 32 is undefined.
            const uint32_t nMask = nWidth == 32 ? 0xFFFFFFFFu : (1u << nWidth) - 1;
            ASSERT_EQ(static_cast<uint32_t>(ReadBits(fast, nStart, nWidth)), nValue & nMask);
            ASSERT_EQ(ReadBits(fast, nStart, nWidth), ReferenceReadBits(fast, nStart, nWidth));
        }
    }
}

TEST(BitStream, WriteBitSetsAndClears) {
    std::array<uint8_t, 1> buffer{0x0F};
    uint32_t nCursor = 2;
    WriteBit(0, buffer, nCursor);
    WriteBit(7, buffer, nCursor);  // any non-zero value is a 1
    // 0x0F with bit 2 cleared is 0x0B; bit 3 was already set, so the OR changes nothing.
    EXPECT_EQ(buffer[0], 0x0B | 0x08);
    EXPECT_EQ(nCursor, 4u);
    EXPECT_EQ(ReadBit(buffer, 2), 0);
    EXPECT_EQ(ReadBit(buffer, 3), 1);
}

// CopyBits is how attributes reach a record: it must equal writing the
// source one bit at a time, at every alignment and length.
TEST(BitStream, CopyBitsMatchesBitAtATimeCopy) {
    RuntimeRandom rng;
    rng.Seed(11);
    std::vector<uint8_t> source(40);
    for (auto& byte : source) byte = static_cast<uint8_t>(rng.Next());
    for (uint32_t nStart = 0; nStart < 8; ++nStart) {
        // Counts around 8-bit and 64-bit boundaries, plus long runs; 7 + 320 bits still fit in the
        // 48-byte target.
        for (uint32_t nCount : {0u, 1u, 7u, 8u, 9u, 56u, 57u, 63u, 64u, 65u, 200u, 320u}) {
            std::vector<uint8_t> fast(48, 0x5A);
            std::vector<uint8_t> slow = fast;
            uint32_t nFast = nStart;
            uint32_t nSlow = nStart;
            CopyBits(source, nCount, fast, nFast);
            for (uint32_t i = 0; i < nCount; ++i) {
                // Source bit i is taken least significant first from byte i / 8 and written as a
                // one-bit write.
                ReferenceWriteBits(static_cast<uint32_t>((source[i / 8] >> (i % 8)) & 1), slow, nSlow, 1);
            }
            ASSERT_EQ(fast, slow) << "start " << nStart << " count " << nCount;
            ASSERT_EQ(nFast, nSlow);
        }
    }
}

// Positions outside the buffer are dropped on write and read as 0: a caller
// that miscounts cannot touch memory it does not own (the sanitizer build
// catches any stray access).
TEST(BitStream, OutOfBufferAccessIsHarmless) {
    std::array<uint8_t, 3> buffer{0xFF, 0xFF, 0xFF};
    uint32_t nCursor = 20;
    // Only bits 20..23 lie in the 24-bit buffer, so byte 2's high nibble is cleared; the cursor
    // still advances by all 32 bits.
    WriteBits(0, buffer, nCursor, 32);
    EXPECT_EQ(nCursor, 52u);
    EXPECT_EQ(buffer[2], 0x0F);
    EXPECT_EQ(ReadBits(buffer, 20, 32), 0);
    EXPECT_EQ(ReadBit(buffer, 1000), 0);
    nCursor = 4000;
    // This write is dropped; the 0xCF check below confirms that byte 2 kept its value.
    WriteBit(1, buffer, nCursor);
    std::array<uint8_t, 2> source{0xFF, 0xFF};
    nCursor = 22;
    CopyBits(source, 300, buffer, nCursor);
    // Only bits 22 and 23 fit; they take the source's first two bits, both 1, which turns 0x0F
    // into 0xCF.
    EXPECT_EQ(buffer[2], 0xCF);
    EXPECT_EQ(nCursor, 322u);
}

}  // namespace
}  // namespace relicsmith
