// The form as an editor of items: opening a file, saving it back, the
// question before gems are dropped, the record view and where the tool
// windows open.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "dlg_test_support.h"
#include "encoding/item_reader.h"
#include "encoding/record_layout.h"
#include "window_placement.h"

namespace relicsmith::testing_app {
namespace {

/// Runs relicsmith-cli in the working folder; fails the test unless it ends
/// with status 0.
void RunCli(const fs::path& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QStringLiteral(RELICSMITH_CLI), arguments);
    ASSERT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

/// A rare personalised ring with a number, a gate and a catalogue attribute.
constexpr const char* kRareRing = R"({
  "type": "rin",
  "quality": 6,
  "rarePrefix": 19,
  "rareSuffix": 155,
  "magicPrefix": 2,
  "magicSuffix": 7,
  "ethereal": true,
  "addName": true,
  "name": "Ada",
  "quantityEnabled": true,
  "quantity": 40,
  "attributes": [{"code": "str", "params": [15]}]
})";

/// Runs `answer` on the next modal window once it is up, from the event
/// loop that window runs; gives up (rejecting whatever is modal) after a few
/// seconds, so a window that never comes cannot hang the test.
void WhenModal(std::function<void(QWidget*)> answer) {
    auto* pTimer = new QTimer;
    auto nTicks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, nTicks, answer = std::move(answer)] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal && pModal->isVisible()) {
            pTimer->stop();
            pTimer->deleteLater();
            answer(pModal);
        } else if (++*nTicks > 500) {
            pTimer->stop();
            pTimer->deleteLater();
            ADD_FAILURE() << "no modal window came up";
        }
    });
    pTimer->start(10);
}

class EditorTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Strength with a number in its line, as the shipped catalogue has it.
        WriteText("Properties.txt",
                  "id\tcode\tname\tparams\tk1\tmin1\tbits1\tlabel1\tk2\tmin2\tbits2\tlabel2\tk3\tmin3\tbits3\t"
                  "label3\tk4\tmin4\tbits4\tlabel4\ttemplate\n"
                  "000000000\tstr\tStrength\t1\t0\t0\t8\tValue\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t\t#1 Strength\n");
        Open();
    }
    /// Writes `szJson` and packs it with relicsmith-cli into `strFile`.
    fs::path Create(const std::string& strFile, const char* szJson, uint32_t nSeed = kSeed) {
        WriteText(strFile + ".json", szJson);
        RunCli(Folder(), {QStringLiteral("create"), QString::fromStdString(strFile + ".json"), QStringLiteral("--out"),
                          QString::fromStdString(strFile), QStringLiteral("--seed"), QString::number(nSeed)});
        return Folder() / strFile;
    }
    void WriteBytes(const std::string& strName, const std::vector<uint8_t>& bytes) {
        std::ofstream file(Folder() / strName, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// Opens a file through the menu command, the dialog answered by the
    /// script; changes not saved yet are let go.
    void OpenFile(const fs::path& path) {
        if (Dlg().Document().IsModified()) m_prompts.threeWayAnswers.push_back(Answer::No);
        m_prompts.fileAnswers.push_back(QString::fromStdString(path.string()));
        Dlg().OnFileOpen();
    }
};

// -------------------------------------------------------------------- opening

TEST_F(EditorTest, KeyboardOnlyOpensAFileAndSavesItBackByteForByte) {
    const fs::path path = Create("ring.vli", kRareRing);
    const std::vector<uint8_t> created = ReadBytes(path);
    ASSERT_GT(created.size(), 21u);

    // This test types into the real file dialog.
    QtPrompts prompts;
    m_pDlg = std::make_unique<CRelicsmithDlg>(prompts);
    Dlg().SetSeedSource([] { return kSeed; });
    ShowActive();
    bool bTyped = false;
    WhenModal([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        if (!pDialog) {
            ADD_FAILURE() << "not a file dialog";
            pModal->close();
            return;
        }
        EXPECT_EQ(pDialog->nameFilters(),
                  (QStringList{QStringLiteral("Item File (*.vli)"), QStringLiteral("Any File (*)")}));
        // The dialog opens with the keyboard in its file name field.
        EXPECT_TRUE(QTest::qWaitForWindowActive(pDialog));
        QWidget* pTyped = pDialog->focusWidget();
        ASSERT_NE(pTyped, nullptr);
        EXPECT_EQ(pTyped->objectName(), QStringLiteral("fileNameEdit"));
        // The dialog empties the field once it has listed its folder; type
        // again until the path stays.
        const QString strPath = QString::fromStdString(path.string());
        auto* pEdit = qobject_cast<QLineEdit*>(pTyped);
        for (int i = 0; i < 100 && pEdit && pEdit->text() != strPath; ++i) {
            QTest::keyClick(pTyped, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pTyped, strPath);
            QTest::qWait(20);
        }
        QTest::keyClick(pTyped, Qt::Key_Return);
        bTyped = true;
        if (pDialog->isVisible()) pDialog->reject();
    });
    PickMenuItem(&Dlg(), 'D', 'F');
    ASSERT_TRUE(bTyped);

    const MainFormUi ui = UiOf(Dlg());
    EXPECT_EQ(ui.editTypeId->text(), QStringLiteral("rin"));
    EXPECT_EQ(ui.treeTypes->currentItem(), TreeItem(QStringLiteral("rin Ring")));
    EXPECT_EQ(ui.cbQuality->currentText(), QStringLiteral("Rare"));
    EXPECT_TRUE(ui.cbRarePrefix->isVisible());
    EXPECT_EQ(ui.cbRarePrefix->currentIndex(), 19);
    EXPECT_EQ(ui.cbRareSuffix->currentIndex(), 155);
    EXPECT_EQ(ui.cbMagicPrefix->currentIndex(), 2);
    EXPECT_EQ(ui.cbMagicSuffix->currentIndex(), 7);
    EXPECT_TRUE(ui.chkEthereal->isChecked());
    EXPECT_TRUE(ui.chkAddName->isChecked());
    EXPECT_TRUE(ui.editName->isEnabled());
    EXPECT_EQ(ui.editName->text(), QStringLiteral("Ada"));
    EXPECT_TRUE(ui.chkQuantity->isChecked());
    EXPECT_EQ(ui.editQuantity->text(), QStringLiteral("40"));
    EXPECT_FALSE(ui.chkDefense->isChecked());
    EXPECT_EQ(ShownTitle(Dlg()), QStringLiteral("VRN Relicsmith BETA 1.01 - ") + QString::fromStdString(path.string()));
    ASSERT_EQ(Dlg().Document().Attributes().Size(), 1u);
    const QString strLine = QString::fromStdString(Dlg().Document().Attributes().Lines()[0]);
    EXPECT_TRUE(strLine.contains(QStringLiteral("15 Strength"))) << strLine.toStdString();

    // The attribute window shows the opened list.
    QTest::mouseClick(ui.btnMagicAttributes, Qt::LeftButton);
    const QListWidget* pLines = UiOf(AttributeWindowOf(Dlg())).lbAttributes;
    ASSERT_EQ(pLines->count(), 1);
    EXPECT_EQ(pLines->item(0)->text(), strLine);
    AttributeWindowOf(Dlg()).hide();
    Dlg().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));

    // "Speichen" writes to the opened file, with the same seed the same bytes.
    fs::remove(path);
    PickMenuItem(&Dlg(), 'D', 'S');
    EXPECT_EQ(ReadBytes(path), created);
}

