#pragma once

#include <cstdint>
#include <span>

namespace relicsmith {

// Bit n of a stream is bit (n mod 8) of byte n / 8, bit 0 being the least
// significant bit of a byte; values are stored least significant bit first.
//
// The write cursor belongs to the caller: it names the next bit to write and
// every write advances it by the number of bits written, whether or not they
// landed inside the buffer. Bits that fall outside the buffer are dropped and
// bits read from outside it read as 0, so a caller that miscounts can never
// touch memory it does not own.

/// The bit at `nPos`: 0 or 1.
int ReadBit(std::span<const uint8_t> buffer, uint32_t nPos);

/// `nCount` bits (0 to 32) from `nStart`, the bit at `nStart` as bit 0.
/// With a count of 32 the top bit of the field becomes the sign bit.
/// Counts above 32 read only the first 32 bits.
int ReadBits(std::span<const uint8_t> buffer, uint32_t nStart, uint32_t nCount);

/// Sets (non-zero `byBit`) or clears the bit at the cursor, then advances it.
void WriteBit(uint8_t byBit, std::span<uint8_t> buffer, uint32_t& nCursor);

/// Writes the low `nCount` bits of `nValue` at the cursor, least significant
/// first, and advances the cursor by `nCount`. A count above 32 writes zeros
/// after the value's 32 bits; a count of 0 writes nothing.
void WriteBits(uint32_t nValue, std::span<uint8_t> buffer, uint32_t& nCursor, uint32_t nCount);

/// Copies the first `nBitCount` bits of `source` (in stream order) to the
/// cursor, as if each were written with WriteBit. Source bits beyond the
/// source buffer read as 0.
void CopyBits(std::span<const uint8_t> source, uint32_t nBitCount, std::span<uint8_t> buffer,
              uint32_t& nCursor);

}  // namespace relicsmith
