#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__GNUC__) || defined(__clang__)
#define RELICSMITH_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define RELICSMITH_ALWAYS_INLINE __forceinline
#else
#define RELICSMITH_ALWAYS_INLINE inline
#endif

// Keeps a function out of line: a small hot loop of its own keeps its few
// values in registers.
#if defined(__GNUC__) || defined(__clang__)
#define RELICSMITH_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define RELICSMITH_NOINLINE __declspec(noinline)
#else
#define RELICSMITH_NOINLINE
#endif

// Inlines every call within a function, so that a writer it keeps as a
// local stays in registers rather than being stored and reloaded per field.
#if defined(__GNUC__) || defined(__clang__)
#define RELICSMITH_FLATTEN [[gnu::flatten]]
#else
#define RELICSMITH_FLATTEN
#endif

namespace relicsmith {

namespace detail {
// Writes `nWords` words of `pIn` (little-endian) to `pOut`, each shifted up
// by `nShift` (1 to 63) bits: the first output word takes `nCarry`'s low
// `nShift` bits below its own, each next one the end of the word before.
// Returns the end of the last word, the bits that wait for the next byte.
uint64_t ShiftWords(uint8_t* pOut, const uint8_t* pIn, size_t nWords, uint32_t nShift, uint64_t nCarry);
}  // namespace detail

/// Writes a bit stream front to back, in the addressing of bit_stream.h, a
/// word at a time: bits gather in a 64-bit accumulator and leave it as whole
/// bytes. The bytes it produces are exactly those that WriteBits at a
/// cursor starting from 0 would produce; bits past the end of the buffer are
/// dropped. Every byte before Cursor() / 8 is written whole, so the buffer
/// needs no clearing; Finish() merges a last partial byte into what the
/// buffer held.
class BitWriter {
public:
    explicit BitWriter(std::span<uint8_t> buffer) : m_buffer(buffer) {}

    uint32_t Cursor() const { return m_nCursor; }

    /// Appends the low `nWidth` bits of `nValue`, least significant first.
    /// Widths above 32 append zeros after the value's 32 bits.
    RELICSMITH_ALWAYS_INLINE void Put(uint32_t nValue, uint32_t nWidth) {
        if (nWidth <= 32) {
            Append(nWidth == 32 ? nValue : (nValue & ((1u << nWidth) - 1u)), nWidth);
            return;
        }
        Append(nValue, 32);
        for (uint32_t nLeft = nWidth - 32; nLeft > 0;) {
            const uint32_t nChunk = nLeft < 32 ? nLeft : 32;
            Append(0, nChunk);
            nLeft -= nChunk;
        }
    }

    /// Appends the first `nBitCount` bits of `source` in stream order; source
    /// bits beyond its bytes read as 0.
    RELICSMITH_ALWAYS_INLINE void PutBits(std::span<const uint8_t> source, uint32_t nBitCount);

    /// Appends the first `nBitCount` bits of `words`, word i holding bits
    /// 64 i to 64 i + 63 of the run, the first bit lowest.
    RELICSMITH_ALWAYS_INLINE void PutWords(const uint64_t* pWords, uint32_t nBitCount) {
        for (; nBitCount >= 64; nBitCount -= 64) AppendWord(*pWords++);
        if (nBitCount == 0) return;
        const uint64_t nLast = *pWords & ((uint64_t{1} << nBitCount) - 1);
        if (nBitCount <= 32) {
            Append(nLast, nBitCount);
        } else {
            Append(nLast & 0xFFFFFFFFu, 32);
            Append(nLast >> 32, nBitCount - 32);
        }
    }

    /// Writes a last partial byte, keeping the buffer's bits beyond it.
    void Finish() {
        if (m_nAccBits == 0) {
            return;
        }
        if (m_nOut < m_buffer.size()) {
            const auto byMask = static_cast<uint8_t>((1u << m_nAccBits) - 1u);
            m_buffer[m_nOut] = static_cast<uint8_t>((m_buffer[m_nOut] & ~byMask) | (m_nAcc & byMask));
        }
        m_nAcc = 0;
        m_nAccBits = 0;
    }

private:
    // Appends up to 56 bits (already masked). Whole bytes leave at once, so
    // fewer than 8 bits wait in the accumulator between calls.
    RELICSMITH_ALWAYS_INLINE void Append(uint64_t nValue, uint32_t nWidth) {
        m_nAcc |= nValue << m_nAccBits;
        m_nAccBits += nWidth;
        m_nCursor += nWidth;
        if (m_nAccBits >= 8) {
            const uint32_t nBytes = m_nAccBits / 8;
            Store(m_nAcc, nBytes);
            m_nAcc >>= nBytes * 8;  // at most 7 bytes: never a full 64-bit shift
            m_nAccBits -= nBytes * 8;
        }
    }