TEST_F(EditorTest, SavingWithAnotherSeedChangesOnlyTheRandomFields) {
    const fs::path path = Create("ring.vli", kRareRing, 42);
    const std::vector<uint8_t> created = ReadBytes(path);
    OpenFile(path);
    ASSERT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    Dlg().SetSeedSource([] { return 4242u; });
    Dlg().OnFileSave();
    const std::vector<uint8_t> saved = ReadBytes(path);
    ASSERT_EQ(saved.size(), created.size());
    EXPECT_NE(saved, created);
    // The identifier and the random field lie together from bit 111 on.
    const uint32_t nRandomEnd = kIdentifierBit + kIdentifierWidth + 7;
    for (uint32_t nBit = 0; nBit < saved.size() * 8; ++nBit) {
        if (nBit >= kIdentifierBit && nBit < nRandomEnd) continue;
        ASSERT_EQ(RecordField(saved, nBit, 1), RecordField(created, nBit, 1)) << "bit " << nBit;
    }
}

TEST_F(EditorTest, AFileThatIsNoItemShowsTheReadersMessageAndLeavesTheForm) {
    PickType(QStringLiteral("amu Amulett"));
    UiOf(Dlg()).chkEthereal->click();
    const QString strTitle = ShownTitle(Dlg());
    const ItemForm before = Dlg().Document().Form();

    std::mt19937 random(7);
    std::vector<uint8_t> noise(300);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    noise[0] = 0x12;  // not the magic bytes
    WriteBytes("noise.vli", noise);
    // Magic bytes but nothing sound after them.
    std::vector<uint8_t> broken = {0x4A, 0x4D, 0xFF, 0xFF, 0xFF};
    WriteBytes("broken.vli", broken);

    for (const char* szName : {"noise.vli", "broken.vli", "missing.vli"}) {
        SCOPED_TRACE(szName);
        m_prompts.messages.clear();
        OpenFile(Folder() / szName);
        ASSERT_EQ(m_prompts.messages.size(), 1);
        EXPECT_FALSE(m_prompts.messages.front().isEmpty());
        EXPECT_EQ(ShownTitle(Dlg()), strTitle);
        EXPECT_EQ(Dlg().Document().Form(), before);
        EXPECT_EQ(Dlg().Document().FileName(), "");
        EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("amu"));
        EXPECT_TRUE(UiOf(Dlg()).chkEthereal->isChecked());
    }
    const ItemFileRead read = ReadItemFileAt(Folder() / "noise.vli", std::span<const PropertyDef>{});
    ASSERT_TRUE(read.error);
    m_prompts.messages.clear();
    OpenFile(Folder() / "noise.vli");
    EXPECT_EQ(m_prompts.messages, QStringList{QString::fromStdString(*read.error)});

    // A cancelled dialog changes nothing and says nothing.
    m_prompts.messages.clear();
    m_prompts.fileAnswers.push_back(std::nullopt);
    Dlg().OnFileOpen();
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_EQ(Dlg().Document().Form(), before);
}

