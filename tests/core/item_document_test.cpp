/*
 * Tests ItemDocument, the editable item model: each test drives the fixture's document through
 * setters, saves, opens, undo and redo while an observer records every DocumentChange it
 * announces, so tests can assert both the resulting state and exactly which notifications were
 * sent. Files go to a fresh temporary folder that TearDown removes. SetRing gives the document a
 * type code so saves are not refused. Later sections cover unsaved-change tracking and the bounded
 * undo history for each kind of edit, file identity through links for the lost-gems count, and
 * in-place line edits.
 */
#include "document/item_document.h"
#include "ambiguous_cap.h"

#include "names/quality_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        // A random suffix keeps separate runs from sharing a folder.
        m_folder = fs::temp_directory_path() / ("relicsmith-document-" + std::to_string(device()));
        fs::create_directories(m_folder);
        // Registered for the fixture's lifetime, so every test can compare m_changes with the
        // notifications it expects.
        m_doc.Observe([this](DocumentChange change) { m_changes.push_back(change); });
    }
    void TearDown() override {
        std::error_code error;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(m_folder, error);
    }

    std::vector<uint8_t> Read(const fs::path& path) const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Sets a three-character type code, then clears the recorded change, so a test sees only the
    // notifications of its own steps.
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
    // Setting an equal form, empty names and clearing an already empty list change nothing and so
    // announce nothing.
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
    // Names are announced as Form: the first two entries come from the ethereal flag and the
    // quality; the null node and the removal with no selection add nothing.
    EXPECT_EQ(m_changes, (std::vector<DocumentChange>{DocumentChange::Form, DocumentChange::Form,
                                                       DocumentChange::Attributes, DocumentChange::Attributes}));
}

TEST_F(ItemDocumentTest, AnObserverMayRemoveItselfWhileItIsCalled) {
    int nCalls = 0;
    ItemDocument::ObserverId nId = 0;
    // nId is captured by reference, so the observer reads the id that Observe returned once it is
    // first called.
    nId = m_doc.Observe([&](DocumentChange) {
        ++nCalls;
        m_doc.Unobserve(nId);
    });
    SetRing();
    m_doc.RemoveAllAttributes();
    ASSERT_TRUE(m_doc.AddAttribute(EncodedAttribute::WithBits(9), "a"));
    // Only SetRing's form change reached the self-removing observer; RemoveAllAttributes on an
    // empty list sends nothing, and the AddAttribute notification, sent after SetRing cleared
    // m_changes, is the one entry the fixture heard.
    EXPECT_EQ(nCalls, 1);
    EXPECT_EQ(m_changes.size(), 1u) << "the other observer still hears";
}

TEST_F(ItemDocumentTest, SaveAsWritesTheRecordKeepsTheClampedFormAndNamesTheFile) {
    ItemForm form;
    form.m_strTypeId = "rin";
    form.m_bQuantity = 1;
    // Out of range on purpose: the save clamps it to 511 and the document keeps the clamped form.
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
    // A save announces the new file name, the clamped form and the history change, in that order.
    EXPECT_EQ(m_changes, (std::vector<DocumentChange>{DocumentChange::FileName, DocumentChange::Form,
                                                       DocumentChange::History}));
    EXPECT_FALSE(m_doc.IsModified());

    RuntimeRandom rng;
    // The written file must equal a record packed from the document's inputs with the same 77 and
    // a fresh RuntimeRandom, byte for byte.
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
    // The refusal comes as a message, and no file name or change is recorded.
    EXPECT_EQ(save.messages, std::vector<std::string>{"Type ID MUST be 3 characters long!"});
    EXPECT_EQ(m_doc.FileName(), "");
    EXPECT_TRUE(m_changes.empty());
}

