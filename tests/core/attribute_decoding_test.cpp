#include "attributes/attribute_decoding.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "bits/bit_stream.h"

namespace relicsmith {
namespace {

PropertyDef Row(uint16_t nId, std::initializer_list<PropertyParam> params) {
    PropertyDef def;
    def.nId = nId;
    def.szCode = "row" + std::to_string(nId);
    def.nParams = static_cast<uint8_t>(params.size());
    size_t j = 0;
    for (const PropertyParam& param : params) def.params[j++] = param;
    def.szTemplate = "#1 $2 #3 $4";
    return def;
}

// The default catalogue's rows and rows at the edges of what a row can say.
std::vector<PropertyDef> Rows() {
    std::vector<PropertyDef> rows =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    const std::vector<PropertyDef> edges = {
        Row(400, {{0, 8, kTop - 100, "near the top"}}),            // values past the top are clamped
        Row(401, {{0, 32, 5, "one value"}}),                        // a width of 32 holds one value
        Row(402, {{0, 40, 0, "wide"}, {0, 3, 1, "after"}}),         // bits past 32 are written as 0
        Row(403, {{0, 0, 9, "none"}, {0, 5, -16, "signed"}}),       // a parameter of no bits
        Row(404, {{kKindSkill, 9, 0, "a"}, {kKindSkill, 9, 0, "b"}, {kKindTimeOfDay, 2, 0, "t"}}),  // one selection
        Row(405, {{kKindSkill, 4, 0, "short"}}),                    // many entries share the low bits
        Row(406, {{kKindSkillTab, 5, 3, "tab"}, {0, 7, -32, "n"}}),  // entries below the minimum
        Row(407, {{kKindSkill, 40, 0, "wide"}}),
        Row(408, {{0, 84, 0, "wider"}, {0, 80, -7, "than"}, {0, 60, kTop - 3, "a piece"}}),
        Row(409, {{0, 31, 1, "top"}, {0, 33, -1, "one bit more"}, {0, 255, 0, "widest"}}),
        Row(410, {{0, 100, 0, "wide"}, {0, 12, kTop - 5, "a range in the last bytes"}}),
    };
    rows.insert(rows.end(), edges.begin(), edges.end());
    return rows;
}

// The check without inputs must agree with decoding (which builds the inputs
// and encodes them again) on every pattern: the reader trusts it to say which
// attributes a row explains, and skips it for rows that take every pattern.
TEST(AttributeDecoding, WindowGivesBitsAgreesWithDecoding) {
    const std::vector<PropertyDef> rows = Rows();
    const AttributeIndex index(rows);
    std::mt19937 random(17);
    for (const PropertyDef& def : rows) {
        const auto nWidth = static_cast<uint32_t>(AttributeBitCount(def));
        ASSERT_EQ(index.WidthOf(def.nId), nWidth) << def.szCode;
        size_t nRefused = 0;
        size_t nGiven = 0;
        for (int nPattern = 0; nPattern < 400; ++nPattern) {
            // The attribute at some bit of a buffer whose other bits are
            // random; the index's checks load whole words from the byte it
            // begins in, so most buffers leave room for some of them, some
            // end right after the attribute (a word loaded past the end is
            // a fault the sanitizers and memory checkers report).
            const uint32_t nStart = static_cast<uint32_t>(nPattern) % 19;
            std::vector<uint8_t> buffer((nWidth + nStart + 7) / 8 + (nPattern % 5 == 0 ? 0 : 1 + nPattern % 24));
            for (uint8_t& byte : buffer) byte = static_cast<uint8_t>(random());
            std::vector<uint8_t> aligned((nWidth + 7) / 8);
            for (uint8_t& byte : aligned) byte = static_cast<uint8_t>(nPattern == 0 ? 0 : nPattern == 1 ? 0xFF : random());
            if (nPattern % 3 == 2) {
                // Small values, where list entries and typed ranges lie.
                for (uint32_t nBit = kAttributeIdBits; nBit < nWidth; ++nBit) {
                    if (random() % 4 != 0) aligned[nBit / 8] &= static_cast<uint8_t>(~(1u << (nBit % 8)));
                }
            } else if (nPattern % 3 == 1 && nPattern > 1) {
                // Each value no wider than some random count of bits: wide
                // parameters within their range, and at its edges.
                uint32_t nBit = kAttributeIdBits;
                for (size_t j = 0; j < def.nParams; ++j) {
                    const uint32_t nKept = static_cast<uint32_t>(random() % 2 == 0 ? random() % 4 : random() % 34);
                    for (uint32_t i = nKept; i < def.params[j].nBits; ++i) {
                        aligned[(nBit + i) / 8] &= static_cast<uint8_t>(~(1u << ((nBit + i) % 8)));
                    }
                    nBit += def.params[j].nBits;
                }
            }
            uint32_t nCursor = 0;
            WriteBits(def.nId, aligned, nCursor, kAttributeIdBits);
            if (const uint32_t nRest = nWidth % 8; nRest != 0) aligned.back() &= static_cast<uint8_t>((1u << nRest) - 1);
            nCursor = nStart;
            CopyBits(aligned, nWidth, buffer, nCursor);

            const bool bDecoded = DecodeAttribute(aligned, nWidth, def).has_value();
            EXPECT_EQ(WindowGivesBits(buffer, nStart, def), bDecoded) << def.szCode << " pattern " << nPattern;
            // The index's planned checks, which the reader asks.
            EXPECT_EQ(index.GivesBits(buffer, nStart, def.nId), bDecoded) << def.szCode << " pattern " << nPattern;
            if (!index.MayRefuseBits(def.nId)) {
                EXPECT_TRUE(bDecoded) << def.szCode << " pattern " << nPattern;
            }
            nRefused += bDecoded ? 0 : 1;
            nGiven += bDecoded ? 1 : 0;
        }
        // These edge rows do refuse some patterns, so both answers are tried
        // (a 4-bit skill has an entry for every pattern).
        if (def.nId >= 400 && def.nId != 403 && def.nId != 405) {
            EXPECT_GT(nRefused, 0u) << def.szCode;
        }
        // And every row gives some patterns back, the widest too.
        EXPECT_GT(nGiven, 0u) << def.szCode;
    }
}

// Copies of an index share one table, which outlives the rows it was built
// from.
TEST(AttributeDecoding, IndexKeepsItsRows) {
    AttributeIndex copy;
    EXPECT_EQ(copy.RowOf(0), -1);
    {
        const std::vector<PropertyDef> rows = {Row(7, {{0, 5, 0, "a"}}), Row(7, {{0, 6, 0, "b"}}), Row(9, {})};
        const AttributeIndex index(rows);
        copy = index;
    }
    EXPECT_EQ(copy.RowOf(7), 0);  // the first row with the identifier
    EXPECT_EQ(copy.DefOf(7).szCode, "row7");
    EXPECT_EQ(copy.WidthOf(7), 14u);
    EXPECT_EQ(copy.RowOf(9), 2);
    EXPECT_EQ(copy.WidthOf(9), 9u);
    EXPECT_EQ(copy.WidthOf(8), 0u);
}

}  // namespace
}  // namespace relicsmith