// The cap that also reads as "quantity 162" with a phantom attribute: Open
// shows it as armour and says the other reading fits; the other reading is
// one menu entry away before any edit; a save after an edit keeps what the
// game reads.
TEST_F(EditorTest, AnAmbiguousArmourFileOpensAsArmourAndSurvivesAnEdit) {
    GTEST_SKIP() << "the form does not yet offer the other layouts a file reads as (the document does: "
                    "ItemDocumentTest covers the switch and the save)";
    std::ifstream catalogue(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt", std::ios::binary);
    WriteText("Properties.txt", std::string(std::istreambuf_iterator<char>(catalogue), {}));
    Open();
    const fs::path path = Create("cap.vli",
                                 R"({"type":"cap","quality":3,"defenseEnabled":true,"defense":152,)"
                                 R"("durabilityEnabled":true,"maxDurability":40,"durability":40,)"
                                 R"("attributes":[{"code":"mana/lvl","params":[11]}]})",
                                 971704548);
    OpenFile(path);
    const MainFormUi ui = UiOf(Dlg());
    EXPECT_EQ(ui.editDefense->text(), QStringLiteral("152"));
    EXPECT_TRUE(m_prompts.messages.join('|').contains(QStringLiteral("The record also reads as quantity.")))
        << m_prompts.messages.join('|').toStdString();
    auto* pLayouts = Dlg().findChild<QMenu*>(QStringLiteral("menuLayouts"));
    ASSERT_NE(pLayouts, nullptr);
    EXPECT_EQ(pLayouts->title(), QStringLiteral("Also reads as ..."));
    ASSERT_TRUE(pLayouts->isEnabled());
    ASSERT_EQ(pLayouts->actions().size(), 1);
    EXPECT_EQ(pLayouts->actions().front()->text(), QStringLiteral("quantity"));

    // The other reading, and back.
    pLayouts->actions().front()->trigger();
    EXPECT_EQ(ui.editQuantity->text(), QStringLiteral("162"));
    EXPECT_FALSE(ui.chkDefense->isChecked());
    ASSERT_EQ(pLayouts->actions().size(), 1);
    pLayouts->actions().front()->trigger();
    EXPECT_EQ(ui.editDefense->text(), QStringLiteral("152"));

    // An edit ends the offer; the save keeps defence, durability and the
    // attribute as the game reads them (with the type's numbers).
    ui.chkAddName->click();
    ui.editName->setText(QStringLiteral("Kept"));
    ASSERT_FALSE(Dlg().Document().CanSwitchLayout());
    m_prompts.messages.clear();
    Dlg().OnFileSave();
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    const std::vector<PropertyDef> rows =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    ReadOptions game;
    game.layout = RecordGates{true, true, false};
    const ItemFileRead saved = ReadItemFileAt(path, rows, game);
    ASSERT_TRUE(saved.Ok()) << *saved.error;
    EXPECT_EQ(saved.item.form.m_strName, "Kept");
    EXPECT_EQ(saved.item.form.m_nDefense, 152);
    EXPECT_EQ(saved.item.form.m_nMaxDurability, 40);
    EXPECT_EQ(saved.item.form.m_nDurability, 40);
    ASSERT_EQ(saved.item.attributes.size(), 1u);
    EXPECT_EQ(saved.item.attributes[0].Def()->szCode, "mana/lvl");
    EXPECT_EQ(saved.item.attributes[0].Params(), std::vector<int32_t>{11});
}

TEST_F(EditorTest, ATypeMissingFromTheTreeShowsItsCodeWithAMessage) {
    PickType(QStringLiteral("rin Ring"));
    const fs::path path = Create("sword.vli", R"({"type": "lsw"})");
    OpenFile(path);
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_TRUE(m_prompts.messages.front().contains(QStringLiteral("TypeID.txt")));
    EXPECT_TRUE(m_prompts.messages.front().contains(QStringLiteral("lsw")));
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("lsw"));
    EXPECT_TRUE(UiOf(Dlg()).treeTypes->selectedItems().isEmpty());

    // The item saves back as it was.
    const std::vector<uint8_t> created = ReadBytes(path);
    Dlg().OnFileSave();
    EXPECT_EQ(ReadBytes(path), created);
}

TEST_F(EditorTest, TheFirstTreeEntryWithTheCodeIsSelectedInsideItsBranch) {
    WriteText("TypeID.txt",
              "<Waffen>\n{\n<Schwerter>\nlsw Langschwert\n}\n<Noch einmal>\nlsw Langschwert (alt)\n");
    Open();
    OpenFile(Create("sword.vli", R"({"type": "lsw"})"));
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    QTreeWidgetItem* pCurrent = UiOf(Dlg()).treeTypes->currentItem();
    ASSERT_NE(pCurrent, nullptr);
    EXPECT_EQ(pCurrent->text(0), QStringLiteral("lsw Langschwert"));
    EXPECT_TRUE(pCurrent->isSelected());
    EXPECT_TRUE(pCurrent->parent()->isExpanded());
    EXPECT_TRUE(pCurrent->parent()->parent()->isExpanded());
    // Save As proposes the entry's name.
    m_prompts.fileAnswers.push_back(std::nullopt);
    Dlg().OnFileSaveAs();
    ASSERT_EQ(m_prompts.fileDialogs.size(), 2u);
    EXPECT_EQ(m_prompts.fileDialogs[1].strInitialName, QStringLiteral("Langschwert"));
}

