// The form as an editor of items: opening a file, saving it back, the
// question before gems are dropped, the record view and where the tool
// windows open.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "dlg_test_support.h"
#include "ambiguous_cap.h"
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
    bool bAnswered = false;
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
        // A ring carries no quantity in the game, so Open asks before it
        // shows this one; Y answers.
        WhenModal([&](QWidget* pQuestion) {
            auto* pBox = qobject_cast<QMessageBox*>(pQuestion);
            if (!pBox) {
                ADD_FAILURE() << "not a question";
                pQuestion->close();
                return;
            }
            EXPECT_TRUE(pBox->text().contains(QStringLiteral("do not fit this record"))) << pBox->text().toStdString();
            QTest::keyClick(pBox, Qt::Key_Y);
            bAnswered = true;
        });
        QTest::keyClick(pTyped, Qt::Key_Return);
        bTyped = true;
        if (pDialog->isVisible()) pDialog->reject();
    });
    PickMenuItem(&Dlg(), 'D', 'F');
    ASSERT_TRUE(bTyped);
    for (int i = 0; i < 300 && !bAnswered; ++i) QTest::qWait(10);
    ASSERT_TRUE(bAnswered);

    const MainFormUi ui = UiOf(Dlg());
    EXPECT_EQ(ui.editTypeId->text(), QStringLiteral("rin"));
    EXPECT_EQ(ui.treeTypes->currentIndex(), TreeItem(QStringLiteral("rin Ring")));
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

/// Picks the entry `strText` of the popup menu `pButton` drops down, with the
/// keyboard, as a user would after clicking the button.
void PickFromButtonMenu(QToolButton* pButton, const QString& strText) {
    bool bPicked = false;
    auto* pTimer = new QTimer;
    auto nTicks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, nTicks, strText, &bPicked] {
        QMenu* pMenu = OpenMenu();
        if (!pMenu && ++*nTicks < 500) return;
        pTimer->stop();
        pTimer->deleteLater();
        if (!pMenu) return;
        for (int i = 0; i < 10 && (!pMenu->activeAction() || pMenu->activeAction()->text() != strText); ++i) {
            QTest::keyClick(pMenu, Qt::Key_Down);
        }
        if (pMenu->activeAction() && pMenu->activeAction()->text() == strText) {
            QTest::keyClick(pMenu, Qt::Key_Return);
            bPicked = true;
        } else {
            pMenu->close();
        }
    });
    pTimer->start(10);
    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_TRUE(bPicked) << "no entry " << strText.toStdString();
}

