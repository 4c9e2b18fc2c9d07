// The socketing window driven through its real widgets: the file dialogs are
// answered by the test, the clock and the generator are fixed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "add_gems_dlg.h"
#include "app_test_support.h"
#include "dlg_test_support.h"
#include "bits/bit_stream.h"
#include "encoding/item_record.h"

namespace relicsmith::testing_app {
namespace {

// The clock every window in the fixture reads; a generator seeded with it predicts the identifier
// given to each socketed gem, so gems socketed in one test all get the same identifier.
constexpr uint32_t kClockSeconds = 1'700'000'000;
// The fixture's generator is seeded with this before the window is built, so the first identifier
// drawn, at loading the item, is IdentifierAfterSeed(kSeed).
constexpr uint32_t kSeed = 42;

/// A record-like file: a byte pattern of its own per `nSalt`, with the gem
/// count field holding `nGemCount` when the file reaches it.
std::vector<uint8_t> Record(size_t nSize, uint8_t nSalt, uint32_t nGemCount = 0) {
    // Each byte is i * 7 + nSalt cut to eight bits. With salt 1 that gives 1, 8, 15, …, and byte
    // 37 gives 260, which wraps to 4. Different salts make the files differ byte for byte.
    std::vector<uint8_t> bytes(nSize);
    for (size_t i = 0; i < nSize; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + nSalt);
    // Bits 108 to 110 lie in byte 13, so only files of at least 14 bytes reach the count field.
    // Shorter files keep the bare pattern, and a count of 0 is still written when the field is
    // reached.
    if (nSize >= 14) {
        uint32_t nCursor = 108;
        WriteBits(nGemCount, bytes, nCursor, 3);
    }
    return bytes;
}

/// `bytes` with `nWidth` bits from `nFirst` on set to `nValue`.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, uint32_t nFirst, uint32_t nWidth, uint32_t nValue) {
    // The vector is taken by value, so the caller's bytes stay as they were. The nested calls
    // below stack one patch on another.
    WriteBits(nValue, bytes, nFirst, nWidth);
    return bytes;
}

uint32_t IdentifierAfterSeed(uint32_t nSeed) {
    // A fresh generator, so the result is the first draw after the seed and does not depend on
    // what the fixture's generator has drawn.
    RuntimeRandom random;
    random.Seed(nSeed);
    return random.DrawIdentifier();
}

// A working folder, scripted prompts and a seeded generator, with a window built on a fixed clock.
// Each test starts from a window with nothing loaded.
class AddGemsTest : public WorkFolderTest {
public:
    void SetUp() override {
        WorkFolderTest::SetUp();
        m_random.Seed(kSeed);
        SocketingSeams seams;
        seams.clockSeconds = [] { return kClockSeconds; };
        // The prompts and the generator are fixture members declared before the window, so they
        // outlive it.
        m_pDlg = std::make_unique<CAddGemsDlg>(m_prompts, nullptr, seams, m_random);
    }
    void TearDown() override {
        // The window goes before the working folder is torn down, since it may still refer to
        // files in it.
        m_pDlg.reset();
        WorkFolderTest::TearDown();
    }

    CAddGemsDlg& Dlg() { return *m_pDlg; }

    /// Writes a file into the working folder and returns its full path.
    QString File(const std::string& strName, const std::vector<uint8_t>& bytes) {
        // The bytes travel through a std::string built from the whole range, so zero bytes are
        // kept.
        WriteText(strName, std::string(bytes.begin(), bytes.end()));
        return Path(strName);
    }
    QString Path(const std::string& strName) { return QString::fromStdString((Folder() / strName).string()); }