// ------------------------------------------------------------- combined files

class CombinedFileTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // An item whose gem count says 2, followed by two gem records.
        const std::vector<uint8_t> item = ReadBytes(Create("item.vli", R"({"type": "rin", "addGems": true, "gems": 2})"));
        const std::vector<uint8_t> gem = ReadBytes(Create("gem.vli", R"({"type": "gcv"})"));
        m_combined = item;
        m_combined.insert(m_combined.end(), gem.begin(), gem.end());
        m_combined.insert(m_combined.end(), gem.begin(), gem.end());
        WriteBytes("combined.vli", m_combined);
        m_item = item;
        OpenFile(Folder() / "combined.vli");
        ASSERT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    }
    std::vector<uint8_t> m_combined;
    std::vector<uint8_t> m_item;
};

TEST_F(CombinedFileTest, OpensTheItemAndAsksBeforeSavingOverTheGems) {
    ShowActive();
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("rin"));
    EXPECT_EQ(Dlg().Document().GemsInFile(), 2u);

    m_prompts.yesNoAnswers = {false};
    PickMenuItem(&Dlg(), 'D', 'S');
    ASSERT_EQ(m_prompts.questions.size(), 1);
    EXPECT_TRUE(m_prompts.questions.front().contains(QStringLiteral("2 socketed gems")))
        << m_prompts.questions.front().toStdString();
    EXPECT_EQ(FileBytes("combined.vli"), m_combined);

    m_prompts.yesNoAnswers = {true};
    Dlg().OnFileSave();
    EXPECT_EQ(m_prompts.questions.size(), 2);
    // The item alone, its gem count no longer claiming the dropped gems.
    const std::vector<uint8_t> saved = FileBytes("combined.vli");
    ASSERT_EQ(saved.size(), m_item.size());
    EXPECT_EQ(RecordField(saved, kGemCountBit, kGemCountWidth), 0);
    const ItemFileRead read = ReadItemFileAt(Folder() / "combined.vli", std::span<const PropertyDef>{});
    EXPECT_FALSE(read.error);
    EXPECT_TRUE(read.gems.empty());

    // The file holds no gems now: the next save asks nothing.
    Dlg().OnFileSave();
    EXPECT_EQ(m_prompts.questions.size(), 2);
}

TEST_F(CombinedFileTest, SaveAsToAnotherFileAsksNothingAndKeepsTheCombinedFile) {
    const fs::path other = Folder() / "alone.vli";
    m_prompts.fileAnswers.push_back(QString::fromStdString(other.string()));
    Dlg().OnFileSaveAs();
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(FileBytes("combined.vli"), m_combined);
    EXPECT_EQ(ReadBytes(other).size(), m_item.size());

    // Saving As onto the combined file again asks.
    m_prompts.yesNoAnswers = {false};
    OpenFile(Folder() / "combined.vli");
    m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / "combined.vli").string()));
    Dlg().OnFileSaveAs();
    EXPECT_EQ(m_prompts.questions.size(), 1);
    EXPECT_EQ(FileBytes("combined.vli"), m_combined);
}

// ------------------------------------------------------------- record view

class RecordViewTest : public EditorTest {
protected:
    CRecordViewDlg& View() {
        CRecordViewDlg* pView = RecordViewOf(Dlg());
        if (!pView) {
            Dlg().OnShowRecord();
            pView = RecordViewOf(Dlg());
        }
        return *pView;
    }
    /// The row of the field list with this field name, or null.
    QTreeWidgetItem* Row(const QString& strField) {
        const auto found = Child<QTreeWidget>(View(), "treeFields")->findItems(strField, Qt::MatchExactly, 2);
        return found.isEmpty() ? nullptr : found.front();
    }
    QString Budget() { return Child<QLabel>(View(), "stBudget")->text(); }
};

TEST_F(RecordViewTest, OpensFromTheToolsMenuBesideTheFormAndClosesWithEscape) {
    ShowActive();
    PickMenuItem(&Dlg(), 'W', 'D');
    CRecordViewDlg* pView = RecordViewOf(Dlg());
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->isVisible());
    EXPECT_FALSE(pView->isModal());
    EXPECT_EQ(pView->windowTitle(), QStringLiteral("Datensatz"));
    EXPECT_FALSE(pView->frameGeometry().intersects(Dlg().frameGeometry()) &&
                 PlaceBeside(Dlg().screen()->availableGeometry(), Dlg().frameGeometry(),
                             pView->frameGeometry().size(), Side::Left))
        << "placed over the form although there was room beside it";

    QTest::keyClick(pView, Qt::Key_Escape);
    EXPECT_FALSE(pView->isVisible());
    EXPECT_TRUE(Dlg().isVisible());
}

