#include "document/item_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

class ItemDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        m_folder = fs::temp_directory_path() / ("relicsmith-document-" + std::to_string(device()));
        fs::create_directories(m_folder);
        m_doc.Observe([this](DocumentChange change) { m_changes.push_back(change); });
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    std::vector<uint8_t> Read(const fs::path& path) const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void SetRing() {
        ItemForm form;
        form.m_strTypeId = "rin";
        m_doc.SetForm(form);
        m_changes.clear();
    }

    fs::path m_folder;
    ItemDocument m_doc;
    std::vector<DocumentChange> m_changes;
};

TEST_F(ItemDocumentTest, ObserversHearOfChangesOnlyWhenSomethingChanged) {
    ItemForm form;
    m_doc.SetForm(form);
    m_doc.SetNames(NameSelections{});
    m_doc.RemoveAllAttributes();
    EXPECT_TRUE(m_changes.empty());

    form.m_bEthereal = 1;
    m_doc.SetForm(form);
    NameSelections names;
    names.nQuality = kQualityRare;
    m_doc.SetNames(names);
    ASSERT_TRUE(m_doc.AddAttribute(EncodedAttribute::WithBits(9), "+1 Strength"));
    EXPECT_FALSE(m_doc.AddAttribute(nullptr, "nothing"));
    m_doc.RemoveAttributeAt(std::nullopt);
    m_doc.RemoveAttributeAt(0);
    EXPECT_EQ(m_changes, (std::vector<DocumentChange>{DocumentChange::Form, DocumentChange::Form,
                                                       DocumentChange::Attributes, DocumentChange::Attributes}));
}

TEST_F(ItemDocumentTest, AnObserverMayRemoveItselfWhileItIsCalled) {
    int nCalls = 0;
    ItemDocument::ObserverId nId = 0;
    nId = m_doc.Observe([&](DocumentChange) {
        ++nCalls;
        m_doc.Unobserve(nId);
    });
    SetRing();
    m_doc.RemoveAllAttributes();
    ASSERT_TRUE(m_doc.AddAttribute(EncodedAttribute::WithBits(9), "a"));
    EXPECT_EQ(nCalls, 1);
    EXPECT_EQ(m_changes.size(), 1u) << "the other observer still hears";
}

TEST_F(ItemDocumentTest, SaveAsWritesTheRecordKeepsTheClampedFormAndNamesTheFile) {
    ItemForm form;
    form.m_strTypeId = "rin";
    form.m_bQuantity = 1;
    form.m_nQuantity = 5000;
    m_doc.SetForm(form);
    m_changes.clear();

    const std::string strPath = (m_folder / "ring.vli").string();
    const DocumentSave save = m_doc.SaveAs(strPath, 77);
    ASSERT_TRUE(save.bWritten);
    EXPECT_TRUE(save.bRetitle);
    EXPECT_TRUE(save.messages.empty());
    EXPECT_EQ(m_doc.FileName(), strPath);
    EXPECT_EQ(m_doc.Form().m_nQuantity, 511);
    EXPECT_EQ(m_changes, (std::vector<DocumentChange>{DocumentChange::FileName, DocumentChange::Form}));

    RuntimeRandom rng;
    const PackResult expected = PackItemRecord(m_doc.Inputs(), 77, rng);
    const std::vector<uint8_t> bytes = Read(strPath);
    ASSERT_EQ(bytes.size(), expected.ByteCount());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.byRecord.begin()));
    EXPECT_EQ(m_doc.LastRecordBits(), expected.nRecordBits);
}

TEST_F(ItemDocumentTest, ARefusedSaveKeepsFileNameAndForm) {
    // No type code: refused before any file is named.
    const DocumentSave save = m_doc.Save(1);
    EXPECT_FALSE(save.bWritten);
    EXPECT_FALSE(save.bRetitle);
    EXPECT_EQ(save.messages, std::vector<std::string>{"Type ID MUST be 3 characters long!"});
    EXPECT_EQ(m_doc.FileName(), "");
    EXPECT_TRUE(m_changes.empty());
}

