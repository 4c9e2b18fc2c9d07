#include "document/item_document.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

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

// The cap that also reads as "quantity 162" with a phantom attribute: Open
// shows it as armour, offers the other reading before any edit, and a save
// after an edit keeps what the game reads.
TEST_F(ItemDocumentTest, OpeningAnAmbiguousArmourFileNeverDamagesIt) {
    const std::vector<PropertyDef> catalogue =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    const auto row = std::ranges::find_if(catalogue, [](const PropertyDef& def) { return def.szCode == "mana/lvl"; });
    ASSERT_NE(row, catalogue.end());
    AttributeInputs params;
    params.strParams[0] = "11";
    EncodedAttributeList attributes;
    attributes.Append(EncodeAttribute(*row, params).pNode);
    ItemInputs inputs;
    inputs.form.m_strTypeId = "cap";
    inputs.form.m_bDefense = 1;
    inputs.form.m_nDefense = 152;
    inputs.form.m_bDurability = 1;
    inputs.form.m_nMaxDurability = 40;
    inputs.form.m_nDurability = 40;
    inputs.names.nQuality = kQualitySuperior;
    inputs.pAttributes = attributes.Head();
    RuntimeRandom rng;
    const PackResult packed = PackItemRecord(inputs, 971704548, rng);
    const std::string strFile = (m_folder / "cap.vli").string();
    {
        std::ofstream file(strFile, std::ios::binary);
        file.write(reinterpret_cast<const char*>(packed.byRecord.data()), packed.ByteCount());
    }

    const ItemOpening opening = ItemDocument::ReadForOpening(strFile, catalogue);
    ASSERT_FALSE(opening.Error()) << *opening.Error();
    EXPECT_FALSE(opening.Warning());
    m_doc.Open(opening);
    ASSERT_TRUE(m_doc.Layout());
    EXPECT_EQ(m_doc.Layout()->shown, (RecordGates{true, true, false}));
    EXPECT_EQ(m_doc.Layout()->reason, LayoutReason::Type);
    EXPECT_EQ(m_doc.Layout()->others, std::vector<RecordGates>{(RecordGates{false, false, true})});
    EXPECT_EQ(m_doc.Form().m_nDefense, 152);
    EXPECT_EQ(m_doc.Layout()->Description(),
              "Shown with defence and durability, the numbers an item of this type (armour) carries.");

    // The other reading, on request and before any edit, and back.
    ASSERT_TRUE(m_doc.CanSwitchLayout());
    ASSERT_FALSE(m_doc.SwitchLayout({false, false, true}, catalogue));
    EXPECT_EQ(m_doc.Form().m_nQuantity, 162);
    EXPECT_EQ(m_doc.Layout()->reason, LayoutReason::Asked);
    ASSERT_FALSE(m_doc.SwitchLayout({true, true, false}, catalogue));
    EXPECT_EQ(m_doc.Form().m_nDefense, 152);

    // An edit ends the offer; the save keeps defence, durability and the
    // attribute as the game reads them.
    ItemForm form = m_doc.Form();
    form.m_bAddName = 1;
    form.m_strName = "Kept";
    m_doc.SetForm(form);
    EXPECT_FALSE(m_doc.CanSwitchLayout());
    EXPECT_TRUE(m_doc.SwitchLayout({false, false, true}, catalogue));
    ASSERT_TRUE(m_doc.Save(5).bWritten);
    ReadOptions game;
    game.layout = RecordGates{true, true, false};
    const ItemFileRead saved = ReadItemFileAt(strFile, catalogue, game);
    ASSERT_TRUE(saved.Ok()) << *saved.error;
    EXPECT_EQ(saved.item.form.m_strName, "Kept");
    EXPECT_EQ(saved.item.form.m_nDefense, 152);
    EXPECT_EQ(saved.item.form.m_nMaxDurability, 40);
    EXPECT_EQ(saved.item.form.m_nDurability, 40);
    ASSERT_EQ(saved.item.attributes.size(), 1u);
    EXPECT_EQ(saved.item.attributes[0].def->szCode, "mana/lvl");
    EXPECT_EQ(saved.item.attributes[0].params, std::vector<int32_t>{11});
}

}  // namespace
}  // namespace relicsmith