    // Appends 64 bits. Fewer than 8 bits wait in the accumulator, so the
    // waiting bits and the word's first bits make eight whole bytes.
    RELICSMITH_ALWAYS_INLINE void AppendWord(uint64_t nWord) {
        Store(m_nAcc | (nWord << m_nAccBits), 8);
        // The word's last m_nAccBits bits wait; shifted in two steps, as a
        // shift by 64 (nothing waiting) is undefined.
        m_nAcc = (nWord >> 1) >> (63 - m_nAccBits);
        m_nCursor += 64;
    }

    // Stores the low `nBytes` bytes of `nWord` at the output position.
    RELICSMITH_ALWAYS_INLINE void Store(uint64_t nWord, uint32_t nBytes) {
        if constexpr (std::endian::native == std::endian::little) {
            if (m_nOut + 8 <= m_buffer.size()) {
                // Bytes past the nBytes written here are written again later
                // (or lie past the record), so storing all eight is safe.
                std::memcpy(m_buffer.data() + m_nOut, &nWord, 8);
                m_nOut += nBytes;
                return;
            }
        }
        for (uint32_t i = 0; i < nBytes; ++i, ++m_nOut) {
            if (m_nOut < m_buffer.size()) {
                m_buffer[m_nOut] = static_cast<uint8_t>(nWord >> (8 * i));
            }
        }
    }

    std::span<uint8_t> m_buffer;
    size_t m_nOut = 0;
    uint64_t m_nAcc = 0;
    uint32_t m_nAccBits = 0;
    uint32_t m_nCursor = 0;
};

// Eight bytes of a stream from `nByte` on as a little-endian word; bytes
// past the end read as 0.
RELICSMITH_ALWAYS_INLINE uint64_t LoadStreamWord(std::span<const uint8_t> source, size_t nByte) {
    uint64_t nWord = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (nByte + 8 <= source.size()) {
            std::memcpy(&nWord, source.data() + nByte, 8);
            return nWord;
        }
    }
    for (size_t i = 0; i < 8 && nByte + i < source.size(); ++i) {
        nWord |= uint64_t{source[nByte + i]} << (8 * i);
    }
    return nWord;
}

// `nWidth` bits (at most 32) of a stream from bit `nBit` on, the first bit
// lowest; bits past the end read as 0.
RELICSMITH_ALWAYS_INLINE uint32_t LoadStreamBits(std::span<const uint8_t> source, uint32_t nBit, uint32_t nWidth) {
    if (nWidth == 0) return 0;
    const uint64_t nWord = LoadStreamWord(source, nBit / 8) >> (nBit % 8);
    return static_cast<uint32_t>(nWidth >= 32 ? nWord & 0xFFFFFFFFu : nWord & ((uint64_t{1} << nWidth) - 1));
}

RELICSMITH_ALWAYS_INLINE void BitWriter::PutBits(std::span<const uint8_t> source, uint32_t nBitCount) {
    size_t nByte = 0;
    uint32_t nLeft = nBitCount;
    if constexpr (std::endian::native == std::endian::little) {
        // Whole source words join the bits waiting in the accumulator and
        // leave as eight whole bytes. Locals, not members: the byte stores
        // may alias anything, so members would be reloaded on every word.
        const size_t nRoom = m_buffer.size() - std::min(m_nOut, m_buffer.size());
        const size_t nWords = std::min({size_t{nLeft / 64}, source.size() / 8, nRoom / 8});
        if (nWords > 0) {
            const uint8_t* pIn = source.data();
            uint8_t* pOut = m_buffer.data() + m_nOut;
            const uint32_t nShift = m_nAccBits;
            if (nShift == 0) {
                std::memcpy(pOut, pIn, 8 * nWords);
            } else {
                m_nAcc = detail::ShiftWords(pOut, pIn, nWords, nShift, m_nAcc);
            }
            m_nOut += 8 * nWords;
            m_nCursor += static_cast<uint32_t>(64 * nWords);
            nByte = 8 * nWords;
            nLeft -= static_cast<uint32_t>(64 * nWords);
        }
    }
    while (nLeft > 0) {
        // The rest (or words the loop above could not take) in pieces of up
        // to 56 bits, each starting on a byte boundary of the source.
        const uint64_t nWord = LoadStreamWord(source, nByte);
        if (nLeft <= 56) {
            Append(nWord & ((uint64_t{1} << nLeft) - 1), nLeft);
            return;
        }
        Append(nWord & ((uint64_t{1} << 56) - 1), 56);
        nByte += 7;
        nLeft -= 56;
    }
}

}  // namespace relicsmith