TEST_F(ItemDocumentTest, AFileThatCannotBeCreatedLeavesNoCurrentFile) {
    SetRing();
    // The missing subfolder makes creation fail: bRetitle is still set, but the file name stays
    // empty.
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
    // Replace loads a whole item as if opened from strCombined, whose 2 gems a save over that file
    // would lose, and announces one Everything.
    m_doc.Replace(form, NameSelections{}, AttributeListModel{}, strCombined, 2);
    EXPECT_EQ(m_changes, std::vector<DocumentChange>{DocumentChange::Everything});
    // Only a save to the opened file loses the gems; another path loses none.
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strCombined), 2u);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strOther), 0u);

    // Saved elsewhere, the document no longer belongs to the combined file.
    ASSERT_TRUE(m_doc.SaveAs(strOther, 1).bWritten);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strCombined), 0u);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strOther), 0u);

    // Saved over it, the gems are gone and a second save asks nothing.
    m_doc.Replace(form, NameSelections{}, AttributeListModel{}, strCombined, 3);
    // Save writes to the current file name, here strCombined, after which the count drops to 0.
    ASSERT_TRUE(m_doc.Save(1).bWritten);
    EXPECT_EQ(m_doc.GemsLostBySavingTo(strCombined), 0u);
}

// The cap that also reads as "quantity 162" with a phantom attribute: Open
// shows it as armour, offers the other reading before any edit, and a save
// after an edit keeps what the game reads.
TEST_F(ItemDocumentTest, OpeningAnAmbiguousArmourFileNeverDamagesIt) {
    // Reads the shipped Properties.txt from the default data folder; the test needs its mana/lvl
    // row.
    const std::vector<PropertyDef> catalogue =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    const auto row =
        std::find_if(catalogue.begin(), catalogue.end(), [](const PropertyDef& def) { return def.szCode == "mana/lvl"; });
    ASSERT_NE(row, catalogue.end());
    AttributeInputs params;
    params.strParams[0] = "11";
    EncodedAttributeList attributes;
    // The single attribute, encoded from the mana/lvl row with parameter 11, is part of the record
    // that reads two ways.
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
    // Packed and written outside the document, so Open meets it as a file the document never
    // saved.
    const PackResult packed = PackItemRecord(inputs, 971704548, rng);
    const std::string strFile = (m_folder / "cap.vli").string();
    {
        std::ofstream file(strFile, std::ios::binary);
        file.write(reinterpret_cast<const char*>(packed.byRecord.data()), packed.ByteCount());
    }

    // ReadForOpening is static and leaves m_doc alone; Open then applies what it read.
    const ItemOpening opening = ItemDocument::ReadForOpening(strFile, catalogue);
    ASSERT_FALSE(opening.Error()) << *opening.Error();
    EXPECT_FALSE(opening.Warning());
    m_doc.Open(opening);
    ASSERT_TRUE(m_doc.Layout());
    // Gates are read as defence, durability, quantity, as the descriptions below spell out: the
    // shown layout has the first two, chosen by type, and the one other reading has only quantity.
    EXPECT_EQ(m_doc.Layout()->shown, (RecordGates{true, true, false}));
    EXPECT_EQ(m_doc.Layout()->reason, LayoutReason::Type);
    EXPECT_EQ(m_doc.Layout()->others, std::vector<RecordGates>{(RecordGates{false, false, true})});
    EXPECT_EQ(m_doc.Form().m_nDefense, 152);
    EXPECT_EQ(m_doc.Layout()->Description(),
              "Shown with defence and durability, the numbers an item of this type (armour) carries.");
    EXPECT_EQ(m_doc.Layout()->OthersText(), "Also reads as quantity.");

    // The other reading, on request and before any edit, and back.
    ASSERT_TRUE(m_doc.CanSwitchLayout());
    // An empty result means the switch was made; after an edit the same call returns a non-empty
    // result and the switch is refused.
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
    ExpectTheGameReadsTheKeptCap(strFile, catalogue);

    // A new item was read from no file.
    m_doc.Reset(NameSelections{});
    // A reset item was read from no file, so there is no layout and nothing to switch.
    EXPECT_FALSE(m_doc.Layout());
    EXPECT_FALSE(m_doc.CanSwitchLayout());
}

