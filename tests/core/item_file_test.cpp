/*
 * Tests that saving an item file writes the packed record and replaces any earlier file with no
 * temporary file left behind. They also check that refused or failed saves keep the old bytes. Two
 * smaller groups check the size-limited file reader and the linked list of encoded attributes.
 * Each fixture test gets a fresh temporary folder, and the fixture restores the working folder
 * afterwards. Every save goes through SaveItemFile with a request from RingRequest, and the
 * outcome says whether bytes were written, whether the title changes and which file name the
 * window keeps.
 */
#include "encoding/item_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>
#endif

#include "io/file_reading.h"
#include "temp_folder.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

class FileTest : public testing::Test {
protected:
    // The error_code overload keeps a failed restore from throwing during teardown; the restore is
    // needed because a test below moves into the temporary folder.
    void TearDown() override {
        std::error_code error;
        // Goes back to the folder captured when the fixture was built, so later tests resolve
        // relative paths as before.
        fs::current_path(m_previous, error);
    }

    std::vector<uint8_t> Read(const fs::path& path) const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Write(const fs::path& path, const std::vector<uint8_t>& bytes) const {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The folder holds only the files named: no temporary file is left behind.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        // Sorted so that comparisons do not depend on the order the directory iterator yields
        // entries.
        for (const auto& entry : fs::directory_iterator(m_folder.Path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TempFolder m_folder{"relicsmith-item-file"};
    // Declared after m_folder and initialised at construction, before any test body can change the
    // working folder.
    fs::path m_previous = fs::current_path();
};

// The seed is fixed at 1000 so a second pack with a fresh RuntimeRandom reproduces the same bytes;
// a plain ring packs to 21 bytes in these tests.
SaveRequest RingRequest(std::string strFileName) {
    SaveRequest request;
    request.inputs.form.m_strTypeId = "rin";
    request.strFileName = std::move(strFileName);
    request.nSeed = 1000;
    return request;
}

using ItemFile = FileTest;

TEST_F(ItemFile, SaveWritesThePackedRecordAndNamesItInTheTitle) {
    const fs::path target = m_folder / "ring.vli";
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(RingRequest(target.string()), rng);
    ASSERT_TRUE(outcome.bWritten);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(outcome.strFileName, target.string());
    EXPECT_TRUE(outcome.bRetitle);

    RuntimeRandom again;
    const PackResult expected = PackItemRecord(RingRequest("").inputs, 1000, again);
    const std::vector<uint8_t> bytes = Read(target);
    // Only the first 21 bytes of byRecord are compared, since that is the length the file is
    // expected to hold.
    EXPECT_EQ(bytes, std::vector<uint8_t>(expected.byRecord.begin(), expected.byRecord.begin() + 21));
    EXPECT_EQ(Listing(), std::vector<std::string>{"ring.vli"});
}

// A save notes no spans unless asked to: the file needs only the bytes.
TEST_F(ItemFile, SaveNotesSpansOnlyWhenAsked) {
    RuntimeRandom rng;
    SaveRequest request = RingRequest((m_folder / "ring.vli").string());
    const SaveOutcome plain = SaveItemFile(request, rng);
    ASSERT_TRUE(plain.bWritten && plain.record);
    EXPECT_TRUE(plain.record->spans.empty());
    request.spans = SpanRecording::Record;
    const SaveOutcome shown = SaveItemFile(request, rng);
    ASSERT_TRUE(shown.bWritten && shown.record);
    EXPECT_FALSE(shown.record->spans.empty());
    // Recording spans must not change the packed bytes.
    EXPECT_EQ(shown.record->byRecord, plain.record->byRecord);
}

TEST_F(ItemFile, EmptyNameSavesTestVliInTheWorkingFolder) {
    // Relative default name "Test.vli" lands here; TearDown moves back.
    fs::current_path(m_folder.Path());
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(RingRequest(""), rng);
    ASSERT_TRUE(outcome.bWritten);
    EXPECT_EQ(outcome.strFileName, "Test.vli");
    EXPECT_TRUE(outcome.bRetitle);
    EXPECT_EQ(Read(m_folder / "Test.vli").size(), 21u);
}

TEST_F(ItemFile, SecondSaveReplacesTheFile) {
    const fs::path target = m_folder / "ring.vli";
    // 300 bytes, longer than the new record, so a size of 21 proves the old content was replaced
    // rather than overwritten in place.
    Write(target, std::vector<uint8_t>(300, 0xEE));
    RuntimeRandom rng;
    ASSERT_TRUE(SaveItemFile(RingRequest(target.string()), rng).bWritten);
    EXPECT_EQ(Read(target).size(), 21u);
}

struct RefusedCase {
    const char* szName;
    std::string strTypeId;
    int32_t nQuality;
    std::string strMessage;
};

// Runs the refusal test once per RefusedCase, with the fixture's folder and helpers.
class RefusedSave : public FileTest, public testing::WithParamInterface<RefusedCase> {};

// A refused save leaves an existing file exactly as it was, and the window
// keeps its title and file name.
TEST_P(RefusedSave, LeavesTheExistingFileUntouched) {
    const fs::path target = m_folder / "old.vli";
    const std::vector<uint8_t> old(50, 0x5A);
    Write(target, old);
    SaveRequest request = RingRequest(target.string());
    // Only the type code and quality differ from a valid ring, so each refusal has a single cause.
    request.inputs.form.m_strTypeId = GetParam().strTypeId;
    request.inputs.names.nQuality = GetParam().nQuality;
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(request, rng);
    EXPECT_FALSE(outcome.bWritten);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{GetParam().strMessage});
    EXPECT_FALSE(outcome.bRetitle);
    EXPECT_EQ(outcome.strFileName, target.string());
    // The old 50 bytes must be unchanged byte for byte.
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Listing(), std::vector<std::string>{"old.vli"});
}

// The lambda makes each case's szName the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSave,
    testing::Values(RefusedCase{"TypeCodeEmpty", "", kQualityNormal, "Type ID MUST be 3 characters long!"},
                    RefusedCase{"TypeCodeLong", "rins", kQualityNormal, "Type ID MUST be 3 characters long!"},
                    RefusedCase{"Set", "rin", kQualitySet, "Set is Not Supported!"},
                    RefusedCase{"Crafted", "rin", kQualityCrafted, "Crafted is Not Supported!"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.szName); });