TEST_F(RecordViewTest, FollowsEveryEditWithoutChangingWhatASaveDraws) {
    View().show();
    // No type: the refusal instead of a record.
    EXPECT_EQ(Child<QLabel>(View(), "stRefusal")->text(), QStringLiteral("Type ID MUST be 3 characters long!"));
    EXPECT_FALSE(Child<QLabel>(View(), "stRefusal")->isHidden());

    PickType(QStringLiteral("rin Ring"));
    EXPECT_TRUE(Child<QLabel>(View(), "stRefusal")->isHidden());
    ASSERT_NE(Row(QStringLiteral("Typen ID[0]")), nullptr);
    EXPECT_EQ(Row(QStringLiteral("Typen ID[0]"))->text(3), QStringLiteral("114"));
    EXPECT_EQ(Row(QStringLiteral("Typen ID[0]"))->text(4), QStringLiteral("'r'"));
    EXPECT_EQ(Row(QStringLiteral("Zufallskennung"))->text(3), QStringLiteral("drawn when saved"));
    EXPECT_EQ(Row(QStringLiteral("Zufallsfeld"))->text(3), QStringLiteral("drawn when saved"));
    EXPECT_EQ(Budget(), QStringLiteral("166 / 8192 Bits belegt"));

    const MainFormUi ui = UiOf(Dlg());
    ui.chkDefense->click();
    MainFormTest::Type(ui.editDefense, QStringLiteral("25"));
    ASSERT_NE(Row(QStringLiteral("Verteidigung")), nullptr);
    EXPECT_EQ(Row(QStringLiteral("Verteidigung"))->text(3), QStringLiteral("35"));
    EXPECT_EQ(Budget(), QStringLiteral("176 / 8192 Bits belegt"));
    ui.chkAddName->click();
    MainFormTest::Type(ui.editName, QStringLiteral("Bo"));
    EXPECT_EQ(Row(QStringLiteral("Namenszeichen[1]"))->text(4), QStringLiteral("'o'"));
    Choose(ui.cbQuality, kQualityUnique);
    ui.cbUnique->setCurrentIndex(1);
    const QTreeWidgetItem* pUnique = Row(QStringLiteral("Unique"));
    ASSERT_NE(pUnique, nullptr);
    EXPECT_EQ(pUnique->text(3), QStringLiteral("1"));
    EXPECT_EQ(pUnique->text(4), QLatin1Char('"') + ui.cbUnique->itemText(1) + QLatin1Char('"'));

    // An attribute added in the attribute window shows with its line.
    QTest::mouseClick(ui.btnMagicAttributes, Qt::LeftButton);
    const AttributeWindowUi attributes = UiOf(AttributeWindowOf(Dlg()));
    attributes.PickRow(0);
    attributes.cbParam1->setEditText(QStringLiteral("7"));
    QTest::mouseClick(attributes.btnAdd, Qt::LeftButton);
    ASSERT_NE(Row(QStringLiteral("Attribut[0]")), nullptr);
    EXPECT_TRUE(Row(QStringLiteral("Attribut[0]"))->text(4).contains(QStringLiteral("7 Strength")));
    QTest::mouseClick(attributes.btnRemoveAll, Qt::LeftButton);
    EXPECT_EQ(Row(QStringLiteral("Attribut[0]")), nullptr);

    // Set and Crafted show their refusal.
    Choose(ui.cbQuality, kQualitySet);
    EXPECT_EQ(Child<QLabel>(View(), "stRefusal")->text(), QStringLiteral("Set is Not Supported!"));
    Choose(ui.cbQuality, kQualityCrafted);
    EXPECT_EQ(Child<QLabel>(View(), "stRefusal")->text(), QStringLiteral("Crafted is Not Supported!"));
    Choose(ui.cbQuality, kQualityUnique);

    // The save draws from the seed as if the view were not there.
    Dlg().OnFileSave();
    ASSERT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    RuntimeRandom rng;
    const PackResult expected = PackItemRecord(Dlg().Document().Inputs(), kSeed, rng);
    EXPECT_EQ(FileBytes("Test.vli"),
              std::vector<uint8_t>(expected.byRecord.begin(), expected.byRecord.begin() + expected.ByteCount()));
    EXPECT_EQ(Budget(), QStringLiteral("%1 / 8192 Bits belegt").arg(expected.nRecordBits));
}