TEST_F(ItemDocumentTest, TheOtherLayoutsAreNamedInOneSentence) {
    OpenedLayout layout;
    EXPECT_EQ(layout.OthersText(), "");
    // The readings are joined with ", or as", and an all-false gate reads as "no defence,
    // durability or quantity"; an empty list gives an empty string.
    layout.others = {RecordGates{false, false, true}, RecordGates{true, false, false}, RecordGates{}};
    EXPECT_EQ(layout.OthersText(),
              "Also reads as quantity, or as defence, or as no defence, durability or quantity.");
}

#ifndef _WIN32
// Open takes files only: a FIFO nobody writes would otherwise hold the form
// in open() for good, and a device or a folder is no item either.
TEST_F(ItemDocumentTest, OpenRefusesWhatIsNotAFile) {
    const fs::path fifo = m_folder / "fifo.vli";
    // A named pipe that no one writes to; the test expects Open to refuse it and return rather
    // than wait in open().
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(m_folder / "folder.vli");
    // A link to the pipe must be refused as well, so the check looks at what the link points to.
    fs::create_symlink(fifo, m_folder / "link-to-fifo.vli");
    for (const fs::path& path : {fifo, m_folder / "folder.vli", m_folder / "link-to-fifo.vli", fs::path("/dev/null")}) {
        const std::optional<std::string> error = m_doc.Open(path.string(), std::span<const PropertyDef>{});
        ASSERT_TRUE(error) << path;
        // The message names only the file name, not the whole path, followed by the cannot-open
        // line.
        EXPECT_EQ(*error, path.filename().string() + " is not a file!\nCannot open file!");
    }
    // None of the refusals set a current file.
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
#ifdef _WIN32
    GTEST_SKIP() << "its rows reach the file through symbolic links, which need a privilege on Windows";
#endif
    fs::create_directories(m_folder / "c");
    fs::create_directories(m_folder / "elsewhere");
    const fs::path combined = m_folder / "c" / "combo.vli";
    // Both files must exist so the links can be made and the two same-named files told apart.
    std::ofstream(combined, std::ios::binary) << "JM placeholder";
    std::ofstream(m_folder / "elsewhere" / "combo.vli", std::ios::binary) << "JM another";
    // A directory link, a file link and a hard link give c/combo.vli three more names.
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
        // Replace runs again for each row, so every row starts from the same opened file with 2
        // gems.
        m_doc.Replace(form, NameSelections{}, AttributeListModel{}, combined.string(), 2);
        // Targets are joined to the folder as spelled, so the ".." row is checked unresolved; a
        // path not yet written must not match the opened file.
        EXPECT_EQ(m_doc.GemsLostBySavingTo((m_folder / row.target).string()), row.nGemsLost) << row.szName;
    }
}

// ------------------------------------------------------- unsaved changes, undo

/// One edit of each kind the windows make, each checked by its own fact.
struct EditCase {
    const char* szName;
    void (*edit)(ItemDocument&);
    bool (*shows)(const ItemDocument&);
};

// Each edit runs on a document holding one attribute, so "add" expects two lines, the removals
// none, and "replace" a changed first line.
const EditCase kEdits[] = {
    {"form", [](ItemDocument& doc) { ItemForm form = doc.Form(); form.m_bEthereal = 1; doc.SetForm(form); },
     [](const ItemDocument& doc) { return doc.Form().m_bEthereal == 1; }},
    {"names", [](ItemDocument& doc) { NameSelections names = doc.Names(); names.nMagicPrefix = 7; doc.SetNames(names); },
     [](const ItemDocument& doc) { return doc.Names().nMagicPrefix == 7; }},
    {"add", [](ItemDocument& doc) { doc.AddAttribute(EncodedAttribute::WithBits(12), "new"); },
     [](const ItemDocument& doc) { return doc.Attributes().Size() == 2; }},
    {"remove", [](ItemDocument& doc) { doc.RemoveAttributeAt(0); },
     [](const ItemDocument& doc) { return doc.Attributes().Empty(); }},
    {"remove all", [](ItemDocument& doc) { doc.RemoveAllAttributes(); },
     [](const ItemDocument& doc) { return doc.Attributes().Empty(); }},
    {"replace", [](ItemDocument& doc) { doc.ReplaceAttributeAt(0, EncodedAttribute::WithBits(12), "changed"); },
     [](const ItemDocument& doc) { return doc.Attributes().Lines().front() == "changed"; }},
};