TEST_F(ItemFile, TypeCodeRefusalKeepsAnEmptyFileName) {
    SaveRequest request = RingRequest("");
    // "ab" is two characters, so the type-code check refuses before any default name is chosen.
    request.inputs.form.m_strTypeId = "ab";
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(request, rng);
    EXPECT_EQ(outcome.strFileName, "") << "the default name is only taken once the type code passed";
}

struct UncreatableCase {
    const char* szName;
    fs::path (*pTarget)(const fs::path& folder);
};

class UncreatableSave : public FileTest, public testing::WithParamInterface<UncreatableCase> {};

TEST_P(UncreatableSave, ReportsAndForgetsTheFileName) {
    // Sets up a subfolder and a regular file for the cases below to collide with.
    fs::create_directories(m_folder / "sub");
    std::ofstream(m_folder / "plain") << "x";
    const fs::path target = GetParam().pTarget(m_folder.Path());
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(RingRequest(target.string()), rng);
    EXPECT_FALSE(outcome.bWritten);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"Error Creating File!"});
    // A failure to create clears the kept name and asks for a retitle, unlike a refusal, which
    // keeps both.
    EXPECT_EQ(outcome.strFileName, "");
    EXPECT_TRUE(outcome.bRetitle);
    // Nothing new may appear beside the two entries made in setup.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"plain", "sub"}));
    EXPECT_TRUE(fs::is_empty(m_folder / "sub"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncreatableSave,
    testing::Values(UncreatableCase{"MissingFolder", [](const fs::path& f) { return f / "missing" / "a.vli"; }},
                    UncreatableCase{"TargetIsAFolder", [](const fs::path& f) { return f / "sub"; }},
                    UncreatableCase{"ParentIsAFile", [](const fs::path& f) { return f / "plain" / "a.vli"; }}),
    [](const testing::TestParamInfo<UncreatableCase>& param) { return std::string(param.param.szName); });

TEST_F(ItemFile, AttributeMessageStillWritesTheRecordThatFits) {
    EncodedAttributeList list;
    // A 9000-bit attribute cannot fit. The save still writes the 21-byte record without it and
    // reports TooManyAttributesMessage.
    list.Append(EncodedAttribute::WithBits(9000));
    SaveRequest request = RingRequest((m_folder / "full.vli").string());
    request.inputs.pAttributes = list.Head();
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(request, rng);
    ASSERT_TRUE(outcome.bWritten);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{TooManyAttributesMessage()});
    EXPECT_EQ(Read(m_folder / "full.vli").size(), 21u);
}