// The cap that also reads as "quantity 162" with a phantom attribute: Open
// shows it as armour and says the other reading fits; the other reading is
// one menu entry away before any edit; a save after an edit keeps what the
// game reads.
TEST_F(EditorTest, AnAmbiguousArmourFileOpensAsArmourAndSurvivesAnEdit) {
    for (const char* szCatalogue : {"Properties.txt", "TypeID.txt"}) {
        std::ifstream catalogue(std::string(RELICSMITH_DEFAULT_DATA_DIR "/") + szCatalogue, std::ios::binary);
        WriteText(szCatalogue, std::string(std::istreambuf_iterator<char>(catalogue), {}));
    }
    Open();
    ShowActive();
    const fs::path path = Create("cap.vli",
                                 R"({"type":"cap","quality":3,"defenseEnabled":true,"defense":152,)"
                                 R"("durabilityEnabled":true,"maxDurability":40,"durability":40,)"
                                 R"("attributes":[{"code":"mana/lvl","params":[11]}]})",
                                 971704548);
    const MainFormUi ui = UiOf(Dlg());
    auto* pNotice = Child<QWidget>(Dlg(), "wndLayoutNotice");
    auto* pNoticeText = Child<QLabel>(Dlg(), "stLayoutNotice");
    auto* pButton = Child<QToolButton>(Dlg(), "btnOtherLayouts");
    auto* pLayouts = Child<QMenu>(Dlg(), "menuLayouts");
    ASSERT_TRUE(pNotice && pNoticeText && pButton && pLayouts);
    // A new item was read from no file: nothing to say, nothing to switch.
    EXPECT_FALSE(pNotice->isVisible());
    EXPECT_FALSE(pLayouts->isEnabled());

    OpenFile(path);
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << m_prompts.questions.join('|').toStdString();
    EXPECT_TRUE(ui.chkDefense->isChecked());
    EXPECT_EQ(ui.editDefense->text(), QStringLiteral("152"));
    EXPECT_EQ(ui.editMaxDurability->text(), QStringLiteral("40"));
    EXPECT_FALSE(ui.chkQuantity->isChecked());
    ASSERT_TRUE(pNotice->isVisible());
    EXPECT_EQ(pNoticeText->text(), QStringLiteral("Shown with defence and durability, the numbers an item of this "
                                                  "type (armour) carries. Also reads as quantity."));
    // Every word of the notice is on screen, above the form's controls.
    EXPECT_LE(pNoticeText->heightForWidth(pNoticeText->width()), pNoticeText->height());
    EXPECT_LE(pNotice->geometry().bottom(), Child<QWidget>(Dlg(), "client")->geometry().top());
    EXPECT_EQ(pLayouts->title(), QStringLiteral("Also &reads as ..."));
    EXPECT_EQ(pButton->text(), QStringLiteral("Also reads as ..."));
    EXPECT_EQ(pButton->menu(), pLayouts);
    ASSERT_TRUE(pLayouts->isEnabled());
    ASSERT_EQ(pLayouts->actions().size(), 1);
    EXPECT_EQ(pLayouts->actions().front()->text(), QStringLiteral("quantity"));
    if (const char* szFolder = std::getenv("RELICSMITH_RENDER_DIR")) {
        const QString strPath = QDir(QString::fromLocal8Bit(szFolder)).filePath(QStringLiteral("layout_notice.png"));
        EXPECT_TRUE(Dlg().grab().toImage().save(strPath)) << strPath.toStdString();
    }

    // The other reading from the notice's button, and back from the menu
    // bar.
    PickFromButtonMenu(pButton, QStringLiteral("quantity"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ui.chkQuantity->isChecked());
    EXPECT_EQ(ui.editQuantity->text(), QStringLiteral("162"));
    EXPECT_FALSE(ui.chkDefense->isChecked());
    EXPECT_EQ(pNoticeText->text(), QStringLiteral("Shown with quantity, as chosen. Also reads as defence and durability."));
    EXPECT_FALSE(Dlg().isWindowModified());
    ASSERT_EQ(pLayouts->actions().size(), 1);
    EXPECT_EQ(pLayouts->actions().front()->text(), QStringLiteral("defence and durability"));
    // The popup hands the keyboard back to the form.
    Dlg().activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != &Dlg(); ++i) QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), &Dlg());
    PickMenuItem(&Dlg(), 'D', 'R');
    QMenu* pSubmenu = OpenMenu();
    ASSERT_EQ(pSubmenu, pLayouts);
    QTest::keyClick(pSubmenu, Qt::Key_Down);
    QTest::keyClick(pSubmenu, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ui.chkDefense->isChecked());
    EXPECT_EQ(ui.editDefense->text(), QStringLiteral("152"));
    EXPECT_EQ(ui.editDurability->text(), QStringLiteral("40"));
    EXPECT_FALSE(ui.chkQuantity->isChecked());

    // An edit ends the offer; the save keeps defence, durability and the
    // attribute as the game reads them (with the type's numbers).
    ui.chkAddName->click();
    QTest::keyClicks(ui.editName, QStringLiteral("Kept"));
    EXPECT_FALSE(pLayouts->isEnabled());
    EXPECT_FALSE(pButton->isEnabled());
    EXPECT_TRUE(pNoticeText->text().endsWith(QStringLiteral("To read it another way, open the file again.")));
    m_prompts.messages.clear();
    PickMenuItem(&Dlg(), 'D', 'S');
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    const std::vector<PropertyDef> rows =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    ExpectTheGameReadsTheKeptCap(path, rows);

    // A new item has no reading to speak of.
    QTest::keyClick(&Dlg(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(pNotice->isVisible());
    EXPECT_FALSE(pLayouts->isEnabled());
}

// A reading that may be wrong is put as a question before the item is
// shown, and No keeps the item the form had: bits no row of Properties.txt
// explains (a cut-off file, or another catalogue), or numbers the item's
// type does not carry.
TEST_F(EditorTest, AReadingThatMayBeWrongIsShownOnlyWhenTheUserAgrees) {
    struct Case {
        int nStrength;        // the ring's attribute, whose row the catalogue then lacks
        const char* szWarning;  // the question's first line after the file name
        size_t nAttributes;   // lines the form then shows
    };
    const Case cases[] = {
        {0,
         "17 bits from bit 157 are not explained by Properties.txt: the file may be cut off, or made with another "
         "catalogue.",
         1},
        // These bits also read completely as durability and quantity.
        {15,
         "The numbers of type \"rin\" (no numbers: no defence, durability or quantity) do not fit this record: the "
         "game reads it otherwise, or the file is cut off.",
         0},
    };
    const std::string strHeader =
        "id\tcode\tname\tparams\tk1\tmin1\tbits1\tlabel1\tk2\tmin2\tbits2\tlabel2\tk3\tmin3\tbits3\tlabel3\tk4\tmin4\t"
        "bits4\tlabel4\ttemplate\n";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.nStrength);
        WriteText("Properties.txt", strHeader + "000000000\tstr\tStrength\t1\t0\t0\t8\tValue\t0\t0\t0\t\t0\t0\t0\t\t0\t"
                                                "0\t0\t\t#1 Strength\n");
        const std::string strJson =
            R"({"type": "rin", "attributes": [{"code": "str", "params": [)" + std::to_string(test.nStrength) + "]}]}";
        const fs::path path = Create("ring.vli", strJson.c_str());
        // The catalogue no longer knows the ring's attribute. The form reads
        // Properties.txt once, when it starts: it is started again.
        WriteText("Properties.txt", strHeader + "000000001\tdex\tDexterity\t1\t0\t0\t8\tValue\t0\t0\t0\t\t0\t0\t0\t\t0\t"
                                                "0\t0\t\t#1 Dexterity\n");
        Open();
        PickType(QStringLiteral("amu Amulett"));
        const ItemForm before = Dlg().Document().Form();
        const QString strTitle = ShownTitle(Dlg());

        m_prompts.questions.clear();
        m_prompts.yesNoAnswers = {false};
        OpenFile(path);
        EXPECT_EQ(m_prompts.questions,
                  QStringList{QStringLiteral("ring.vli:\n%1\n\nOpen the item anyway?").arg(QString::fromUtf8(test.szWarning))});
        EXPECT_EQ(Dlg().Document().Form(), before);
        EXPECT_EQ(Dlg().Document().FileName(), "");
        EXPECT_EQ(ShownTitle(Dlg()), strTitle);
        EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("amu"));

        // Yes shows it; saved again, the file keeps every bit.
        m_prompts.questions.clear();
        m_prompts.yesNoAnswers = {true};
        OpenFile(path);
        EXPECT_EQ(m_prompts.questions.size(), 1);
        EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("rin"));
        EXPECT_EQ(Dlg().Document().FileName(), path.string());
        EXPECT_EQ(Dlg().Document().Attributes().Size(), test.nAttributes);
        const std::vector<uint8_t> opened = ReadBytes(path);
        Dlg().OnFileSave();
        EXPECT_EQ(ReadBytes(path), opened);
    }
}