    /// Presses a button with the next file dialog answered by `strPath`.
    void Press(QPushButton* pButton, const std::optional<QString>& answer = std::nullopt) {
        // Exactly one answer is queued and it is cleared after the click. An answer a refused
        // command never used cannot leak into the next press.
        m_prompts.fileAnswers.push_back(answer);
        QTest::mouseClick(pButton, Qt::LeftButton);
        m_prompts.fileAnswers.clear();
    }
    void OpenItem(const QString& strPath) { Press(UiOf(Dlg()).btnOpenItem, strPath); }
    void AddGem(const QString& strPath) { Press(UiOf(Dlg()).btnAddGem, strPath); }
    // Delete and duplicate act on the current row, which this sets.
    void Select(int nRow) { UiOf(Dlg()).listGems->setCurrentRow(nRow); }

    // The list texts in display order, one per entry.
    QStringList Entries() {
        QStringList entries;
        for (int i = 0; i < UiOf(Dlg()).listGems->count(); ++i) entries.append(UiOf(Dlg()).listGems->item(i)->text());
        return entries;
    }

    ScriptedPrompts m_prompts;
    RuntimeRandom m_random;
    std::unique_ptr<CAddGemsDlg> m_pDlg;
};

TEST_F(AddGemsTest, LoadsAppendsDeletesDuplicatesAndSavesTheCombination) {
    const std::vector<uint8_t> item = Record(100, 1);
    const std::vector<uint8_t> topaz = Record(20, 2);
    const std::vector<uint8_t> ruby = Record(30, 3);
    OpenItem(File("Ring.vli", item));
    AddGem(File("Topaz.vli", topaz));
    AddGem(File("Ruby.gem.vli", ruby));
    // The caption is the item file's name without ".vli". A gem entry is its full file name, a tab
    // and its path in brackets, as the ruby's "Ruby.gem.vli" shows.
    EXPECT_EQ(Dlg().windowTitle(), QStringLiteral("Ring"));
    const QString strRubyEntry = QStringLiteral("Ruby.gem.vli\t(") + Path("Ruby.gem.vli") + QStringLiteral(")");
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Topaz.vli\t(") + Path("Topaz.vli") + QStringLiteral(")"),
                                      strRubyEntry}));

    Select(0);
    // Row 0 is the topaz, so only the ruby is left.
    QTest::mouseClick(UiOf(Dlg()).btnDeleteGem, Qt::LeftButton);
    EXPECT_EQ(Entries(), QStringList{strRubyEntry});
    Select(0);
    // Duplicating the only entry puts a second ruby entry after it.
    QTest::mouseClick(UiOf(Dlg()).btnDuplicateGem, Qt::LeftButton);
    EXPECT_EQ(Entries(), (QStringList{strRubyEntry, strRubyEntry}));

    Press(UiOf(Dlg()).btnSaveItem, Path("Out.vli"));
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();

    // The item with the entry count and the identifier drawn at loading,
    // then the ruby twice: socketed, with the identifier of the clock's second.
    std::vector<uint8_t> expected = Patched(Patched(item, 108, 3, 2), 111, 32, IdentifierAfterSeed(kSeed));
    // Bits 58 to 60 of the ruby are set to 6 and its identifier comes from the clock. Both copies
    // are identical, because the clock is fixed.
    const std::vector<uint8_t> socketedRuby =
        Patched(Patched(ruby, 58, 3, 6), 111, 32, IdentifierAfterSeed(kClockSeconds));
    // Gems follow the item in list order: 100 + 30 + 30 = 160 bytes in all.
    expected.insert(expected.end(), socketedRuby.begin(), socketedRuby.end());
    expected.insert(expected.end(), socketedRuby.begin(), socketedRuby.end());
    EXPECT_EQ(ReadBytes(Folder() / "Out.vli"), expected);

    // The file dialogs asked for what each button reads and writes.
    ASSERT_EQ(m_prompts.fileDialogs.size(), 4u);
    // Four dialogs in all: the item, two gems and the save. Delete and duplicate never ask for a
    // file, so the save is index 3.
    const FileDialogRequest& open = m_prompts.fileDialogs[0];
    EXPECT_EQ(open.strFilter, QStringLiteral("Item File (*.vli *.itm *.item);;Any File (*)"));
    EXPECT_EQ(open.strDefaultExtension, QStringLiteral("vli"));
    EXPECT_TRUE(open.bMustExist);
    EXPECT_EQ(m_prompts.fileDialogs[1].strFilter, QStringLiteral("Gem File (*.vli *.itm *.item);;Any File (*)"));
    const FileDialogRequest& save = m_prompts.fileDialogs[3];
    // The name offered for saving is "Gemmed " followed by the item's caption.
    EXPECT_EQ(save.strInitialName, QStringLiteral("Gemmed Ring"));
    EXPECT_EQ(save.strFilter, QStringLiteral("Item File (*.vli);;Any File (*)"));
    EXPECT_EQ(save.strDefaultExtension, QStringLiteral("vli"));
    EXPECT_TRUE(save.bOverwritePrompt);
}

