#include "bits/bit_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace relicsmith {

namespace {

// Writes the low `nCount` (at most 57) bits of `nValue` at bit `nPos`.
// When eight whole bytes are available from the first byte touched, one
// unaligned 64-bit read-modify-write does it; near the end of the buffer the
// bytes are handled one at a time and anything past the end is dropped.
void WriteField(uint64_t nValue, uint32_t nCount, std::span<uint8_t> buffer, uint64_t nPos) {
    const uint64_t nByte = nPos >> 3;
    const unsigned nShift = static_cast<unsigned>(nPos & 7);
    const uint64_t nMask = (nCount == 64 ? ~uint64_t{0} : ((uint64_t{1} << nCount) - 1));
    nValue &= nMask;
    if (nByte + 8 <= buffer.size()) {
        uint64_t nWord;
        std::memcpy(&nWord, buffer.data() + nByte, 8);
        // Byte order: the stream is little-endian by definition, so build
        // the word byte by byte on big-endian hosts.
        if constexpr (std::endian::native == std::endian::little) {
            nWord = (nWord & ~(nMask << nShift)) | (nValue << nShift);
            std::memcpy(buffer.data() + nByte, &nWord, 8);
            return;
        }
    }
    uint64_t nBitsLeft = nCount;
    uint64_t nAt = nPos;
    while (nBitsLeft > 0) {
        const uint64_t nIndex = nAt >> 3;
        const unsigned nOffset = static_cast<unsigned>(nAt & 7);
        const unsigned nTake = static_cast<unsigned>(std::min<uint64_t>(8 - nOffset, nBitsLeft));
        if (nIndex < buffer.size()) {
            const unsigned nByteMask = ((1u << nTake) - 1u) << nOffset;
            const unsigned nBits = (static_cast<unsigned>(nValue) << nOffset) & nByteMask;
            buffer[nIndex] = static_cast<uint8_t>((buffer[nIndex] & ~nByteMask) | nBits);
        }
        nValue >>= nTake;
        nBitsLeft -= nTake;
        nAt += nTake;
    }
}

// Reads up to 57 bits at `nPos`; bits outside the buffer read as 0.
uint64_t ReadField(std::span<const uint8_t> buffer, uint64_t nPos, uint32_t nCount) {
    if (nCount == 0) {
        return 0;
    }
    const uint64_t nByte = nPos >> 3;
    const unsigned nShift = static_cast<unsigned>(nPos & 7);
    uint64_t nWord = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (nByte + 8 <= buffer.size()) {
            std::memcpy(&nWord, buffer.data() + nByte, 8);
            return (nWord >> nShift) & ((uint64_t{1} << nCount) - 1);
        }
    }
    for (unsigned i = 0; i < 8; ++i) {
        if (nByte + i < buffer.size()) {
            nWord |= uint64_t{buffer[nByte + i]} << (8 * i);
        }
    }
    return (nWord >> nShift) & ((uint64_t{1} << nCount) - 1);
}

}  // namespace

int ReadBit(std::span<const uint8_t> buffer, uint32_t nPos) {
    const uint32_t nByte = nPos / 8;
    if (nByte >= buffer.size()) {
        return 0;
    }
    return (buffer[nByte] >> (nPos % 8)) & 1;
}

int ReadBits(std::span<const uint8_t> buffer, uint32_t nStart, uint32_t nCount) {
    const uint32_t nTake = std::min<uint32_t>(nCount, 32);
    // Unsigned to signed keeps the bit pattern (two's complement), so a
    // 32-bit field's top bit becomes the sign bit.
    return static_cast<int>(static_cast<uint32_t>(ReadField(buffer, nStart, nTake)));
}

void WriteBit(uint8_t byBit, std::span<uint8_t> buffer, uint32_t& nCursor) {
    const uint32_t nByte = nCursor / 8;
    if (nByte < buffer.size()) {
        const auto byMask = static_cast<uint8_t>(1u << (nCursor % 8));
        if (byBit != 0) {
            buffer[nByte] |= byMask;
        } else {
            buffer[nByte] &= static_cast<uint8_t>(~byMask);
        }
    }
    ++nCursor;
}

void WriteBits(uint32_t nValue, std::span<uint8_t> buffer, uint32_t& nCursor, uint32_t nCount) {
    if (nCount == 0) {
        return;
    }
    const uint32_t nValueBits = std::min<uint32_t>(nCount, 32);
    WriteField(nValue, nValueBits, buffer, nCursor);
    // Past 32 bits the value has been shifted out entirely: zeros follow.
    uint64_t nZeroPos = uint64_t{nCursor} + nValueBits;
    uint64_t nZeros = nCount - nValueBits;
    while (nZeros > 0) {
        const auto nChunk = static_cast<uint32_t>(std::min<uint64_t>(nZeros, 32));
        WriteField(0, nChunk, buffer, nZeroPos);
        nZeroPos += nChunk;
        nZeros -= nChunk;
        if (nZeroPos / 8 >= buffer.size()) {
            break;
        }
    }
    nCursor += nCount;  // wraps modulo 2^32 like any unsigned cursor
}

void CopyBits(std::span<const uint8_t> source, uint32_t nBitCount, std::span<uint8_t> buffer,
              uint32_t& nCursor) {
    uint64_t nDone = 0;
    uint64_t nPos = nCursor;
    while (nDone < nBitCount) {
        const auto nChunk = static_cast<uint32_t>(std::min<uint64_t>(nBitCount - nDone, 56));
        WriteField(ReadField(source, nDone, nChunk), nChunk, buffer, nPos);
        nDone += nChunk;
        nPos += nChunk;
        if ((nPos >> 3) >= buffer.size()) {
            break;  // everything further lies outside the buffer
        }
    }
    nCursor += nBitCount;
}

}  // namespace relicsmith
