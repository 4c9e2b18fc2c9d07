#include "bits/bit_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "bits/bit_stream.h"
#include "encoding/runtime_random.h"

namespace relicsmith {
namespace {

// The word-at-a-time writer against WriteBits/CopyBits at a running cursor:
// random runs of fields and bit copies, of every width and alignment, into
// buffers that end at awkward places. Both must give the same bytes, and the
// writer must not touch anything past its buffer.
TEST(BitWriter, MatchesWriteBitsOnRandomStreams) {
    RuntimeRandom rng;
    rng.Seed(2024);
    for (int nRound = 0; nRound < 300; ++nRound) {
        const size_t nSize = 1 + static_cast<size_t>(rng.Next() % 90);
        // A guard zone after the buffer: the writer gets only the front part.
        std::vector<uint8_t> fast(nSize + 16, 0xA5);
        std::vector<uint8_t> slow(nSize, 0xA5);
        BitWriter writer(std::span<uint8_t>(fast).first(nSize));
        uint32_t nCursor = 0;
        while (nCursor < nSize * 8 + 40) {
            if (rng.Next() % 3 == 0) {
                std::vector<uint8_t> source(static_cast<size_t>(rng.Next() % 24));
                for (auto& byte : source) byte = static_cast<uint8_t>(rng.Next());
                const auto nCount = static_cast<uint32_t>(rng.Next() % (source.size() * 8 + 12));
                writer.PutBits(source, nCount);
                CopyBits(source, nCount, slow, nCursor);
            } else {
                const uint32_t nValue = static_cast<uint32_t>(rng.Next()) << 17 ^ static_cast<uint32_t>(rng.Next());
                const auto nWidth = static_cast<uint32_t>(rng.Next() % 41);
                writer.Put(nValue, nWidth);
                WriteBits(nValue, slow, nCursor, nWidth);
            }
            ASSERT_EQ(writer.Cursor(), nCursor);
        }
        writer.Finish();
        ASSERT_TRUE(std::equal(slow.begin(), slow.end(), fast.begin())) << "round " << nRound;
        for (size_t i = nSize; i < fast.size(); ++i) {
            ASSERT_EQ(fast[i], 0xA5) << "wrote past the buffer in round " << nRound;
        }
    }
}

TEST(BitWriter, FinishKeepsTheBitsBeyondTheStream) {
    std::vector<uint8_t> buffer{0xFF, 0xFF};
    BitWriter writer(buffer);
    writer.Put(0, 11);
    writer.Finish();
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1], 0xF8);
}

}  // namespace
}  // namespace relicsmith