TEST_F(AddGemsTest, LeadingEntriesStandForGemsInsideTheItem) {
    // An item whose count field holds 2 shows two leading entries before any gem added from a
    // file.
    OpenItem(File("Amulet.vli", Record(100, 1, 2)));
    AddGem(File("Topaz.vli", Record(20, 2)));
    ASSERT_EQ(Entries().size(), 3);
    EXPECT_EQ(Entries()[0], QStringLiteral("Already Inserted Gem (1)"));
    EXPECT_EQ(Entries()[1], QStringLiteral("Already Inserted Gem (2)"));

    Press(UiOf(Dlg()).btnSaveItem, Path("Out.vli"));
    const std::vector<uint8_t> saved = ReadBytes(Folder() / "Out.vli");
    // Leading entries add no bytes: 100 for the item plus 20 for the topaz. The count becomes 2
    // inside plus 1 appended, which is 3.
    ASSERT_EQ(saved.size(), 120u);
    EXPECT_EQ(ReadBits(saved, 108, 3), 3);
}

// One refused command: its test name, how the window is prepared, the command itself and the one
// message it must show.
struct RefusalCase {
    const char* szName;
    /// Brings the window into the state before the refused command.
    std::function<void(AddGemsTest&)> setUp;
    /// The refused command.
    std::function<void(AddGemsTest&)> command;
    const char* szMessage;
};

class GemRefusals : public AddGemsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(GemRefusals, ShowTheMessageAndLeaveTheWindowAsItWas) {
    const RefusalCase& c = GetParam();
    c.setUp(*this);
    // Preparing must itself be silent, so the message compared below comes from the command alone.
    ASSERT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    // A snapshot of what the command must leave alone: the entries, the caption and the model's
    // total size.
    const QStringList entries = Entries();
    const QString strCaption = Dlg().windowTitle();
    const int32_t nTotal = Dlg().Model().TotalSize();

    c.command(*this);
    EXPECT_EQ(m_prompts.messages, QStringList{QString::fromUtf8(c.szMessage)});
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(Dlg().windowTitle(), strCaption);
    EXPECT_EQ(Dlg().Model().TotalSize(), nTotal);
}

void Nothing(AddGemsTest&) {}
// Loads a record of nSize bytes, 100 unless given, whose count field holds nGems.
void ItemWithGems(AddGemsTest& t, uint32_t nGems, size_t nSize = 100) {
    t.OpenItem(t.File("Item.vli", Record(nSize, 1, nGems)));
}
/// Presses a button whose file dialog would answer with a gem; the dialog
/// must not be reached.
void PressWithoutDialog(AddGemsTest& t, QPushButton* pButton) {
    // The gem answer is queued but must stay unused. Press clears it afterwards, and the dialog
    // count must not grow.
    const size_t nDialogs = t.m_prompts.fileDialogs.size();
    t.Press(pButton, t.File("Gem.vli", Record(20, 2)));
    EXPECT_EQ(t.m_prompts.fileDialogs.size(), nDialogs);
}

