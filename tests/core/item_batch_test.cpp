/*
 * Checks the batch helpers: the per-line seed derivation, splitting batch text into numbered
 * non-blank lines, and validating and expanding file-name templates with the {line}, {type} and
 * {name} placeholders.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "description/item_batch.h"

namespace relicsmith {
namespace {

// The derivation the README and --help give, computed independently in 64
// bits.
TEST(BatchItemSeed, IsTheDocumentedDerivation) {
    const struct {
        uint32_t nBatch;
        uint64_t nLine;
    } kCases[] = {{0, 1}, {7, 3}, {42, 1000}, {0xFFFFFFFFu, 2}, {123456789, 99999}};
    for (const auto& c : kCases) {
        const uint64_t nExpected = (uint64_t{c.nBatch} + c.nLine * 2654435761ULL) % 4294967296ULL;
        EXPECT_EQ(BatchItemSeed(c.nBatch, c.nLine), nExpected) << c.nBatch << " line " << c.nLine;
    }
}

// No two lines of a batch share a seed, and a neighbouring batch seed does
// not give the same seeds one line along (as N + L would).
TEST(BatchItemSeed, LinesAndNeighbouringBatchesDiffer) {
    std::set<uint32_t> seeds;
    // The multiplier 2654435761 is odd, so multiplying by it modulo 2^32 is one-to-one and the
    // 100000 seeds must all differ.
    for (uint64_t nLine = 1; nLine <= 100000; ++nLine) seeds.insert(BatchItemSeed(5, nLine));
    EXPECT_EQ(seeds.size(), 100000u);
    size_t nShared = 0;
    // With a plain sum, batch 6 line L would equal batch 5 line L + 1, so any of these lookups
    // would hit.
    for (uint64_t nLine = 1; nLine <= 1000; ++nLine) nShared += seeds.count(BatchItemSeed(6, nLine));
    EXPECT_EQ(nShared, 0u);
}

TEST(SplitBatchLines, SkipsBlankLinesButCountsThem) {
    const std::vector<BatchLine> lines = SplitBatchLines("{\"a\":1}\r\n\n  \t\r\n{\"b\":2}\n{\"c\":3}");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].nLine, 1u);
    EXPECT_EQ(lines[0].text, "{\"a\":1}");
    EXPECT_EQ(lines[1].nLine, 4u);
    EXPECT_EQ(lines[1].text, "{\"b\":2}");
    EXPECT_EQ(lines[2].nLine, 5u);
    EXPECT_EQ(lines[2].text, "{\"c\":3}");
    EXPECT_TRUE(SplitBatchLines("").empty());
    EXPECT_TRUE(SplitBatchLines("\n\n").empty());
}

TEST(NameTemplate, RefusesWhatCannotNameOneFileEach) {
    // {{ and }} are literal braces, so {{line}} holds no placeholder while {{{line}}} holds one; a
    // template without a placeholder would give every line the same file.
    const struct {
        const char* szTemplate;
        const char* szInError;  // nullptr: accepted
    } kCases[] = {
        {"{line}-{type}-{name}.vli", nullptr},
        {"item {{{line}}}.vli", nullptr},
        {"{name}", nullptr},
        {"same.vli", "no placeholder"},
        {"{{line}}.vli", "no placeholder"},
        {"{lines}.vli", "unknown placeholder {lines}"},
        {"{line.vli", "unknown placeholder {line.vli"},
        {"{line}}.vli", "lone }"},
        {"sub/{line}.vli", "not a path"},
        {"..\\{line}.vli", "not a path"},
    };
    for (const auto& c : kCases) {
        const std::string strError = NameTemplateError(c.szTemplate);
        if (c.szInError == nullptr) {
            EXPECT_EQ(strError, "") << c.szTemplate;
        } else {
            EXPECT_NE(strError.find(c.szInError), std::string::npos) << c.szTemplate << ": " << strError;
        }
    }
}

TEST(NameTemplate, FillsPlaceholdersWithTextsFitForAFileName) {
    BatchNameFields fields;
    fields.nLine = 7;
    // {line} is padded with zeros to nLineDigits, so 7 becomes 0007, while the longer 12345 below
    // is kept whole.
    fields.nLineDigits = 4;
    fields.strType = "r/n";
    // The expected text shows the quote, colon, slashes, wildcards, angle brackets, pipe, the
    // escape byte and each of the two bytes of é replaced by one underscore each, while the
    // apostrophe and spaces stay.
    fields.strName = "Gull's \"Ring\": A/B\\C*?<>|\x1b\xc3\xa9";
    const struct {
        const char* szTemplate;
        const char* szExpected;
    } kCases[] = {
        {"{line}-{type}-{name}.vli", "0007-r_n-Gull's _Ring__ A_B_C________.vli"},
        {"{{{line}}}", "{0007}"},
        {"{type}{type}", "r_nr_n"},
    };
    for (const auto& c : kCases) EXPECT_EQ(ExpandNameTemplate(c.szTemplate, fields), c.szExpected) << c.szTemplate;

    fields.nLine = 12345;
    EXPECT_EQ(ExpandNameTemplate("{line}", fields), "12345");
    // A name of ".." becomes "__", so it cannot name the parent folder.
    fields.strName = "..";
    EXPECT_EQ(ExpandNameTemplate("{name}", fields), "__");
    EXPECT_TRUE(NameTemplateUsesName("x{name}"));
    // An escaped {{name}} is literal text and doesn't count as using the name.
    EXPECT_FALSE(NameTemplateUsesName("{{name}}{line}"));
}

}  // namespace
}  // namespace relicsmith