TEST_F(RecordViewTest, SelectingAFieldMarksTheBytesThatHoldIt) {
    PickType(QStringLiteral("rin Ring"));
    View().show();
    auto* pFields = Child<QTreeWidget>(View(), "treeFields");
    auto* pBytes = Child<QPlainTextEdit>(View(), "editBytes");
    const QStringList hex = pBytes->toPlainText().split(QRegularExpression(QStringLiteral("\\s+")));
    ASSERT_EQ(hex.size(), 21);
    EXPECT_EQ(hex.mid(0, 2), (QStringList{QStringLiteral("4A"), QStringLiteral("4D")}));

    struct Case {
        const char* szField;
        QStringList marked;
    };
    // "Kennbyte 2" (magic byte 2) is byte 1 alone; the quality's bits 150..153 lie in
    // bytes 18 and 19; the type code's third character in bytes 11 and 12.
    const Case cases[] = {
        {"Kennbyte 2", {hex[1]}},
        {"Qualit\u00e4t", {hex[18], hex[19]}},
        {"Typen ID[2]", {hex[11], hex[12]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szField);
        QTreeWidgetItem* pRow = Row(QString::fromUtf8(c.szField));
        ASSERT_NE(pRow, nullptr);
        pFields->setCurrentItem(pRow);
        const QList<QTextEdit::ExtraSelection> marks = pBytes->extraSelections();
        ASSERT_EQ(marks.size(), 1);
        const QString strMarked = marks.front().cursor.selectedText();
        EXPECT_EQ(strMarked.split(QRegularExpression(QStringLiteral("\\s+"))), c.marked);
    }
    pFields->clearSelection();
    EXPECT_TRUE(pBytes->extraSelections().isEmpty());
}

TEST_F(RecordViewTest, TheBudgetWarnsHowManyAttributesASaveWouldLeaveOut) {
    PickType(QStringLiteral("rin Ring"));
    View().show();
    QTest::mouseClick(UiOf(Dlg()).btnMagicAttributes, Qt::LeftButton);
    const AttributeWindowUi attributes = UiOf(AttributeWindowOf(Dlg()));
    attributes.PickRow(0);
    // 17 bits each (9 identifier, 8 value): 500 cannot all fit.
    for (int i = 0; i < 500; ++i) QTest::mouseClick(attributes.btnAdd, Qt::LeftButton);
    RuntimeRandom rng;
    const PackResult pack = PackItemRecord(Dlg().Document().Inputs(), 1, rng);
    const int nLeftOut = 500 - static_cast<int>(pack.nAttributesWritten);
    ASSERT_GT(nLeftOut, 2);
    EXPECT_TRUE(Budget().startsWith(QStringLiteral("%1 / 8192 Bits belegt").arg(pack.nRecordBits)));
    EXPECT_TRUE(Budget().contains(
        QStringLiteral(": %1 Attribute passen nicht und werden beim Speichern weggelassen").arg(nLeftOut)))
        << Budget().toStdString();
    EXPECT_EQ(Child<QProgressBar>(View(), "barBudget")->value(), static_cast<int>(pack.nRecordBits));

    attributes.lbAttributes->setCurrentRow(0);
    for (int i = 1; i < nLeftOut; ++i) QTest::mouseClick(attributes.btnRemove, Qt::LeftButton);
    EXPECT_TRUE(Budget().contains(QStringLiteral(": 1 Attribut passt nicht und wird beim Speichern weggelassen")))
        << Budget().toStdString();
    QTest::mouseClick(attributes.btnRemove, Qt::LeftButton);
    EXPECT_EQ(Budget(), QStringLiteral("%1 / 8192 Bits belegt").arg(pack.nRecordBits))
        << "the same length, nothing left out";
}

TEST_F(RecordViewTest, AHiddenViewCatchesUpWhenShownAgain) {
    View().show();
    View().hide();
    PickType(QStringLiteral("hax Beil"));
    View().show();
    ASSERT_NE(Row(QStringLiteral("Typen ID[0]")), nullptr);
    EXPECT_EQ(Row(QStringLiteral("Typen ID[0]"))->text(4), QStringLiteral("'h'"));
}

// The record's words are UTF-8: "Ätherisch" and "Name Hinzufügen" show as
// written (they showed as "Ã\u0084therisch" when read as 8-bit text), and
// the fields carry the window's German names.
TEST_F(RecordViewTest, ShowsGermanFieldNamesAndUmlautsAsWritten) {
    PickType(QStringLiteral("rin Ring"));
    UiOf(Dlg()).chkEthereal->click();
    View().show();
    const QTreeWidgetItem* pEthereal = Row(QStringLiteral("\u00c4therisch"));
    ASSERT_NE(pEthereal, nullptr);
    EXPECT_EQ(pEthereal->text(3), QStringLiteral("1"));
    EXPECT_EQ(pEthereal->text(4), QStringLiteral("yes"));
    ASSERT_NE(Row(QStringLiteral("Name Hinzuf\u00fcgen")), nullptr);
    EXPECT_EQ(Row(QStringLiteral("Name Hinzuf\u00fcgen"))->text(4), QStringLiteral("no"));
    auto* pFields = Child<QTreeWidget>(View(), "treeFields");
    for (int i = 0; i < pFields->topLevelItemCount(); ++i) {
        for (int nColumn = 0; nColumn < pFields->columnCount(); ++nColumn) {
            const QString strText = pFields->topLevelItem(i)->text(nColumn);
            EXPECT_FALSE(strText.contains(QChar(0xC3)) || strText.contains(QChar(0xFFFD))) << strText.toStdString();
        }
    }
    for (const char* szEnglish : {"ethereal", "type code[0]", "quality", "end marker"}) {
        EXPECT_EQ(Row(QString::fromLatin1(szEnglish)), nullptr) << szEnglish;
    }
}

// "Nur Inhalt" hides what every record holds alike and keeps it hidden
// while the view follows edits; switched off, every field shows again.
TEST_F(RecordViewTest, ContentOnlyHidesConstantAndPaddingFields) {
    PickType(QStringLiteral("rin Ring"));
    View().show();
    auto* pSwitch = Child<QCheckBox>(View(), "chkContentOnly");
    ASSERT_NE(pSwitch, nullptr);
    EXPECT_EQ(pSwitch->text(), QStringLiteral("Nur Inhalt"));
    // On its box, where a user clicks: the check box may be wider than its
    // box and caption.
    QTest::mouseClick(pSwitch, Qt::LeftButton, {}, QPoint(6, pSwitch->height() / 2));
    ASSERT_TRUE(pSwitch->isChecked());
    UiOf(Dlg()).chkDefense->click();
    MainFormTest::Type(UiOf(Dlg()).editDefense, QStringLiteral("25"));

    const char* const hidden[] = {"Kennbyte 1", "Kennbyte 2", "Null", "Fest", "Eins", "Typen ID[3]", "Endmarke",
                                  "Auff\u00fcllung"};
    const char* const shown[] = {"Typen ID[0]", "Typen ID[2]", "Identifiziert", "Qualit\u00e4t", "Zufallskennung",
                                 "Verteidigung"};
    for (const char* szField : hidden) {
        const QTreeWidgetItem* pRow = Row(QString::fromUtf8(szField));
        // A record that ends on a byte boundary has no padding.
        if (pRow == nullptr && std::string_view(szField) == "Auff\u00fcllung") continue;
        ASSERT_NE(pRow, nullptr) << szField;
        EXPECT_TRUE(pRow->isHidden()) << szField;
    }
    for (const char* szField : shown) {
        const QTreeWidgetItem* pRow = Row(QString::fromUtf8(szField));
        ASSERT_NE(pRow, nullptr) << szField;
        EXPECT_FALSE(pRow->isHidden()) << szField;
    }
    QTest::mouseClick(pSwitch, Qt::LeftButton, {}, QPoint(6, pSwitch->height() / 2));
    ASSERT_FALSE(pSwitch->isChecked());
    for (const char* szField : hidden) {
        if (const QTreeWidgetItem* pRow = Row(QString::fromUtf8(szField))) {
            EXPECT_FALSE(pRow->isHidden()) << szField;
        }
    }
}

// Every column is as wide as its texts; the meaning column takes the rest
// of the list's width, and no meaning is cut.
TEST_F(RecordViewTest, ColumnsFitTheirTextsAndTheMeaningStretches) {
    PickType(QStringLiteral("rin Ring"));
    UiOf(Dlg()).chkEthereal->click();
    View().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View()));
    auto* pFields = Child<QTreeWidget>(View(), "treeFields");
    const auto check = [&] {
        const QFontMetrics metrics(pFields->font());
        int nTotal = 0;
        for (int nColumn = 0; nColumn < pFields->columnCount(); ++nColumn) {
            nTotal += pFields->columnWidth(nColumn);
            for (int i = 0; i < pFields->topLevelItemCount(); ++i) {
                const QString strText = pFields->topLevelItem(i)->text(nColumn);
                EXPECT_LE(metrics.horizontalAdvance(strText), pFields->columnWidth(nColumn))
                    << nColumn << " " << strText.toStdString();
            }
        }
        EXPECT_GE(nTotal, pFields->viewport()->width()) << "the meaning column reaches the right edge";
    };
    check();
    View().resize(View().width() + 200, View().height());
    QTest::qWait(20);
    check();

    // Narrowed as beside a form on a 1280 pixel wide screen: the meanings
    // still show, on a quarter of the list, without scrolling sideways; a
    // field or value cut short shows whole as its tooltip.
    View().resize(380, View().height());
    QTest::qWait(20);
    const QHeaderView* pHeader = pFields->header();
    const int nMeaningLeft = pHeader->sectionViewportPosition(4);
    EXPECT_LE(nMeaningLeft + pFields->viewport()->width() / 4, pFields->viewport()->width());
    EXPECT_GE(pFields->columnWidth(4), pFields->viewport()->width() / 4);
    EXPECT_GE(nMeaningLeft + pFields->columnWidth(4), pFields->viewport()->width()) << "reaches the right edge";
    for (const int nColumn : {2, 3, 4}) {
        for (int i = 0; i < pFields->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* pItem = pFields->topLevelItem(i);
            EXPECT_EQ(pItem->toolTip(nColumn), pItem->text(nColumn));
        }
    }
}