TEST_F(EditorTest, ATypeMissingFromTheTreeShowsItsCodeWithAMessage) {
    PickType(QStringLiteral("rin Ring"));
    const fs::path path = Create("sword.vli", R"({"type": "lsw"})");
    OpenFile(path);
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_TRUE(m_prompts.messages.front().contains(QStringLiteral("TypeID.txt")));
    EXPECT_TRUE(m_prompts.messages.front().contains(QStringLiteral("lsw")));
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("lsw"));
    EXPECT_FALSE(UiOf(Dlg()).treeTypes->selectionModel()->hasSelection());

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
    const TypeTreeWidget* pTree = UiOf(Dlg()).treeTypes;
    const QModelIndex current = pTree->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data().toString(), QStringLiteral("lsw Langschwert"));
    EXPECT_TRUE(pTree->selectionModel()->isSelected(current));
    EXPECT_TRUE(pTree->isExpanded(current.parent()));
    EXPECT_TRUE(pTree->isExpanded(current.parent().parent()));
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

/// What a record view shows: why there is no record, or each row's texts
/// and whether it is hidden, and the bytes.
struct ShownRecord {
    QString strRefusal;
    std::vector<QStringList> rows;
    std::vector<bool> hidden;
    QString strBytes;
    bool operator==(const ShownRecord&) const = default;
};

void PrintTo(const ShownRecord& shown, std::ostream* pOut) {
    *pOut << shown.strRefusal.toStdString() << "\n";
    for (size_t i = 0; i < shown.rows.size(); ++i) {
        *pOut << (shown.hidden[i] ? "(hidden) " : "") << shown.rows[i].join(QLatin1Char('|')).toStdString() << "\n";
    }
    *pOut << shown.strBytes.toStdString();
}

