#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace relicsmith {

namespace detail {

// Jump-ahead coefficients: after k steps the state is
// kJumpMul[k] * state + kJumpAdd[k] (mod 2^32), so the states of a run of
// draws can be computed side by side instead of one after another.
struct JumpTable {
    std::array<uint32_t, 33> nMul{};
    std::array<uint32_t, 33> nAdd{};
};

constexpr JumpTable MakeJumpTable() {
    JumpTable table;
    table.nMul[0] = 1;
    table.nAdd[0] = 0;
    for (std::size_t k = 1; k < table.nMul.size(); ++k) {
        table.nMul[k] = table.nMul[k - 1] * 214013u;
        table.nAdd[k] = table.nAdd[k - 1] * 214013u + 2531011u;
    }
    return table;
}

inline constexpr JumpTable kJump = MakeJumpTable();

}  // namespace detail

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

    /// 32 draws, the first ending as bit 31 and the last as bit 0: the
    /// random identifier of an item record.
    uint32_t DrawIdentifier() { return DrawBits(32); }
    /// `nDraws` draws (at most 32) packed the same way: the lowest bit of
    /// each result, the first draw ending highest.
    uint32_t DrawBits(unsigned nDraws) {
        if (nDraws >= 32) return DrawRun<32>();
        // Each draw's bit goes straight to its place, so the draws do not
        // wait for one another.
        uint32_t nValue = 0;
        for (unsigned k = 1; k <= nDraws; ++k) {
            const uint32_t nState = detail::kJump.nMul[k] * m_nState + detail::kJump.nAdd[k];
            nValue |= ((nState >> 16) & 1u) << (nDraws - k);
        }
        m_nState = detail::kJump.nMul[nDraws] * m_nState + detail::kJump.nAdd[nDraws];
        return nValue;
    }

private:
    // The same for a count known when compiling (the identifier's 32):
    // unrolled, each draw's coefficients and shift become constants.
    template <unsigned kDraws>
    uint32_t DrawRun() {
        uint32_t nValue = 0;
#if defined(__GNUC__)
#pragma GCC unroll 32
#endif
        for (unsigned k = 1; k <= kDraws; ++k) {
            const uint32_t nState = detail::kJump.nMul[k] * m_nState + detail::kJump.nAdd[k];
            nValue |= ((nState >> 16) & 1u) << (kDraws - k);
        }
        m_nState = detail::kJump.nMul[kDraws] * m_nState + detail::kJump.nAdd[kDraws];
        return nValue;
    }

    uint32_t m_nState = 1;
};

/// The one generator of the process. Saving an item seeds it; loading an item
/// for socketing continues its sequence without reseeding.
RuntimeRandom& ProcessRandom();

}  // namespace relicsmith