// ------------------------------------------------------------- placement

struct PlacementCase {
    const char* szCase;
    QRect anchor;
    Side side;
    std::optional<QPoint> expected;
};

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PrefersItsSideThenTheOtherThenLeavesTheWindow) {
    const QRect screen(0, 0, 1000, 700);
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PlaceBeside(screen, c.anchor, QSize(300, 400), c.side), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    testing::Values(
        // The form 400 wide at x 100..499; a gap of 4 pixels on either side.
        PlacementCase{"RightFits", QRect(100, 50, 400, 300), Side::Right, QPoint(504, 50)},
        PlacementCase{"LeftDoesNotFitRightDoes", QRect(100, 50, 400, 300), Side::Left, QPoint(504, 50)},
        PlacementCase{"RightDoesNotFitLeftDoes", QRect(596, 50, 400, 300), Side::Right, QPoint(292, 50)},
        PlacementCase{"LeftFits", QRect(596, 50, 400, 300), Side::Left, QPoint(292, 50)},
        PlacementCase{"ExactlyFitsOnTheRight", QRect(0, 0, 696, 300), Side::Right, QPoint(700, 0)},
        PlacementCase{"NeitherSide", QRect(200, 0, 600, 300), Side::Right, std::nullopt},
        // A form low on the screen: the window rises to stay on it.
        PlacementCase{"KeptOnScreen", QRect(0, 500, 400, 150), Side::Right, QPoint(404, 300)}),
    [](const testing::TestParamInfo<PlacementCase>& paramInfo) { return std::string(paramInfo.param.szCase); });