ShownRecord ShownBy(CRecordViewDlg& view) {
    ShownRecord shown;
    if (const auto* pRefusal = view.findChild<QLabel*>(QStringLiteral("stRefusal")); pRefusal->isVisible()) {
        shown.strRefusal = pRefusal->text();
        return shown;
    }
    auto* pFields = view.findChild<QTreeWidget*>(QStringLiteral("treeFields"));
    for (int i = 0; i < pFields->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = pFields->topLevelItem(i);
        QStringList texts;
        for (int nColumn = 0; nColumn < pFields->columnCount(); ++nColumn) texts.append(pItem->text(nColumn));
        texts.append(pItem->toolTip(4));
        shown.rows.push_back(texts);
        shown.hidden.push_back(pItem->isHidden());
    }
    shown.strBytes = view.findChild<QPlainTextEdit*>(QStringLiteral("editBytes"))->toPlainText();
    return shown;
}

/// The first text of the list wider than its column, or empty.
QString CutText(CRecordViewDlg& view) {
    auto* pFields = view.findChild<QTreeWidget*>(QStringLiteral("treeFields"));
    const QFontMetrics metrics(pFields->font());
    for (int i = 0; i < pFields->topLevelItemCount(); ++i) {
        for (int nColumn = 0; nColumn < pFields->columnCount(); ++nColumn) {
            const QString strText = pFields->topLevelItem(i)->text(nColumn);
            if (metrics.horizontalAdvance(strText) > pFields->columnWidth(nColumn)) return strText;
        }
    }
    return {};
}