// In "SaveWithoutItem" a gem is added with no item loaded and no message. In "AddEighthGem" seven
// gems inside fill the limit. In "DuplicateEighthGem" six inside plus one added make seven, and
// row 6 is the added gem. In "GemOverTotal" 1000 + 25 = 1025 is over 1024. In "DuplicateOverTotal"
// 995 + 25 fits but a copy makes 1045. The two missing-file messages differ in capitals, and each
// is checked as written.
INSTANTIATE_TEST_SUITE_P(
    Commands, GemRefusals,
    testing::Values(
        RefusalCase{"SaveWithoutItem", [](AddGemsTest& fx) { fx.AddGem(fx.File("Gem.vli", Record(20, 2))); },
                    [](AddGemsTest& fx) { PressWithoutDialog(fx, UiOf(fx.Dlg()).btnSaveItem); }, "No item is loaded!"},
        RefusalCase{"DeleteWithoutSelection",
                    [](AddGemsTest& fx) {
                        fx.AddGem(fx.File("Gem.vli", Record(20, 2)));
                        UiOf(fx.Dlg()).listGems->clearSelection();
                    },
                    [](AddGemsTest& fx) { QTest::mouseClick(UiOf(fx.Dlg()).btnDeleteGem, Qt::LeftButton); },
                    "Select a gem before delete!"},
        RefusalCase{"DeleteLeadingEntry",
                    [](AddGemsTest& fx) {
                        ItemWithGems(fx, 2);
                        fx.Select(1);
                    },
                    [](AddGemsTest& fx) { QTest::mouseClick(UiOf(fx.Dlg()).btnDeleteGem, Qt::LeftButton); },
                    "You cannot delete this gem!"},
        RefusalCase{"DuplicateWithoutSelection", [](AddGemsTest& fx) { fx.AddGem(fx.File("Gem.vli", Record(20, 2))); },
                    [](AddGemsTest& fx) {
                        UiOf(fx.Dlg()).listGems->clearSelection();
                        QTest::mouseClick(UiOf(fx.Dlg()).btnDuplicateGem, Qt::LeftButton);
                    },
                    "Select a gem before duplicate!"},
        RefusalCase{"AddEighthGem", [](AddGemsTest& fx) { ItemWithGems(fx, 7); },
                    [](AddGemsTest& fx) { PressWithoutDialog(fx, UiOf(fx.Dlg()).btnAddGem); },
                    "No more than 7 gems can be inserted!"},
        RefusalCase{"DuplicateEighthGem",
                    [](AddGemsTest& fx) {
                        ItemWithGems(fx, 6);
                        fx.AddGem(fx.File("Gem.vli", Record(20, 2)));
                        fx.Select(6);
                    },
                    [](AddGemsTest& fx) { QTest::mouseClick(UiOf(fx.Dlg()).btnDuplicateGem, Qt::LeftButton); },
                    "No more than 7 gems can be inserted!"},
        RefusalCase{"ItemOverLimit", [](AddGemsTest& fx) { ItemWithGems(fx, 1); },
                    [](AddGemsTest& fx) { fx.OpenItem(fx.File("Big.vli", Record(1025, 4))); },
                    "File size > 1024!\nCannot open file!"},
        RefusalCase{"ItemMissing", Nothing, [](AddGemsTest& fx) { fx.OpenItem(fx.Path("Missing.vli")); },
                    "Error Opening File!"},
        RefusalCase{"GemMissing", Nothing, [](AddGemsTest& fx) { fx.AddGem(fx.Path("Missing.vli")); },
                    "Error opening file!"},
        RefusalCase{"GemOverTotal", [](AddGemsTest& fx) { ItemWithGems(fx, 0, 1000); },
                    [](AddGemsTest& fx) { fx.AddGem(fx.File("Gem.vli", Record(25, 2))); },
                    "File size > 1024!\nCannot open file!"},
        RefusalCase{"DuplicateOverTotal",
                    [](AddGemsTest& fx) {
                        ItemWithGems(fx, 0, 995);
                        fx.AddGem(fx.File("Gem.vli", Record(25, 2)));
                        fx.Select(0);
                    },
                    [](AddGemsTest& fx) { QTest::mouseClick(UiOf(fx.Dlg()).btnDuplicateGem, Qt::LeftButton); },
                    "Total size > 1024!\nCannot open file!"},
        RefusalCase{"SaveIntoMissingFolder", [](AddGemsTest& fx) { ItemWithGems(fx, 0); },
                    [](AddGemsTest& fx) { fx.Press(UiOf(fx.Dlg()).btnSaveItem, fx.Path("missing/Out.vli")); },
                    "Error creating file!"}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.szName); });