TEST_F(ItemDocumentTest, AFileThatCannotBeCreatedLeavesNoCurrentFile) {
    SetRing();
    const DocumentSave save = m_doc.SaveAs((m_folder / "missing" / "ring.vli").string(), 1);
    EXPECT_FALSE(save.bWritten);
    EXPECT_TRUE(save.bRetitle);
    EXPECT_EQ(save.messages, std::vector<std::string>{"Error Creating File!"});
    EXPECT_EQ(m_doc.FileName(), "");
}

TEST_F(ItemDocumentTest, GemsInTheOpenedFileAreLostOnlyBySavingOverThatFile) {
    const std::string strCombined = (m_folder / "combined.vli").string();
    const std::string strOther = (m_folder / "other.vli").string();
    ItemForm form;
    form.m_strTypeId = "rin";
    m_doc.Replace(form, NameSelections{}, AttributeListModel{}, strCombined, 2);
    EXPECT_EQ(m_changes, std::vector<DocumentChange>{DocumentChange::Everything});
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strCombined), 2u);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strOther), 0u);

    // Saved elsewhere, the document no longer belongs to the combined file.
    ASSERT_TRUE(m_doc.SaveAs(strOther, 1).bWritten);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strCombined), 0u);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strOther), 0u);

    // Saved over it, the gems are gone and a second save asks nothing.
    m_doc.Replace(form, NameSelections{}, AttributeListModel{}, strCombined, 3);
    ASSERT_TRUE(m_doc.Save(1).bWritten);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strCombined), 0u);
}

#ifndef _WIN32
// Open takes files only: a FIFO nobody writes would otherwise hold the form
// in open() for good, and a device or a folder is no item either.
TEST_F(ItemDocumentTest, OpenRefusesWhatIsNotAFile) {
    const fs::path fifo = m_folder / "fifo.vli";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(m_folder / "folder.vli");
    fs::create_symlink(fifo, m_folder / "link-to-fifo.vli");
    for (const fs::path& path : {fifo, m_folder / "folder.vli", m_folder / "link-to-fifo.vli", fs::path("/dev/null")}) {
        const std::optional<std::string> error = m_doc.Open(path.string(), std::span<const PropertyDef>{});
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(*error, path.filename().string() + " is not a file!\nCannot open file!");
    }
    EXPECT_EQ(m_doc.FileName(), "");
}
#endif

// "Is this the file I opened?" asked of the same file reached by other names,
// and of a different file with the same name. Comparing the names as text
// let a linked folder, a link to the file and a hard link past the question.
struct SameFileRow {
    const char* szName;
    fs::path target;  // relative to the folder
    uint32_t nGemsLost;
};

TEST_F(ItemDocumentTest, GemsAreCountedForEveryNameOfTheOpenedFile) {
    fs::create_directories(m_folder / "c");
    fs::create_directories(m_folder / "elsewhere");
    const fs::path combined = m_folder / "c" / "combo.vli";
    std::ofstream(combined, std::ios::binary) << "JM placeholder";
    std::ofstream(m_folder / "elsewhere" / "combo.vli", std::ios::binary) << "JM another";
    fs::create_directory_symlink(m_folder / "c", m_folder / "alias");
    fs::create_symlink(combined, m_folder / "link.vli");
    fs::create_hard_link(combined, m_folder / "hard.vli");

    const SameFileRow rows[] = {
        {"the same path", "c/combo.vli", 2},
        {"the same path spelled with ..", "elsewhere/../c/combo.vli", 2},
        {"a linked folder", "alias/combo.vli", 2},
        {"a link to the file", "link.vli", 2},
        {"a hard link", "hard.vli", 2},
        {"a different file with the same name elsewhere", "elsewhere/combo.vli", 0},
        {"a file not yet written", "c/new.vli", 0},
    };
    ItemForm form;
    form.m_strTypeId = "rin";
    for (const SameFileRow& row : rows) {
        m_doc.Replace(form, NameSelections{}, AttributeListModel{}, combined.string(), 2);
        EXPECT_EQ(m_doc.GemsLostBySavingTo((m_folder / row.target).string()), row.nGemsLost) << row.szName;
    }
}

}  // namespace
}  // namespace relicsmith