TEST_F(ItemFile, SeedComesFromTheClockWhenNotGiven) {
    SaveRequest request = RingRequest((m_folder / "clock.vli").string());
    request.nSeed.reset();
    RuntimeRandom rng;
    // The seed is taken somewhere between these two clock readings, so the loop below tries each
    // seed in that closed range.
    const uint32_t nBefore = ClockSeed();
    const SaveOutcome outcome = SaveItemFile(request, rng);
    const uint32_t nAfter = ClockSeed();
    ASSERT_TRUE(outcome.bWritten);
    bool bMatched = false;
    for (uint32_t nSeed = nBefore; nSeed <= nAfter; ++nSeed) {
        RuntimeRandom again;
        const PackResult expected = PackItemRecord(request.inputs, nSeed, again);
        // At least one candidate seed must reproduce the written bytes.
        bMatched = bMatched || std::equal(expected.byRecord.begin(), expected.byRecord.begin() + 21,
                                          outcome.record->byRecord.begin());
    }
    EXPECT_TRUE(bMatched);
}

#ifdef __linux__
// A write that fails half-way (here: the file size limit) must leave the old
// file as it was and no temporary file behind.
TEST_F(ItemFile, FailedWriteKeepsTheOldFile) {
    const fs::path target = m_folder / "old.vli";
    const std::vector<uint8_t> old(10, 0x11);
    Write(target, old);

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // With SIGXFSZ ignored, exceeding the size limit makes the write fail with an error instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // A 16-byte limit is above the 10-byte old file but below a record holding an 800-bit
    // attribute, so the write stops part-way.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EncodedAttributeList list;
    list.Append(EncodedAttribute::WithBits(800));
    SaveRequest request = RingRequest(target.string());
    request.inputs.pAttributes = list.Head();
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(request, rng);
    // Limit and handler are restored before the expectations, so a failing check cannot leave them
    // in force for later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(outcome.bWritten);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"Error Writing File!"});
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Listing(), std::vector<std::string>{"old.vli"});
}
#endif

TEST_F(ItemFile, ReadFileLimitedHonoursTheLimit) {
    Write(m_folder / "a", std::vector<uint8_t>(1024, 1));
    Write(m_folder / "b", std::vector<uint8_t>(1025, 1));
    // The limit is inclusive. With a limit of 1024, a 1024-byte file is read whole, while a
    // 1025-byte file is flagged bTooLarge.
    const auto a = ReadFileLimited(m_folder / "a", 1024);
    const auto b = ReadFileLimited(m_folder / "b", 1024);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->bytes.size(), 1024u);
    EXPECT_FALSE(a->bTooLarge);
    EXPECT_TRUE(b->bTooLarge);
    // A missing path and a folder both give an empty result, not a bTooLarge reading.
    EXPECT_FALSE(ReadFileLimited(m_folder / "none", 1024));
    EXPECT_FALSE(ReadFileLimited(m_folder.Path(), 1024)) << "a folder is not a file";
}

TEST(EncodedAttributeList, KeepsOrderAndRemovesByPosition) {
    EncodedAttributeList list;
    for (int32_t n : {3, 5, 7}) list.Append(EncodedAttribute::WithBits(n));
    EXPECT_EQ(list.Size(), 3u);
    std::vector<int32_t> bitCounts;
    for (const EncodedAttribute* pNode = list.Head(); pNode; pNode = pNode->pNext.get()) {
        bitCounts.push_back(pNode->nBitCount);
    }
    EXPECT_EQ(bitCounts, (std::vector<int32_t>{3, 5, 7}));
    // A 3-bit attribute's bits fit in one element of pBits.
    EXPECT_EQ(list.Head()->pBits.size(), 1u);
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.Head()->nBitCount, 5);
    // After the first removal only two nodes remain, so position 5 is out of range and RemoveAt
    // reports false.
    EXPECT_FALSE(list.RemoveAt(5));
    EXPECT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(list.Size(), 1u);
    // Removing the last node must clear the new tail's link.
    EXPECT_EQ(list.Head()->pNext, nullptr);
}

TEST(EncodedAttributeList, LongListIsFreedWithoutDeepRecursion) {
    EncodedAttributeList list;
    // A chain built by hand and handed over at once.
    auto pHead = EncodedAttribute::WithBits(1);
    EncodedAttribute* pTail = pHead.get();
    // 200001 nodes: freeing them by nested unique_ptr destructors would recurse once per node, so
    // Clear must release the chain iteratively.
    for (int i = 0; i < 200000; ++i) {
        pTail->pNext = EncodedAttribute::WithBits(1);
        pTail = pTail->pNext.get();
    }
    // Appending a head hands over its whole chain, so the list is not empty afterwards.
    list.Append(std::move(pHead));
    EXPECT_FALSE(list.Empty());
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace relicsmith
