#include "bits/bit_writer.h"

#include <cstring>

namespace relicsmith::detail {

// A record's attributes are copied through here, a kilobyte at a time: on
// x86-64 Linux builds a version for processors with 256-bit vectors is
// chosen when the program starts, where the processor has them. Sanitizer
// builds keep the one plain version (its choice runs before they start).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_ADDRESS__)
[[gnu::target_clones("avx2", "default")]]
#endif
uint64_t ShiftWords(uint8_t* pOut, const uint8_t* pIn, size_t nWords, uint32_t nShift, uint64_t nCarry) {
    const uint32_t nBack = 64 - nShift;
    uint64_t nFirst;
    std::memcpy(&nFirst, pIn, 8);
    const uint64_t nFirstOut = nCarry | (nFirst << nShift);
    std::memcpy(pOut, &nFirstOut, 8);
    // Each output word takes the end of the source word before it and the
    // start of its own: no word waits for the one before, so the loop runs
    // several words at once.
    for (size_t i = 1; i < nWords; ++i) {
        uint64_t nBefore;
        uint64_t nWord;
        std::memcpy(&nBefore, pIn + 8 * (i - 1), 8);
        std::memcpy(&nWord, pIn + 8 * i, 8);
        const uint64_t nOutWord = (nBefore >> nBack) | (nWord << nShift);
        std::memcpy(pOut + 8 * i, &nOutWord, 8);
    }
    uint64_t nLast;
    std::memcpy(&nLast, pIn + 8 * (nWords - 1), 8);
    return nLast >> nBack;
}

}  // namespace relicsmith::detail