// Runs one EditCase per instance on top of the base fixture's folder and observer.
class DocumentEditTest : public ItemDocumentTest, public testing::WithParamInterface<EditCase> {
protected:
    /// An opened-like item: a ring with one attribute whose bits are 1 0 1.
    void SetUp() override {
        ItemDocumentTest::SetUp();
        ItemForm form;
        form.m_strTypeId = "rin";
        AttributeListModel attributes;
        auto pNode = EncodedAttribute::WithBits(3);
        // Three bits set to 101, so the undo check can spot any bit lost or reordered.
        pNode->pBits[0] = 0b101;
        attributes.Add(std::move(pNode), "+1 Strength");
        // Replace sets the unmodified start: IsModified and CanUndo begin false, and m_changes is
        // cleared so only the edit's notifications count.
        m_doc.Replace(form, NameSelections{}, std::move(attributes), "ring.vli", 0);
        m_changes.clear();
    }
};

TEST_P(DocumentEditTest, MarksUnsavedChangesAndUndoRedoBringsItBackBitForBit) {
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.CanUndo());
    GetParam().edit(m_doc);
    ASSERT_TRUE(GetParam().shows(m_doc));
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.CanUndo());

    // Undo back to the loaded state clears IsModified again, since that state counts as unchanged.
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(GetParam().shows(m_doc));
    // Back at the opened item: nothing unsaved, the attribute's bits intact.
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.Form().m_strTypeId, "rin");
    ASSERT_EQ(m_doc.Attributes().Size(), 1u);
    EXPECT_EQ(m_doc.Attributes().Head()->nBitCount, 3);
    EXPECT_EQ(m_doc.Attributes().Head()->pBits[0], 0b101);
    EXPECT_EQ(m_doc.Attributes().Lines()[0], "+1 Strength");
    EXPECT_FALSE(m_doc.CanUndo());

    // Redo re-applies the one edit; a second Redo finds nothing left.
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_TRUE(GetParam().shows(m_doc));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.Redo());
    // Undo and redo announce Everything rather than the edit's own kind.
    EXPECT_EQ(m_changes.back(), DocumentChange::Everything);
}

// Test names are szName with its spaces removed, such as "removeall", because gtest parameter
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryKind, DocumentEditTest, testing::ValuesIn(kEdits),
                         [](const auto& testInfo) {
                             std::string strName = testInfo.param.szName;
                             std::erase(strName, ' ');
                             return strName;
                         });

TEST_F(ItemDocumentTest, AnEditAfterUndoForgetsTheRedoAndTheHistoryIsBounded) {
    // kUndoDepth + 20 form edits give quantities 1 to kUndoDepth + 20, more steps than the history
    // holds.
    for (int i = 1; i <= static_cast<int>(kUndoDepth) + 20; ++i) {
        ItemForm form = m_doc.Form();
        form.m_nQuantity = i;
        m_doc.SetForm(form);
    }
    int nUndone = 0;
    while (m_doc.Undo()) ++nUndone;
    // From quantity D + 20, where D is kUndoDepth, D steps back end at 20; the states before it
    // were dropped.
    EXPECT_EQ(nUndone, static_cast<int>(kUndoDepth));
    EXPECT_EQ(m_doc.Form().m_nQuantity, 20) << "the oldest steps are the ones dropped";
    // Still not the start: the steps beyond the depth are gone.
    EXPECT_TRUE(m_doc.IsModified());

    ASSERT_TRUE(m_doc.Redo());
    ItemForm form = m_doc.Form();
    form.m_bEthereal = 1;
    // A new edit after a redo drops the redo steps that remain.
    m_doc.SetForm(form);
    EXPECT_FALSE(m_doc.CanRedo());
}

