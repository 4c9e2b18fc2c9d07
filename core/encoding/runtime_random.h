#pragma once

#include <cstdint>

namespace relicsmith {

/// The C runtime's pseudo-random generator, reproduced exactly so that a seed
/// gives the same item bytes on every platform: the state advances as
/// state * 214013 + 2531011 (mod 2^32) and each result is bits 16..30 of the
/// new state, 0..32767. A new generator starts as seed 1 leaves it.
class RuntimeRandom {
public:
    void Seed(uint32_t nSeed) { m_nState = nSeed; }
    int Next() {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFFu);
    }
    uint32_t State() const { return m_nState; }

    /// 32 draws, the first ending as bit 31 and the last as bit 0: the
    /// random identifier of an item record.
    uint32_t DrawIdentifier() { return DrawBits(32); }
    /// `nDraws` draws (at most 32) packed the same way.
    uint32_t DrawBits(unsigned nDraws) {
        uint32_t nValue = 0;
        for (unsigned i = 0; i < nDraws; ++i) {
            nValue = (nValue << 1) | (static_cast<uint32_t>(Next()) & 1u);
        }
        return nValue;
    }

private:
    uint32_t m_nState = 1;
};

/// The one generator of the process. Saving an item seeds it; loading an item
/// for socketing continues its sequence without reseeding.
RuntimeRandom& ProcessRandom();

}  // namespace relicsmith