// The window is built here on the test's prompts and an owner widget, without the fixture's seams.
TEST_F(AddGemsTest, EveryOpeningStartsEmptyAndEscapeEndsTheWindow) {
    QWidget owner;
    owner.show();
    CAddGemsDlg dlg(m_prompts, &owner);
    QStringList entriesAtStart;
    QString strCaptionAtStart;

    const QString strItem = File("Ring.vli", Record(100, 1, 1));
    // A zero-delay timer runs inside the event loop that exec starts, so the steps happen while
    // the window is modal.
    QTimer::singleShot(0, &dlg, [&] {
        // The main window is blocked while the socketing window runs.
        EXPECT_EQ(QApplication::activeModalWidget(), &dlg);
        m_prompts.fileAnswers.push_back(strItem);
        dlg.OnOpenItem();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Ring"));
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    // Escape ends the first run, and exec reports it as rejected.
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);

    // The second run only reads the window as it opens, then closes it with the close button.
    QTimer::singleShot(0, &dlg, [&] {
        entriesAtStart.clear();
        for (int i = 0; i < UiOf(dlg).listGems->count(); ++i) entriesAtStart.append(UiOf(dlg).listGems->item(i)->text());
        strCaptionAtStart = dlg.windowTitle();
        QTest::mouseClick(UiOf(dlg).btnClose, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    // The item loaded in the first run is gone. The list is empty, the caption is back to the
    // default and the item size is 0.
    EXPECT_TRUE(entriesAtStart.isEmpty());
    EXPECT_EQ(strCaptionAtStart, QStringLiteral("Gems hinzuf\u00fcgen"));
    EXPECT_EQ(dlg.Model().ItemSize(), 0);
}

TEST_F(AddGemsTest, ButtonsAnswerSpace) {
    Dlg().show();
    Dlg().activateWindow();
    // Key clicks only reach a window that is active, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    UiOf(Dlg()).btnDeleteGem->setFocus();
    // Space clicks the focused button. With nothing selected, the delete refusal is the message
    // shown.
    QTest::keyClick(UiOf(Dlg()).btnDeleteGem, Qt::Key_Space);
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Select a gem before delete!")});
    // No button is the default: only the focused one answers Enter.
    for (QPushButton* pButton : Dlg().findChildren<QPushButton*>()) {
        EXPECT_EQ(pButton->isDefault(), pButton == UiOf(Dlg()).btnDeleteGem) << pButton->text().toStdString();
    }
}

// What a user sees of the window: its caption, every button's caption, the
// note, nothing cut off or overlapping, empty and with an item and gems
// loaded.
TEST_F(AddGemsTest, CaptionsShowWholeAndControlsFitTheWindow) {
    Dlg().show();
    EXPECT_EQ(Dlg().windowTitle(), QStringLiteral("Gems hinzuf\u00fcgen"));
    const std::pair<QAbstractButton*, const char*> captions[] = {
        {UiOf(Dlg()).btnOpenItem, "Item \u00f6ffnen"},  {UiOf(Dlg()).btnAddGem, "Gem hinzuf\u00fcgen"},
        {UiOf(Dlg()).btnDeleteGem, "Gem l\u00f6schen"}, {UiOf(Dlg()).btnSaveItem, "Item speichern"},
        {UiOf(Dlg()).btnClose, "Schliesen"},             {UiOf(Dlg()).btnDuplicateGem, "Gem duplizieren"},
    };
    // Each button's caption is compared whole.
    for (const auto& [pButton, szCaption] : captions) EXPECT_EQ(pButton->text(), QString::fromUtf8(szCaption));
    EXPECT_EQ(UiOf(Dlg()).stNote->text(), QStringLiteral("Versichere dich das dein Item genug Sockel hat!"));
    EXPECT_EQ(UiOf(Dlg()).listGems->selectionMode(), QAbstractItemView::SingleSelection);
    ExpectControlsFitAndDoNotOverlap(Dlg(), "empty");

    // The layout is checked again once entries exist, because the list then holds text.
    OpenItem(File("Ring.vli", Record(100, 1, 1)));
    AddGem(File("Topaz.vli", Record(20, 2)));
    ExpectControlsFitAndDoNotOverlap(Dlg(), "with an item and a gem");
    // The list shows its entries whole, at least the first one's name.
    QListWidget* pList = UiOf(Dlg()).listGems;
    // The first row's top-left corner must lie inside the viewport. The longest fixed entry text
    // must also fit the viewport's width.
    const QRect firstRow = pList->visualItemRect(pList->item(0));
    EXPECT_TRUE(pList->viewport()->rect().contains(firstRow.topLeft()));
    EXPECT_LE(pList->fontMetrics().horizontalAdvance(QStringLiteral("Already Inserted Gem (1)")),
              pList->viewport()->width());
}

// Packs the inputs with a fresh generator and keeps only the first ByteCount bytes of the packed
// buffer, so the file holds exactly one record.
std::vector<uint8_t> PackedItem(const ItemInputs& inputs) {
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 11, rng);
    return {result.byRecord.begin(), result.byRecord.begin() + result.ByteCount()};
}

// Three gems into a two-socket armour: "Item speichern" asks before the file
// dialog; No saves nothing, Yes goes on to the save as before.
TEST_F(AddGemsTest, AsksBeforeSavingMoreGemsThanSockets) {
    // Armour given defence, durability and two sockets, so the window has a socket count to
    // compare the gems against.
    ItemInputs armour;
    armour.form.m_strTypeId = "xhn";
    armour.form.m_bDefense = 1;
    armour.form.m_nDefense = 152;
    armour.form.m_bDurability = 1;
    armour.form.m_nMaxDurability = 40;
    armour.form.m_nDurability = 40;
    armour.form.m_bSocketed = 1;
    armour.form.m_nSockets = 2;
    ItemInputs gem;
    // A gem with only its type set.
    gem.form.m_strTypeId = "gsv";
    const PropertyCatalogue catalogue = PropertyCatalogue::Open("Properties.txt");
    // The window is given the catalogue before the item is opened.
    Dlg().SetCatalogue(&catalogue);
    Dlg().show();
    OpenItem(File("Armour.vli", PackedItem(armour)));
    const QString strGem = File("Gem.vli", PackedItem(gem));
    AddGem(strGem);
    AddGem(strGem);

    // Two gems fill two sockets exactly, so the save goes ahead without a question.
    Press(UiOf(Dlg()).btnSaveItem, Path("Two.vli"));
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << "two gems fill two sockets";
    EXPECT_TRUE(fs::exists(Folder() / "Two.vli"));

    AddGem(strGem);
    // The single queued No refuses the question raised once a third gem is in.
    m_prompts.yesNoAnswers = {false};
    const size_t nDialogs = m_prompts.fileDialogs.size();
    Press(UiOf(Dlg()).btnSaveItem, Path("No.vli"));
    ASSERT_EQ(m_prompts.questions,
              QStringList{QStringLiteral("The item has 2 sockets but holds 3 gems.\nSave all the gems anyway?")});
    EXPECT_EQ(m_prompts.fileDialogs.size(), nDialogs) << "No ends the save before the file dialog";
    EXPECT_FALSE(fs::exists(Folder() / "No.vli"));

    // With Yes, a second question is asked and the save then runs through the file dialog as
    // before.
    m_prompts.yesNoAnswers = {true};
    Press(UiOf(Dlg()).btnSaveItem, Path("Yes.vli"));
    EXPECT_EQ(m_prompts.questions.size(), 2);
    ASSERT_TRUE(fs::exists(Folder() / "Yes.vli"));
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
}

}  // namespace
}  // namespace relicsmith::testing_app