TEST_F(ItemDocumentTest, SavingMarksTheItemSavedAndUndoPastTheSaveMarksItUnsavedAgain) {
    // SetRing is an edit of an unsaved document, so it starts modified.
    SetRing();
    ASSERT_TRUE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.SaveAs((m_folder / "ring.vli").string(), 1).bWritten);
    EXPECT_FALSE(m_doc.IsModified());
    // Undoing past the save leaves the saved state, so the document counts as unsaved again; redo
    // returns to it.
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_FALSE(m_doc.IsModified()) << "the saved state again";

    // A save to the same file with nothing clamped still tells the windows.
    ItemForm form = m_doc.Form();
    form.m_bEthereal = 1;
    m_doc.SetForm(form);
    m_changes.clear();
    ASSERT_TRUE(m_doc.Save(1).bWritten);
    // Nothing is clamped and the file name stays the same, so History is the only notification.
    EXPECT_EQ(m_changes, std::vector<DocumentChange>{DocumentChange::History});
}

TEST_F(ItemDocumentTest, ResetGivesAnEmptyItemWithNothingToUndo) {
    SetRing();
    ASSERT_TRUE(m_doc.AddAttribute(EncodedAttribute::WithBits(9), "a"));
    ASSERT_TRUE(m_doc.SaveAs((m_folder / "ring.vli").string(), 1).bWritten);
    NameSelections start;
    // Reset takes the starting name selections and keeps them as given, while the form returns to
    // its default.
    start.nRareSuffixCount = 3;
    m_doc.Reset(start);
    EXPECT_EQ(m_doc.Form(), ItemForm{});
    EXPECT_EQ(m_doc.Names(), start);
    EXPECT_TRUE(m_doc.Attributes().Empty());
    EXPECT_EQ(m_doc.FileName(), "");
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(m_changes.back(), DocumentChange::Everything);
}

TEST_F(ItemDocumentTest, AWrittenSaveSaysWhatItWroteAndNamesWhatWasLeftOut) {
    SetRing();
    // 300 attributes of 30 bits cannot all fit in 8192 bits.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(m_doc.AddAttribute(EncodedAttribute::WithBits(30), "line " + std::to_string(i)));
    }
    const DocumentSave save = m_doc.SaveAs((m_folder / "full.vli").string(), 1);
    ASSERT_TRUE(save.bWritten);
    ASSERT_FALSE(save.leftOut.empty());
    // The left-out lines end with the last one added, and fewer than all 300 are left out.
    EXPECT_EQ(save.leftOut.back(), "line 299");
    EXPECT_LT(save.leftOut.size(), 300u);
    // The summary gives the file name, its byte count, the bits used of 8192 and the left-out
    // lines separated by "; ".
    const std::string strSummary = SaveSummary(save);
    EXPECT_TRUE(strSummary.starts_with("Saved full.vli: " + std::to_string(Read(m_folder / "full.vli").size()) +
                                       " bytes, " + std::to_string(save.nBits) + " of 8192 bits used. Left out for space: line "))
        << strSummary;
    EXPECT_TRUE(strSummary.ends_with("; line 299."));

    // A failed save gives an empty summary.
    EXPECT_EQ(SaveSummary(m_doc.SaveAs((m_folder / "missing" / "x.vli").string(), 1)), "");
}