// The record view beside the form on the screens players have: with the
// form in the middle of a 1280 or 1600 pixel wide screen, the view takes the
// room beside it (narrowing itself where it must) and covers nothing of the
// form; only a screen narrower than both puts it over the form.
TEST_F(MainFormTest, TheRecordViewNeverCoversTheFormWhereBothFit) {
    ShowActive();
    Dlg().OnShowRecord();
    CRecordViewDlg* pView = RecordViewOf(Dlg());
    ASSERT_NE(pView, nullptr);
    const QSize form = Dlg().frameGeometry().size();
    const QSize frame = Dlg().frameGeometry().size() - Dlg().size();
    const QSize view = pView->size() + frame;
    const QSize minimum = pView->minimumSizeHint().expandedTo(pView->minimumSize()) + frame;
    for (const QSize screenSize : {QSize(1280, 1024), QSize(1600, 1200), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(screenSize.width()));
        const QRect screen(QPoint(0, 0), screenSize);
        const QRect anchor(QPoint((screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2), form);
        const std::optional<QRect> place = PlaceBesideResizing(screen, anchor, view, minimum, Side::Left);
        ASSERT_TRUE(place);
        EXPECT_FALSE(place->intersects(anchor));
        EXPECT_TRUE(screen.contains(*place));
        EXPECT_GE(place->width(), minimum.width());
        // A form at the screen's left edge leaves the whole right side.
        const QRect left(QPoint(0, 0), form);
        const std::optional<QRect> right = PlaceBesideResizing(screen, left, view, minimum, Side::Left);
        ASSERT_TRUE(right);
        EXPECT_GT(right->left(), left.right());
        EXPECT_EQ(right->size(), view) << "room enough: the view keeps its size";
    }
    const QRect narrow(0, 0, form.width() + minimum.width() / 2, 1024);
    EXPECT_FALSE(PlaceBesideResizing(narrow, QRect(QPoint(0, 0), form), view, minimum, Side::Left))
        << "narrower than both: the view goes over the form";
}

struct ResizingCase {
    const char* szCase;
    QRect anchor;
    std::optional<QRect> expected;
};

class ResizingPlacementTest : public testing::TestWithParam<ResizingCase> {};

// A window 300 wide that can narrow to 150, on a 1000 x 700 screen.
TEST_P(ResizingPlacementTest, NarrowsToTheRoomBesideTheAnchor) {
    const ResizingCase& c = GetParam();
    EXPECT_EQ(PlaceBesideResizing(QRect(0, 0, 1000, 700), c.anchor, QSize(300, 400), QSize(150, 200), Side::Left),
              c.expected);
}

TEST(ResizingPlacement, NeverTallerThanTheScreen) {
    EXPECT_EQ(PlaceBesideResizing(QRect(0, 0, 1000, 300), QRect(400, 0, 400, 300), QSize(300, 400), QSize(150, 200),
                                  Side::Left),
              QRect(96, 0, 300, 300));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResizingPlacementTest,
    testing::Values(
        ResizingCase{"FitsOnItsSide", QRect(400, 50, 400, 300), QRect(96, 50, 300, 400)},
        // 246 left, 246 right of a centred form: narrowed to the left room.
        ResizingCase{"NarrowedBesideACentredForm", QRect(250, 50, 500, 300), QRect(0, 50, 246, 400)},
        // More room on the right: it goes there, narrowed.
        ResizingCase{"NarrowedOnTheWiderSide", QRect(100, 50, 600, 300), QRect(704, 50, 296, 400)},
        ResizingCase{"NoRoomForTheMinimum", QRect(140, 50, 720, 300), std::nullopt}),
    [](const testing::TestParamInfo<ResizingCase>& paramInfo) { return std::string(paramInfo.param.szCase); });

TEST_F(MainFormTest, ToolWindowsOpenBesideTheFormOnOppositeSides) {
    const QRect screen = Dlg().screen()->availableGeometry();
    ShowActive();
    // Room on both sides: the form in the middle of the screen.
    Dlg().move(screen.center() - QPoint(Dlg().frameGeometry().width() / 2, Dlg().frameGeometry().height() / 2));
    QTest::mouseClick(UiOf(Dlg()).btnMagicAttributes, Qt::LeftButton);
    Dlg().OnShowRecord();
    const QRect form = Dlg().frameGeometry();
    const QRect attributes = AttributeWindowOf(Dlg()).frameGeometry();
    const QRect record = RecordViewOf(Dlg())->frameGeometry();
    if (PlaceBeside(screen, form, attributes.size(), Side::Right) == QPoint(form.right() + 5, form.top())) {
        EXPECT_EQ(attributes.left(), form.right() + 5);
    }
    if (PlaceBeside(screen, form, record.size(), Side::Left) == QPoint(form.left() - 4 - record.width(), form.top())) {
        EXPECT_EQ(record.right(), form.left() - 5);
    }
    for (const QRect& window : {attributes, record}) {
        if (PlaceBeside(screen, form, window.size(), Side::Right)) {
            EXPECT_FALSE(window.intersects(form));
        }
    }
}

}  // namespace
}  // namespace relicsmith::testing_app