// The view follows an edit by setting only what changed: fields that came
// or went in the middle (a letter of the name), at the end (attributes), the
// padding, a refusal and back. After every edit it shows what a view opened
// afresh on the item shows, and no text is cut by its column.
TEST(RecordViewEdits, ShowWhatAViewOpenedAfreshShows) {
    ItemDocument document;
    CRecordViewDlg view(document);
    view.show();
    auto* pContentOnly = view.findChild<QCheckBox*>(QStringLiteral("chkContentOnly"));
    const auto attributes = [&](int nCount, const std::string& strLine) {
        for (int i = 0; i < nCount; ++i) {
            auto pNode = EncodedAttribute::WithBits(17);
            uint32_t nCursor = 0;
            WriteBits(static_cast<uint32_t>(i + 1), pNode->pBits, nCursor, 9);
            document.AddAttribute(std::move(pNode), strLine + " " + std::to_string(i));
        }
    };
    const auto form = [&](auto change) {
        ItemForm edited = document.Form();
        change(edited);
        document.SetForm(edited);
    };
    struct Step {
        const char* szEdit;
        std::function<void()> edit;
    };
    const Step steps[] = {
        {"a ring", [&] { form([](ItemForm& f) { f.m_strTypeId = "rin"; }); }},
        {"a personal name",
         [&] {
             form([](ItemForm& f) {
                 f.m_bAddName = 1;
                 f.m_strName = "Bo";
             });
         }},
        {"attributes", [&] { attributes(12, "+3 to Strength"); }},
        {"a letter more", [&] { form([](ItemForm& f) { f.m_strName = "Bod"; }); }},
        {"two letters more", [&] { form([](ItemForm& f) { f.m_strName = "Bodolf"; }); }},
        {"a letter less", [&] { form([](ItemForm& f) { f.m_strName = "Bodol"; }); }},
        {"a wider value and a longer meaning",
         [&] {
             form([](ItemForm& f) {
                 f.m_bDefense = 1;
                 f.m_nDefense = 1000;
             });
             attributes(3, "+1000 to every resistance of the wearer, and more, for as long as it is worn");
         }},
        {"the name off", [&] { form([](ItemForm& f) { f.m_bAddName = 0; }); }},
        {"an attribute out of the middle", [&] { document.RemoveAttributeAt(5); }},
        {"content only", [&] { pContentOnly->setChecked(true); }},
        {"ethereal", [&] { form([](ItemForm& f) { f.m_bEthereal = 1; }); }},
        {"rare",
         [&] {
             NameSelections names = document.Names();
             names.nQuality = kQualityRare;
             names.nRarePrefix = 3;
             names.nRareSuffix = 4;
             document.SetNames(names);
         }},
        {"no type", [&] { form([](ItemForm& f) { f.m_strTypeId.clear(); }); }},
        {"a ring again", [&] { form([](ItemForm& f) { f.m_strTypeId = "rin"; }); }},
        {"every attribute out", [&] { document.RemoveAllAttributes(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szEdit);
        step.edit();
        QApplication::processEvents();
        CRecordViewDlg fresh(document);
        fresh.findChild<QCheckBox*>(QStringLiteral("chkContentOnly"))->setChecked(pContentOnly->isChecked());
        fresh.show();
        const ShownRecord shown = ShownBy(view);
        EXPECT_EQ(shown, ShownBy(fresh));
        EXPECT_TRUE(!shown.rows.empty() || !shown.strRefusal.isEmpty());
        EXPECT_EQ(CutText(view), QString());
    }
}

// Typing does not make the list jump: a column a text widened keeps its
// width when the text goes again (the sideways scroll bar does not come and
// go with every letter), until another item is put in place.
TEST(RecordViewEdits, ColumnsWidenAtOnceAndNarrowOnlyForAnotherItem) {
    ItemDocument document;
    ItemForm form;
    form.m_strTypeId = "rin";
    document.SetForm(form);
    CRecordViewDlg view(document);
    view.show();
    auto* pFields = view.findChild<QTreeWidget*>(QStringLiteral("treeFields"));
    const auto widths = [&] {
        std::vector<int> shown;
        for (int nColumn = 0; nColumn < pFields->columnCount(); ++nColumn) {
            shown.push_back(pFields->columnWidth(nColumn));
        }
        return shown;
    };
    const std::vector<int> narrow = widths();

    form.m_bDefense = 1;
    form.m_nDefense = 1000;
    document.SetForm(form);
    document.AddAttribute(EncodedAttribute::WithBits(17),
                          "+1000 to every resistance of the wearer, and more, for as long as it is worn");
    const std::vector<int> wide = widths();
    EXPECT_GT(wide[4], narrow[4]) << "the meaning column did not widen for the long line";
    EXPECT_EQ(CutText(view), QString());

    document.RemoveAllAttributes();
    form.m_bDefense = 0;
    document.SetForm(form);
    EXPECT_EQ(widths(), wide) << "the list jumped back";

    document.Reset(document.Names());
    document.SetForm(form);
    EXPECT_EQ(widths(), narrow) << "another item keeps the widths of the last";
}

// Rows that move keep their place in the user's eye: the selected field
// stays selected when a letter of the name moves it, with its bytes marked,
// and the bytes stay where they were scrolled to.
TEST(RecordViewEdits, TheSelectedFieldAndTheScrolledBytesStayWhenRowsMove) {
    ItemDocument document;
    ItemForm form;
    form.m_strTypeId = "rin";
    form.m_bAddName = 1;
    form.m_strName = "Bo";
    form.m_bDefense = 1;
    form.m_nDefense = 25;
    document.SetForm(form);
    for (int i = 0; i < 60; ++i) document.AddAttribute(EncodedAttribute::WithBits(40), "+1 to Something");
    CRecordViewDlg view(document);
    view.show();
    auto* pFields = view.findChild<QTreeWidget*>(QStringLiteral("treeFields"));
    auto* pBytes = view.findChild<QPlainTextEdit*>(QStringLiteral("editBytes"));
    const auto found = pFields->findItems(QStringLiteral("Verteidigung"), Qt::MatchExactly, 2);
    ASSERT_EQ(found.size(), 1);
    pFields->setCurrentItem(found.front());
    const QString strBitBefore = found.front()->text(0);
    QScrollBar* pScroll = pBytes->verticalScrollBar();
    ASSERT_GT(pScroll->maximum(), 0) << "the bytes need more room than the view gives them";
    pScroll->setValue(pScroll->maximum());

    form.m_strName = "Bodo";
    document.SetForm(form);
    const QList<QTreeWidgetItem*> selected = pFields->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front()->text(2), QStringLiteral("Verteidigung"));
    EXPECT_EQ(selected.front()->text(0).toInt(), strBitBefore.toInt() + 14) << "two letters of 7 bits";
    const QList<QTextEdit::ExtraSelection> marks = pBytes->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    const ByteRange range = BytesOfField(selected.front()->text(0).toUInt(), selected.front()->text(1).toUInt());
    EXPECT_EQ(marks.front().cursor.selectionStart(), static_cast<int>(range.nFirst) * 3);

    pFields->clearSelection();
    pScroll->setValue(pScroll->maximum());
    form.m_bEthereal = 1;
    document.SetForm(form);
    EXPECT_EQ(pScroll->value(), pScroll->maximum()) << "the bytes went back to the top";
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