TEST(ProposedFileName, NamesOfTheQualityThenTheTypesName) {
    NameSelections names;
    names.nQuality = kQualityRare;
    names.nRarePrefix = 45;
    names.nRareSuffix = 155;
    names.nMagicPrefix = 2;
    names.nMagicSuffix = 1;
    // For the type text "rin Ring", the type part of the proposed name is "Ring"; no selections
    // and no type give an empty name.
    EXPECT_EQ(ProposedFileName(names, "rin Ring"), ProposedNamePart(names) + "Ring");
    EXPECT_EQ(ProposedFileName(NameSelections{}, ""), "");
}

// Editing a line in place: the record packs the attributes in the order
// the list shows, and a selected line reads back as the row and inputs that
// made it.
TEST_F(ItemDocumentTest, LinesAreReplacedAndMovedInPlace) {
    SetRing();
    const std::vector<PropertyDef> rows =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    ASSERT_GE(rows.size(), 3u);
    const auto encode = [&](size_t nRow, const char* szValue) {
        AttributeInputs inputs;
        inputs.strParams[0] = szValue;
        // All three selectors are set to index 0, so each row encodes with fixed choices.
        inputs.skill.nIndex = inputs.skillTab.nIndex = inputs.timeOfDay.nIndex = 0;
        return EncodeAttribute(rows[nRow], inputs);
    };
    const auto add = [&](size_t nRow, const char* szValue) {
        AttributeEncoding encoding = encode(nRow, szValue);
        ASSERT_TRUE(m_doc.AddAttribute(std::move(encoding.pNode), encoding.strLine));
    };
    add(0, "5");
    add(1, "6");
    add(2, "7");
    const std::vector<std::string> before = m_doc.Attributes().Lines();
    m_changes.clear();

    AttributeEncoding changed = encode(0, "9");
    const std::string strChanged = changed.strLine;
    ASSERT_TRUE(m_doc.ReplaceAttributeAt(1, std::move(changed.pNode), changed.strLine));
    EXPECT_EQ(m_doc.Attributes().Lines(), (std::vector<std::string>{before[0], strChanged, before[2]}));
    // Moving index 2 to 0 takes the last line to the front and shifts the others down one.
    ASSERT_TRUE(m_doc.MoveAttribute(2, 0));
    EXPECT_EQ(m_doc.Attributes().Lines(), (std::vector<std::string>{before[2], before[0], strChanged}));
    EXPECT_EQ(m_changes, (std::vector<DocumentChange>{DocumentChange::Attributes, DocumentChange::Attributes}));
    // One Undo reverts only the move; the replacement stays.
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(m_doc.Attributes().Lines(), (std::vector<std::string>{before[0], strChanged, before[2]})) << "undone";
    ASSERT_TRUE(m_doc.Redo());
    m_changes.clear();
    // Index 3 is past the three lines, so both calls are refused.
    EXPECT_FALSE(m_doc.MoveAttribute(3, 0));
    EXPECT_FALSE(m_doc.ReplaceAttributeAt(3, encode(0, "1").pNode, "x"));
    EXPECT_TRUE(m_changes.empty()) << "refused edits are not announced";

    // The record holds them in the list's order: read back, its lines are
    // the list's lines.
    ASSERT_FALSE(m_doc.SaveAs((m_folder / "moved.vli").string(), 1).messages.size());
    // Read back with the same rows, the saved record's attributes give the list's lines in the
    // list's order.
    const ItemFileRead read = ReadItemFileAt(m_folder / "moved.vli", rows);
    ASSERT_TRUE(read.Ok());
    std::vector<std::string> lines;
    for (const ReadAttribute attribute : read.item.attributes) lines.push_back(attribute.Line());
    EXPECT_EQ(lines, m_doc.Attributes().Lines());

    const std::optional<DescribedAttribute> described = m_doc.DescribeAttributeAt(2, rows);
    ASSERT_TRUE(described);
    EXPECT_EQ(described->nRow, 0);
    EXPECT_EQ(described->inputs.strParams[0], "9");
    EXPECT_FALSE(m_doc.DescribeAttributeAt(3, rows));
}

}  // namespace
}  // namespace relicsmith
