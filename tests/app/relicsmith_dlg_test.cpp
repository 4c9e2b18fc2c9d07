// The item form driven through its real widgets, offscreen; message boxes and
// file dialogs are answered by ScriptedPrompts.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <set>
#include <string>

#include "endless_fifo.h"
#include "dlg_test_support.h"
#include "encoding/item_file.h"
#include "encoding/item_record.h"

namespace relicsmith::testing_app {
namespace {

const QString kTitlePrefix = QStringLiteral("VRN Relicsmith BETA 1.01 - ");

QString Caption() { return QString::fromLatin1(kMainCaption); }

// ---------------------------------------------------------------- start state

using StartStateTest = MainFormTest;

TEST_F(StartStateTest, FormShowsItsDefaults) {
    CRelicsmithDlg& dlg = Dlg();
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dlg.windowTitle(), Caption());
    EXPECT_FALSE(dlg.windowIcon().isNull());

    EXPECT_EQ(dlg.m_treeTypes->topLevelItemCount(), 3);
    EXPECT_EQ(dlg.m_treeTypes->currentItem(), nullptr);
    EXPECT_TRUE(dlg.m_treeTypes->selectedItems().isEmpty());
    EXPECT_TRUE(dlg.m_editTypeId->text().isEmpty());
    EXPECT_TRUE(dlg.m_editTypeId->isReadOnly());

    EXPECT_FALSE(dlg.m_chkStarterItem->isChecked());
    EXPECT_TRUE(dlg.m_chkIdentified->isChecked());
    EXPECT_FALSE(dlg.m_chkEthereal->isChecked());
    EXPECT_TRUE(dlg.m_chkQuality->isChecked());
    EXPECT_FALSE(dlg.m_chkAddGems->isEnabled());

    for (QLineEdit* pEdit : {dlg.m_editSockets, dlg.m_editGems, dlg.m_editDurability, dlg.m_editMaxDurability,
                             dlg.m_editDefense, dlg.m_editQuantity, dlg.m_editVariant}) {
        EXPECT_EQ(pEdit->text(), QStringLiteral("0"));
        EXPECT_FALSE(pEdit->isEnabled());
    }
    EXPECT_TRUE(dlg.m_editName->text().isEmpty());
    EXPECT_FALSE(dlg.m_editName->isEnabled());
    EXPECT_TRUE(dlg.m_editVariant->isHidden());

    EXPECT_TRUE(dlg.m_cbQuality->isEnabled());
    EXPECT_EQ(dlg.m_cbQuality->currentText(), QStringLiteral("Normal"));
    // Row 0 everywhere else: empty rows in the affix lists and the rare
    // second names, named rows in the others. All of them hidden.
    const std::pair<QComboBox*, const char*> names[] = {
        {dlg.m_cbLowQuality, "Crude"}, {dlg.m_cbUnique, "The Gnasher"}, {dlg.m_cbMagicPrefix, ""},
        {dlg.m_cbMagicSuffix, ""},     {dlg.m_cbRarePrefix, "Beast"},   {dlg.m_cbRareSuffix, ""},
    };
    for (const auto& [pCombo, szText] : names) {
        EXPECT_EQ(pCombo->currentIndex(), 0);
        EXPECT_EQ(pCombo->currentText(), QString::fromLatin1(szText));
        EXPECT_TRUE(pCombo->isHidden());
    }
    EXPECT_TRUE(dlg.m_dlgAttributes.isHidden());
    EXPECT_EQ(dlg.m_editName->maxLength(), 49);
}

TEST_F(StartStateTest, MenusHoldTheirItemsWithMnemonicsAndNoShortcuts) {
    const QList<QAction*> menus = Dlg().m_menuBar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Werkzeuge"));
    QStringList fileItems;
    for (QAction* pAction : menus[0]->menu()->actions()) {
        fileItems << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
        EXPECT_TRUE(pAction->shortcut().isEmpty());
    }
    // "&Speichen" is the Save item's long-standing spelling, kept on purpose.
    EXPECT_EQ(fileItems, (QStringList{QStringLiteral("&Speichen"), QStringLiteral("Speichern &Als..."),
                                      QStringLiteral("-"), QStringLiteral("E&nde")}));
    ASSERT_EQ(menus[1]->menu()->actions().size(), 1);
    EXPECT_EQ(menus[1]->menu()->actions()[0]->text(), QStringLiteral("&Gems hinzuf\u00fcgen"));
}

TEST_F(StartStateTest, TreeHasTheFocusAndArrowKeysPickEntries) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    EXPECT_EQ(QApplication::focusWidget(), dlg.m_treeTypes);
    EXPECT_EQ(dlg.m_treeTypes->currentItem(), nullptr);
    EXPECT_TRUE(dlg.m_editTypeId->text().isEmpty());

    QTest::keyClick(dlg.m_treeTypes, Qt::Key_Down);  // the first category
    EXPECT_EQ(dlg.m_treeTypes->currentItem(), TreeItem(QStringLiteral("Ringe & Amulette")));
    EXPECT_TRUE(dlg.m_editTypeId->text().isEmpty());
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}) {
        QTest::keyClick(dlg.m_treeTypes, key);
    }
    EXPECT_EQ(dlg.m_treeTypes->currentItem(), TreeItem(QStringLiteral("rin Ring")));
    EXPECT_EQ(dlg.m_editTypeId->text(), QStringLiteral("rin"));
}

TEST_F(StartStateTest, MissingCataloguesAreReportedInOrderAndTheFormRunsOn) {
    std::filesystem::remove(Folder() / "TypeID.txt");
    std::filesystem::remove(Folder() / "Properties.txt");
    m_prompts.messages.clear();
    Open();
    EXPECT_EQ(m_prompts.messages, (QStringList{QStringLiteral("Error Opening File!\nTypeID.txt"),
                                               QStringLiteral("Cannot Open Att Src File!")}));
    EXPECT_EQ(Dlg().m_treeTypes->topLevelItemCount(), 0);
    // With no type to choose, Save As refuses before any dialog.
    Dlg().OnFileSaveAs();
    EXPECT_EQ(m_prompts.messages.back(), QStringLiteral("Error TypeID!"));
    EXPECT_TRUE(m_prompts.fileDialogs.empty());
}

// Catalogues fed without end stand for huge ones: each gets its message at
// start-up, naming it and the limit, instead of the memory running out.
TEST_F(StartStateTest, EndlessCataloguesAreReportedByNameAndTheFormRunsOn) {
    std::filesystem::remove(Folder() / "TypeID.txt");
    std::filesystem::remove(Folder() / "Properties.txt");
    const testing_io::EndlessFifo types(Folder() / "TypeID.txt", "<Cat>\nrin Ring\n");
    const testing_io::EndlessFifo properties(Folder() / "Properties.txt", "000000001\tstr\tS\t0\t\t\t\n");
    m_prompts.messages.clear();
    Open();
    EXPECT_EQ(m_prompts.messages, (QStringList{QStringLiteral("TypeID.txt is larger than 4 MiB!\nCannot open file!"),
                                               QStringLiteral("Properties.txt is larger than 16 MiB!\nCannot open file!")}));
    EXPECT_EQ(Dlg().m_treeTypes->topLevelItemCount(), 0);
}

// -------------------------------------------------------------- quality rule

struct QualityRow {
    int nRow;
    const char* szText;
    std::set<std::string> shown;  // the name lists shown
};

class QualityRuleTest : public MainFormTest, public testing::WithParamInterface<QualityRow> {
protected:
    std::set<std::string> ShownNameLists() {
        std::set<std::string> shown;
        const std::pair<const char*, QComboBox*> lists[] = {
            {"LowQuality", Dlg().m_cbLowQuality},   {"Unique", Dlg().m_cbUnique},
            {"MagicPrefix", Dlg().m_cbMagicPrefix}, {"MagicSuffix", Dlg().m_cbMagicSuffix},
            {"RarePrefix", Dlg().m_cbRarePrefix},   {"RareSuffix", Dlg().m_cbRareSuffix},
        };
        for (const auto& [szName, pCombo] : lists) {
            if (!pCombo->isHidden()) shown.insert(szName);
        }
        return shown;
    }
};

TEST_P(QualityRuleTest, RowShowsItsListsAndQualityCheckHidesAndRestoresThem) {
    const QualityRow& row = GetParam();
    CRelicsmithDlg& dlg = Dlg();
    // Coming from Rare, which shows the most lists, and with selections off
    // row 0 so that a list reset on hiding would show.
    Choose(dlg.m_cbQuality, kQualityRare);
    dlg.m_cbMagicPrefix->setCurrentIndex(5);
    dlg.m_cbRareSuffix->setCurrentIndex(7);
    dlg.m_cbUnique->setCurrentIndex(3);

    Choose(dlg.m_cbQuality, row.nRow);
    EXPECT_EQ(dlg.m_cbQuality->currentText(), QString::fromLatin1(row.szText));
    EXPECT_EQ(ShownNameLists(), row.shown);

    dlg.m_chkQuality->click();
    EXPECT_FALSE(dlg.m_cbQuality->isEnabled());
    EXPECT_TRUE(ShownNameLists().empty());
    EXPECT_EQ(dlg.m_cbQuality->currentIndex(), row.nRow);

    dlg.m_chkQuality->click();
    EXPECT_TRUE(dlg.m_cbQuality->isEnabled());
    EXPECT_EQ(ShownNameLists(), row.shown);
    EXPECT_EQ(dlg.m_cbMagicPrefix->currentIndex(), 5);
    EXPECT_EQ(dlg.m_cbRareSuffix->currentIndex(), 7);
    EXPECT_EQ(dlg.m_cbUnique->currentIndex(), 3);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, QualityRuleTest,
                         testing::Values(QualityRow{0, "Low", {"LowQuality"}}, QualityRow{1, "Normal", {}},
                                         QualityRow{2, "Hoch", {}},
                                         QualityRow{3, "Magisch", {"MagicPrefix", "MagicSuffix"}},
                                         QualityRow{4, "Set", {}},
                                         QualityRow{5, "Rare", {"MagicPrefix", "MagicSuffix", "RarePrefix", "RareSuffix"}},
                                         QualityRow{6, "Unique", {"Unique"}}, QualityRow{7, "Crafted", {}}));

TEST_F(MainFormTest, ArrowKeysInTheQualityListApplyTheRule) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    dlg.m_cbQuality->setFocus();
    QTest::keyClick(dlg.m_cbQuality, Qt::Key_Up);
    EXPECT_EQ(dlg.m_cbQuality->currentIndex(), kQualityLow);
    EXPECT_FALSE(dlg.m_cbLowQuality->isHidden());
    for (int i = 0; i < kQualityRare; ++i) QTest::keyClick(dlg.m_cbQuality, Qt::Key_Down);
    EXPECT_EQ(dlg.m_cbQuality->currentIndex(), kQualityRare);
    EXPECT_TRUE(dlg.m_cbLowQuality->isHidden());
    EXPECT_FALSE(dlg.m_cbRarePrefix->isHidden());
    // The rare lists are worked with the arrow keys as well.
    dlg.m_cbRarePrefix->setFocus();
    QTest::keyClick(dlg.m_cbRarePrefix, Qt::Key_Down);
    EXPECT_EQ(dlg.m_cbRarePrefix->currentText(), QStringLiteral("Eagle"));
}

TEST_F(MainFormTest, QualityListDropsDownAllEightRows) {
    ShowActive();
    QComboBox* pCombo = Dlg().m_cbQuality;
    ASSERT_EQ(pCombo->count(), 8);
    pCombo->showPopup();
    QAbstractItemView* pView = pCombo->view();
    ASSERT_TRUE(pView->isVisible());
    // Every row, "Crafted" last, lies inside the open list without scrolling.
    for (int nRow = 0; nRow < pCombo->count(); ++nRow) {
        const QRect row = pView->visualRect(pCombo->model()->index(nRow, 0));
        EXPECT_TRUE(pView->viewport()->rect().contains(row)) << "row " << nRow;
    }
    pCombo->hidePopup();
}

TEST_F(MainFormTest, QualityClearedStillSavesTheChosenQuality) {
    PickType(QStringLiteral("rin Ring"));
    Choose(Dlg().m_cbQuality, kQualityUnique);
    Dlg().m_chkQuality->click();
    Dlg().OnFileSave();
    EXPECT_EQ(RecordField(FileBytes("Test.vli"), 150, 4), 7);
}

// ------------------------------------------------------- check box handlers

struct CheckRow {
    const char* szCaption;
    QCheckBox* CRelicsmithDlg::*pCheck;
    std::vector<QLineEdit* CRelicsmithDlg::*> edits;
};

class CheckBoxTest : public MainFormTest, public testing::WithParamInterface<CheckRow> {};

TEST_P(CheckBoxTest, EnablesItsFieldsAndKeepsTheirText) {
    const CheckRow& row = GetParam();
    CRelicsmithDlg& dlg = Dlg();
    QCheckBox* pCheck = dlg.*row.pCheck;
    EXPECT_EQ(pCheck->text(), QString::fromUtf8(row.szCaption));
    pCheck->click();
    for (auto pEdit : row.edits) {
        EXPECT_TRUE((dlg.*pEdit)->isEnabled());
        (dlg.*pEdit)->setText(QStringLiteral("17"));
    }
    pCheck->click();
    for (auto pEdit : row.edits) {
        EXPECT_FALSE((dlg.*pEdit)->isEnabled());
        EXPECT_EQ((dlg.*pEdit)->text(), QStringLiteral("17"));
    }
    pCheck->click();
    for (auto pEdit : row.edits) {
        EXPECT_TRUE((dlg.*pEdit)->isEnabled());
        EXPECT_EQ((dlg.*pEdit)->text(), QStringLiteral("17"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckBoxTest,
    testing::Values(
        CheckRow{"Gesockelt (0-15)", &CRelicsmithDlg::m_chkSocketed, {&CRelicsmithDlg::m_editSockets}},
        CheckRow{"Name Hinzuf\u00fcgen", &CRelicsmithDlg::m_chkAddName, {&CRelicsmithDlg::m_editName}},
        CheckRow{"Haltbarkeit",
                 &CRelicsmithDlg::m_chkDurability,
                 {&CRelicsmithDlg::m_editDurability, &CRelicsmithDlg::m_editMaxDurability}},
        CheckRow{"Verteidigung", &CRelicsmithDlg::m_chkDefense, {&CRelicsmithDlg::m_editDefense}},
        CheckRow{"Anzahl (0-511)", &CRelicsmithDlg::m_chkQuantity, {&CRelicsmithDlg::m_editQuantity}}));

TEST_F(MainFormTest, PictureCheckChangesNoOtherControl) {
    auto states = [this] {
        std::vector<std::pair<bool, bool>> all;
        for (QWidget* pWidget : Dlg().findChildren<QWidget*>()) {
            if (pWidget != Dlg().m_chkRingAmuletJewelCharm) all.emplace_back(pWidget->isEnabled(), pWidget->isHidden());
        }
        return all;
    };
    const auto before = states();
    Dlg().m_chkRingAmuletJewelCharm->click();
    EXPECT_EQ(states(), before);
    EXPECT_TRUE(Dlg().m_editVariant->isHidden());
    EXPECT_FALSE(Dlg().m_editVariant->isEnabled());
}

TEST_F(MainFormTest, PersonalNameRefusesThe50thCharacter) {
    Dlg().m_chkAddName->click();
    QTest::keyClicks(Dlg().m_editName, QString(50, QLatin1Char('x')));
    EXPECT_EQ(Dlg().m_editName->text(), QString(49, QLatin1Char('x')));
}

struct NameTypingRow {
    const char* szCase;
    QString strTyped;
    QString strShown;
};

class PersonalNameTypingTest : public MainFormTest, public testing::WithParamInterface<NameTypingRow> {};

TEST_P(PersonalNameTypingTest, KeepsOutWhatTheRecordCannotHold) {
    Dlg().m_chkAddName->click();
    // One key per character, carrying the character as its text, as a
    // keyboard layout that has it sends (QTest::keyClicks takes ASCII only).
    for (const QChar c : GetParam().strTyped) {
        QTest::sendKeyEvent(QTest::Click, Dlg().m_editName, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    EXPECT_EQ(Dlg().m_editName->text(), GetParam().strShown);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, PersonalNameTypingTest,
    testing::Values(NameTypingRow{"Umlaut", QStringLiteral("J\u00fcrgen"), QStringLiteral("Jrgen")},
                    NameTypingRow{"CurlyQuote", QStringLiteral("Ada\u2019s"), QStringLiteral("Adas")},
                    NameTypingRow{"Latin1Letter", QStringLiteral("\u00c0x"), QStringLiteral("x")},
                    NameTypingRow{"PrintableAsciiEnds", QStringLiteral(" ~Ab1 "), QStringLiteral(" ~Ab1 ")}),
    [](const testing::TestParamInfo<NameTypingRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

TEST_F(MainFormTest, PersonalNamePastedWithAForeignCharacterIsRefused) {
    Dlg().m_chkAddName->click();
    Type(Dlg().m_editName, QStringLiteral("Ada"));
    QApplication::clipboard()->setText(QStringLiteral("B\u00e4r"));
    Dlg().m_editName->paste();
    EXPECT_EQ(Dlg().m_editName->text(), QStringLiteral("Ada"));
}

TEST_F(MainFormTest, PersonalNameSetAroundTheFieldIsRefusedBeforeWriting) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    dlg.m_chkAddName->click();
    dlg.m_editName->setText(QStringLiteral("A\u00e4B"));  // not typed: no validation on the way in
    dlg.OnFileSave();
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_TRUE(m_prompts.messages[0].contains(QStringLiteral("character 2"))) << m_prompts.messages[0].toStdString();
    EXPECT_TRUE(m_prompts.messages[0].contains(QStringLiteral("U+00E4"))) << m_prompts.messages[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
    EXPECT_EQ(QApplication::focusWidget(), dlg.m_editName);

    // Without the name check box the name is not written, so it stops nothing.
    dlg.m_chkAddName->click();
    m_prompts.messages.clear();
    dlg.OnFileSave();
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);
}

// ----------------------------------------------------------------- type tree

struct TypeRow {
    const char* szLabel;
    const char* szCode;
};

class TypeCodeTest : public MainFormTest, public testing::WithParamInterface<TypeRow> {};

TEST_P(TypeCodeTest, SelectedNodeGivesItsCode) {
    // From an entry first, so that a node giving no code must empty the field.
    PickType(QStringLiteral("hax Beil"));
    ASSERT_EQ(Dlg().m_editTypeId->text(), QStringLiteral("hax"));
    PickType(QString::fromLatin1(GetParam().szLabel));
    EXPECT_EQ(Dlg().m_editTypeId->text(), QString::fromLatin1(GetParam().szCode));
}

INSTANTIATE_TEST_SUITE_P(Nodes, TypeCodeTest,
                         testing::Values(TypeRow{"rin Ring", "rin"}, TypeRow{"amu Amulett", "amu"},
                                         TypeRow{"Waffen", ""},            // a category with entries
                                         TypeRow{"Ringe & Amulette", ""},  // a category with categories
                                         TypeRow{"Leer", "Lee"}));         // a category without children

/// Clicks the expand/collapse sign of a tree row, as a user does.
void ClickBranchSign(QTreeWidget* pTree, QTreeWidgetItem* pItem) {
    const QRect row = pTree->visualItemRect(pItem);
    // The sign stands in the indentation just left of the row's text.
    const QPoint sign(row.left() - pTree->indentation() / 2, row.center().y());
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, sign);
}

TEST_F(MainFormTest, CollapsingTheBranchOfTheSelectedTypeSelectsTheBranch) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    QTreeWidgetItem* pTop = TreeItem(QStringLiteral("Ringe & Amulette"));
    pTop->setExpanded(true);
    TreeItem(QStringLiteral("Ringe"))->setExpanded(true);
    PickType(QStringLiteral("rin Ring"));
    ASSERT_EQ(dlg.m_editTypeId->text(), QStringLiteral("rin"));

    // A branch that does not hold the selection leaves it alone.
    QTreeWidgetItem* pWeapons = TreeItem(QStringLiteral("Waffen"));
    pWeapons->setExpanded(true);
    ClickBranchSign(dlg.m_treeTypes, pWeapons);
    ASSERT_FALSE(pWeapons->isExpanded());
    EXPECT_EQ(dlg.m_treeTypes->selectedItems(), QList<QTreeWidgetItem*>{TreeItem(QStringLiteral("rin Ring"))});
    EXPECT_EQ(dlg.m_editTypeId->text(), QStringLiteral("rin"));

    // The branch two levels above the selected entry.
    ClickBranchSign(dlg.m_treeTypes, pTop);
    ASSERT_FALSE(pTop->isExpanded());
    EXPECT_EQ(dlg.m_treeTypes->selectedItems(), QList<QTreeWidgetItem*>{pTop});
    EXPECT_TRUE(dlg.m_editTypeId->text().isEmpty());
    dlg.OnFileSaveAs();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Error TypeID!")});
    EXPECT_TRUE(m_prompts.fileDialogs.empty());
}

TEST_F(MainFormTest, TypeCodeCannotBeTypedInto) {
    ShowActive();
    PickType(QStringLiteral("rin Ring"));
    Dlg().m_editTypeId->setFocus();
    QTest::keyClicks(Dlg().m_editTypeId, QStringLiteral("xyz"));
    QTest::keyClick(Dlg().m_editTypeId, Qt::Key_Backspace);
    EXPECT_EQ(Dlg().m_editTypeId->text(), QStringLiteral("rin"));
}

// ---------------------------------------------------------------------- save

class SaveTest : public MainFormTest {
protected:
    /// The record the core packs for these inputs with the test's seed.
    static std::vector<uint8_t> CoreBytes(const ItemInputs& inputs) {
        RuntimeRandom rng;
        const PackResult pack = PackItemRecord(inputs, kSeed, rng);
        EXPECT_FALSE(pack.refusal.has_value());
        return {pack.byRecord.begin(), pack.byRecord.begin() + pack.ByteCount()};
    }
};

TEST_F(SaveTest, RichItemWritesTheCoreBytesAndShowsClampedValues) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    Choose(dlg.m_cbQuality, kQualityRare);
    dlg.m_cbRarePrefix->setCurrentIndex(19);
    dlg.m_cbRareSuffix->setCurrentIndex(155);
    dlg.m_cbMagicPrefix->setCurrentIndex(2);
    dlg.m_cbMagicSuffix->setCurrentIndex(7);
    dlg.m_chkDefense->click();
    Type(dlg.m_editDefense, QStringLiteral("2000"));
    dlg.m_chkDurability->click();
    Type(dlg.m_editMaxDurability, QStringLiteral("300"));
    Type(dlg.m_editDurability, QStringLiteral("-4"));
    dlg.m_chkQuantity->click();
    Type(dlg.m_editQuantity, QStringLiteral("0"));
    dlg.m_chkSocketed->click();
    Type(dlg.m_editSockets, QStringLiteral("40"));
    dlg.m_chkAddName->click();
    Type(dlg.m_editName, QStringLiteral("Ada"));
    dlg.m_chkEthereal->click();

    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    inputs.form.m_bEthereal = 1;
    inputs.form.m_bDefense = 1;
    inputs.form.m_nDefense = 2000;
    inputs.form.m_bDurability = 1;
    inputs.form.m_nMaxDurability = 300;
    inputs.form.m_nDurability = -4;
    inputs.form.m_bQuantity = 1;
    inputs.form.m_nQuantity = 0;
    inputs.form.m_bSocketed = 1;
    inputs.form.m_nSockets = 40;
    inputs.form.m_bAddName = 1;
    inputs.form.m_strName = "Ada";
    inputs.names.nQuality = kQualityRare;
    inputs.names.nRarePrefix = 19;
    inputs.names.nRareSuffix = 155;
    inputs.names.nMagicPrefix = 2;
    inputs.names.nMagicSuffix = 7;
    const std::vector<uint8_t> expected = CoreBytes(inputs);

    dlg.OnFileSave();

    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral(" | ")).toStdString();
    const std::vector<uint8_t> bytes = FileBytes("Test.vli");
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ((dlg.m_nRecordBits + 7) / 8, bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), dlg.m_byRecord.begin()));
    // Read back independently of the packer: "Storm" on row 19 and "flange".
    EXPECT_EQ(RecordField(bytes, 156, 8), 175);
    EXPECT_EQ(RecordField(bytes, 164, 8), 155);

    EXPECT_EQ(dlg.m_editDefense->text(), QStringLiteral("1013"));
    EXPECT_EQ(dlg.m_editMaxDurability->text(), QStringLiteral("255"));
    EXPECT_EQ(dlg.m_editDurability->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.m_editQuantity->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.m_editSockets->text(), QStringLiteral("15"));
    EXPECT_EQ(dlg.m_editName->text(), QStringLiteral("Ada"));
    EXPECT_EQ(dlg.windowTitle(), kTitlePrefix + QStringLiteral("Test.vli"));
    EXPECT_EQ(dlg.m_strFileName, QStringLiteral("Test.vli"));
}

TEST_F(SaveTest, GatedFieldsAreNeitherClampedNorWritten) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    dlg.m_chkSocketed->click();
    Type(dlg.m_editSockets, QStringLiteral("40"));
    dlg.m_chkSocketed->click();  // cleared again: the text stays, the gate is off
    dlg.OnFileSave();
    EXPECT_EQ(dlg.m_editSockets->text(), QStringLiteral("40"));
    EXPECT_EQ(dlg.m_nRecordBits, 166u);
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);
}

struct BadNumberRow {
    const char* szCase;
    QCheckBox* CRelicsmithDlg::*pGate;
    std::vector<std::pair<QLineEdit* CRelicsmithDlg::*, const char*>> texts;
    QLineEdit* CRelicsmithDlg::*pFocus;  // the field the transfer stops at
};

class BadNumberTest : public SaveTest, public testing::WithParamInterface<BadNumberRow> {};

TEST_P(BadNumberTest, SaveStopsAtTheFieldAndWritesNothing) {
    const BadNumberRow& row = GetParam();
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    (dlg.*row.pGate)->click();
    for (const auto& [pEdit, szText] : row.texts) (dlg.*pEdit)->setText(QString::fromLatin1(szText));
    dlg.m_chkStarterItem->click();

    dlg.OnFileSave();

    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
    EXPECT_EQ(dlg.windowTitle(), Caption());
    EXPECT_TRUE(dlg.m_strFileName.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dlg.*row.pFocus);
    // The fields transferred before the failing one hold their new values.
    EXPECT_EQ(dlg.m_form.m_strTypeId, "rin");
    EXPECT_EQ(dlg.m_form.m_bStarterItem, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadNumberTest,
    testing::Values(
        BadNumberRow{"Letters",
                     &CRelicsmithDlg::m_chkSocketed,
                     {{&CRelicsmithDlg::m_editSockets, "abc"}},
                     &CRelicsmithDlg::m_editSockets},
        BadNumberRow{"Empty", &CRelicsmithDlg::m_chkDefense, {{&CRelicsmithDlg::m_editDefense, ""}},
                     &CRelicsmithDlg::m_editDefense},
        BadNumberRow{"TrailingLetters",
                     &CRelicsmithDlg::m_chkQuantity,
                     {{&CRelicsmithDlg::m_editQuantity, "12x"}},
                     &CRelicsmithDlg::m_editQuantity},
        BadNumberRow{"Beyond32Bits",
                     &CRelicsmithDlg::m_chkQuantity,
                     {{&CRelicsmithDlg::m_editQuantity, "2147483648"}},
                     &CRelicsmithDlg::m_editQuantity},
        // The maximum is transferred before the current durability, though
        // it stands to its right: the transfer stops at the maximum.
        BadNumberRow{"TwoBadFields",
                     &CRelicsmithDlg::m_chkDurability,
                     {{&CRelicsmithDlg::m_editDurability, "x"}, {&CRelicsmithDlg::m_editMaxDurability, "y"}},
                     &CRelicsmithDlg::m_editMaxDurability}),
    [](const testing::TestParamInfo<BadNumberRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

// A number field switched off by its check box is not read: whatever it
// holds, the save goes on and writes no field for it.
struct SwitchedOffRow {
    const char* szCase;
    QCheckBox* CRelicsmithDlg::*pGate;
    std::vector<QLineEdit* CRelicsmithDlg::*> edits;
};

class SwitchedOffFieldTest : public SaveTest, public testing::WithParamInterface<SwitchedOffRow> {};

TEST_P(SwitchedOffFieldTest, DoesNotBlockTheSave) {
    const SwitchedOffRow& row = GetParam();
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    (dlg.*row.pGate)->click();
    for (auto pEdit : row.edits) Type(dlg.*pEdit, QStringLiteral("12a"));
    (dlg.*row.pGate)->click();

    dlg.OnFileSave();

    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);
    EXPECT_EQ(dlg.m_nRecordBits, 166u);
    EXPECT_EQ(dlg.windowTitle(), kTitlePrefix + QStringLiteral("Test.vli"));
    // The field kept its last value, which the form shows again.
    for (auto pEdit : row.edits) EXPECT_EQ((dlg.*pEdit)->text(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, SwitchedOffFieldTest,
    testing::Values(
        SwitchedOffRow{"Sockets", &CRelicsmithDlg::m_chkSocketed, {&CRelicsmithDlg::m_editSockets}},
        SwitchedOffRow{"Durability",
                       &CRelicsmithDlg::m_chkDurability,
                       {&CRelicsmithDlg::m_editDurability, &CRelicsmithDlg::m_editMaxDurability}},
        SwitchedOffRow{"Defense", &CRelicsmithDlg::m_chkDefense, {&CRelicsmithDlg::m_editDefense}},
        SwitchedOffRow{"Quantity", &CRelicsmithDlg::m_chkQuantity, {&CRelicsmithDlg::m_editQuantity}}),
    [](const testing::TestParamInfo<SwitchedOffRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

TEST_F(SaveTest, FieldReadWithNoIntegerIsEnabledForTheUser) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    // The check box set by a transfer rather than a click: the field stays
    // disabled until the save finds what it holds.
    dlg.m_form.m_bSocketed = 1;
    dlg.DoDataExchange(false);
    dlg.m_editSockets->setText(QStringLiteral("12a"));
    ASSERT_FALSE(dlg.m_editSockets->isEnabled());
    dlg.OnFileSave();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_TRUE(dlg.m_editSockets->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dlg.m_editSockets);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
}

TEST_F(SaveTest, NumbersWithBlanksAndSignsAreAccepted) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    dlg.m_chkQuantity->click();
    dlg.m_editQuantity->setText(QStringLiteral(" +42 "));
    dlg.OnFileSave();
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_EQ(dlg.m_editQuantity->text(), QStringLiteral("42"));
}

struct RefusalRow {
    const char* szCase;
    const char* szType;  // tree row to pick, or null for none
    int nQuality;
    const char* szMessage;
};

class SaveRefusalTest : public SaveTest, public testing::WithParamInterface<RefusalRow> {};

TEST_P(SaveRefusalTest, ShowsTheMessageAndTouchesNoFile) {
    const RefusalRow& row = GetParam();
    CRelicsmithDlg& dlg = Dlg();
    if (row.szType) PickType(QString::fromLatin1(row.szType));
    Choose(dlg.m_cbQuality, row.nQuality);
    dlg.m_chkDefense->click();  // a clamp that must not show after a refusal
    dlg.OnFileSave();
    EXPECT_EQ(m_prompts.messages, QStringList{QString::fromLatin1(row.szMessage)});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
    EXPECT_EQ(dlg.windowTitle(), Caption());
    EXPECT_EQ(dlg.m_editDefense->text(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusalTest,
    testing::Values(RefusalRow{"NoType", nullptr, kQualityNormal, "Type ID MUST be 3 characters long!"},
                    RefusalRow{"Category", "Waffen", kQualityNormal, "Type ID MUST be 3 characters long!"},
                    RefusalRow{"Set", "rin Ring", kQualitySet, "Set is Not Supported!"},
                    RefusalRow{"Crafted", "rin Ring", kQualityCrafted, "Crafted is Not Supported!"}),
    [](const testing::TestParamInfo<RefusalRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

TEST_F(SaveTest, FileThatCannotBeCreatedEmptiesTheNameAndResetsTheTitle) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / "no-such-folder" / "x.vli").string()));
    dlg.OnFileSaveAs();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Error Creating File!")});
    EXPECT_TRUE(dlg.m_strFileName.isEmpty());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("VRN Relicsmith BETA 1.01"));

    // The next Save falls back to Test.vli.
    dlg.OnFileSave();
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);
}

// ------------------------------------------------------------------ save as

TEST_F(SaveTest, SaveAsWritesTheChosenFileAndLaterSavesReuseIt) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    const QString strPath = QString::fromStdString((Folder() / "chosen.vli").string());
    m_prompts.fileAnswers.push_back(strPath);
    dlg.OnFileSaveAs();

    ASSERT_EQ(m_prompts.fileDialogs.size(), 1u);
    const FileDialogRequest& request = m_prompts.fileDialogs[0];
    EXPECT_EQ(request.strDefaultExtension, QStringLiteral("vli"));
    EXPECT_EQ(request.strInitialName, QStringLiteral("Ring"));
    EXPECT_TRUE(request.bOverwritePrompt);
    EXPECT_EQ(request.strFilter.split(QStringLiteral(";;")).first(), QStringLiteral("Item File (*.vli)"));

    EXPECT_EQ(dlg.m_strFileName, strPath);
    EXPECT_EQ(dlg.windowTitle(), kTitlePrefix + strPath);
    const std::vector<uint8_t> first = FileBytes("chosen.vli");
    EXPECT_EQ(first.size(), 21u);

    // Save writes there again without asking.
    std::filesystem::remove(Folder() / "chosen.vli");
    dlg.OnFileSave();
    EXPECT_EQ(m_prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(FileBytes("chosen.vli"), first);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
}

TEST_F(SaveTest, SaveAsWithoutATypeCodeShowsNoDialog) {
    for (const char* szPick : {static_cast<const char*>(nullptr), "Waffen"}) {
        if (szPick) PickType(QString::fromLatin1(szPick));
        m_prompts.messages.clear();
        Dlg().OnFileSaveAs();
        EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Error TypeID!")});
        EXPECT_TRUE(m_prompts.fileDialogs.empty());
    }
}

TEST_F(SaveTest, CancelledSaveAsChangesNothing) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    dlg.OnFileSave();
    ASSERT_EQ(dlg.windowTitle(), kTitlePrefix + QStringLiteral("Test.vli"));
    const auto before = FileBytes("Test.vli");

    m_prompts.fileAnswers.push_back(std::nullopt);
    dlg.OnFileSaveAs();
    EXPECT_EQ(m_prompts.fileDialogs.size(), 1u);
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_EQ(dlg.m_strFileName, QStringLiteral("Test.vli"));
    EXPECT_EQ(dlg.windowTitle(), kTitlePrefix + QStringLiteral("Test.vli"));
    EXPECT_EQ(FileBytes("Test.vli"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()),
              3);  // the two catalogues and Test.vli
}

struct ProposalRow {
    const char* szCase;
    int nQuality;
    std::vector<std::pair<QComboBox* CRelicsmithDlg::*, int>> rows;
    const char* szProposed;
    const char* szType = "amu Amulett";
};

class ProposedNameTest : public SaveTest, public testing::WithParamInterface<ProposalRow> {};

TEST_P(ProposedNameTest, OffersTheNamesOfTheQualityAndTheType) {
    const ProposalRow& row = GetParam();
    CRelicsmithDlg& dlg = Dlg();
    // Lists of other qualities hold non-empty rows, so a wrong list shows.
    dlg.m_cbLowQuality->setCurrentIndex(1);
    dlg.m_cbMagicPrefix->setCurrentIndex(2);
    dlg.m_cbMagicSuffix->setCurrentIndex(1);
    dlg.m_cbUnique->setCurrentIndex(1);
    for (const auto& [pCombo, nRow] : row.rows) (dlg.*pCombo)->setCurrentIndex(nRow);
    Choose(dlg.m_cbQuality, row.nQuality);
    PickType(QString::fromLatin1(row.szType));
    m_prompts.fileAnswers.push_back(std::nullopt);
    dlg.OnFileSaveAs();
    ASSERT_EQ(m_prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.fileDialogs[0].strInitialName, QString::fromLatin1(row.szProposed));
}

INSTANTIATE_TEST_SUITE_P(
    Qualities, ProposedNameTest,
    testing::Values(
        ProposalRow{"Low", kQualityLow, {{&CRelicsmithDlg::m_cbLowQuality, 3}}, "Low Quality Amulett"},
        ProposalRow{"Normal", kQualityNormal, {}, "Amulett"},
        ProposalRow{"Hoch", kQualitySuperior, {}, "Superior Amulett"},
        ProposalRow{"MagischEmptyAffixes",
                    kQualityMagic,
                    {{&CRelicsmithDlg::m_cbMagicPrefix, 0}, {&CRelicsmithDlg::m_cbMagicSuffix, 0}},
                    "  Amulett"},
        ProposalRow{"Magisch",
                    kQualityMagic,
                    {{&CRelicsmithDlg::m_cbMagicPrefix, 2}, {&CRelicsmithDlg::m_cbMagicSuffix, 6}},
                    "Sturdy Warding Amulett"},
        ProposalRow{"MagischRing",
                    kQualityMagic,
                    {{&CRelicsmithDlg::m_cbMagicPrefix, 2}, {&CRelicsmithDlg::m_cbMagicSuffix, 1}},
                    "Sturdy Health Ring",
                    "rin Ring"},
        ProposalRow{"RareFromTheMiddleOfTheLists",
                    kQualityRare,
                    {{&CRelicsmithDlg::m_cbRarePrefix, 8}, {&CRelicsmithDlg::m_cbRareSuffix, 12}},
                    "Doom cleaver Amulett"},
        ProposalRow{"Rare",
                    kQualityRare,
                    {{&CRelicsmithDlg::m_cbRarePrefix, 45}, {&CRelicsmithDlg::m_cbRareSuffix, 155}},
                    "Corruption flange Amulett"},
        ProposalRow{"Unique", kQualityUnique, {{&CRelicsmithDlg::m_cbUnique, 0}}, "The Gnasher Amulett"},
        ProposalRow{"Set", kQualitySet, {}, "Amulett"},
        ProposalRow{"Crafted", kQualityCrafted, {}, "Amulett"}),
    [](const testing::TestParamInfo<ProposalRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

TEST_F(SaveTest, SetIsRefusedAfterTheDialog) {
    PickType(QStringLiteral("rin Ring"));
    Choose(Dlg().m_cbQuality, kQualitySet);
    m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / "set.vli").string()));
    Dlg().OnFileSaveAs();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Set is Not Supported!")});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "set.vli"));
}

// ------------------------------------------------------ keyboard and closing

TEST_F(MainFormTest, TabVisitsEnabledShownControlsInLayoutOrder) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    auto visit = [&](size_t nSteps) {
        std::vector<QWidget*> order;
        for (size_t i = 0; i < nSteps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.push_back(QApplication::focusWidget());
        }
        return order;
    };
    const std::vector<QWidget*> atStart = {
        dlg.m_editTypeId,  dlg.m_chkStarterItem, dlg.m_chkIdentified, dlg.m_chkEthereal,
        dlg.m_chkSocketed, dlg.m_chkAddName,     dlg.m_chkDurability, dlg.m_chkRingAmuletJewelCharm,
        dlg.m_chkDefense,  dlg.m_chkQuantity,    dlg.m_chkQuality,    dlg.m_cbQuality,
        dlg.m_btnMagicAttributes, dlg.m_treeTypes,
    };
    EXPECT_EQ(visit(atStart.size()), atStart);

    dlg.m_chkDurability->click();
    Choose(dlg.m_cbQuality, kQualityRare);
    dlg.m_treeTypes->setFocus();
    const std::vector<QWidget*> withRare = {
        dlg.m_editTypeId,     dlg.m_chkStarterItem, dlg.m_chkIdentified,     dlg.m_chkEthereal,
        dlg.m_chkSocketed,    dlg.m_chkAddName,     dlg.m_chkDurability,     dlg.m_editDurability,
        dlg.m_editMaxDurability, dlg.m_chkRingAmuletJewelCharm, dlg.m_chkDefense, dlg.m_chkQuantity,
        dlg.m_chkQuality,     dlg.m_cbQuality,      dlg.m_cbMagicPrefix,     dlg.m_cbMagicSuffix,
        dlg.m_cbRarePrefix,   dlg.m_cbRareSuffix,   dlg.m_btnMagicAttributes,
    };
    EXPECT_EQ(visit(withRare.size()), withRare);
}

TEST_F(MainFormTest, AttributeButtonAndEnterShowTheAttributeWindow) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    EXPECT_TRUE(dlg.m_btnMagicAttributes->isDefault());
    // Enter in the tree, where the focus is at start.
    QTest::keyClick(dlg.m_treeTypes, Qt::Key_Return);
    EXPECT_TRUE(dlg.m_dlgAttributes.isVisible());
    dlg.m_dlgAttributes.hide();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    dlg.m_chkAddName->click();
    dlg.m_editName->setFocus();
    QTest::keyClick(dlg.m_editName, Qt::Key_Return);
    EXPECT_TRUE(dlg.m_dlgAttributes.isVisible());
    EXPECT_TRUE(dlg.isVisible());  // Enter did not end the form

    dlg.m_dlgAttributes.hide();
    dlg.m_btnMagicAttributes->click();
    EXPECT_TRUE(dlg.m_dlgAttributes.isVisible());
    EXPECT_FALSE(dlg.m_dlgAttributes.isModal());
}

TEST_F(MainFormTest, MenuMnemonicsSaveFromTheKeyboard) {
    ShowActive();
    PickType(QStringLiteral("rin Ring"));
    PickMenuItem(&Dlg(), 'D', 'S');
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);

    m_prompts.fileAnswers.push_back(std::nullopt);
    PickMenuItem(&Dlg(), 'D', 'A');
    EXPECT_EQ(m_prompts.fileDialogs.size(), 1u);
}

TEST_F(MainFormTest, GemMenuItemRunsTheSocketingWindowModallyAndLeavesTheFormAsItWas) {
    ShowActive();
    PickType(QStringLiteral("rin Ring"));
    QString strCaption;
    bool bFormBlocked = false;
    // exec() returns only when the socketing window ends: look at it from
    // inside its own loop, then end it as Escape would.
    QTimer::singleShot(0, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        ASSERT_NE(pModal, nullptr);
        strCaption = pModal->windowTitle();
        bFormBlocked = pModal != &Dlg() && pModal->isModal();
        QTest::keyClick(pModal, Qt::Key_Escape);
    });
    Dlg().m_actAddGems->trigger();
    EXPECT_EQ(strCaption, QStringLiteral("Gems hinzuf\u00fcgen"));
    EXPECT_TRUE(bFormBlocked);
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_EQ(Dlg().m_editTypeId->text(), QStringLiteral("rin"));
    EXPECT_TRUE(Dlg().isVisible());
}

enum class CloseWay { ExitMenu, ExitKeys, Escape, CloseBox };

class CloseTest : public MainFormTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(CloseTest, EndsTheFormAtOnceWithoutSaving) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    QSignalSpy finished(&dlg, &QDialog::finished);
    switch (GetParam()) {
    case CloseWay::ExitMenu: dlg.m_actExit->trigger(); break;
    case CloseWay::ExitKeys: PickMenuItem(&dlg, 'D', 'N'); break;
    case CloseWay::Escape: QTest::keyClick(dlg.m_treeTypes, Qt::Key_Escape); break;
    case CloseWay::CloseBox: dlg.close(); break;
    }
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_TRUE(m_prompts.fileDialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         testing::Values(CloseWay::ExitMenu, CloseWay::ExitKeys, CloseWay::Escape,
                                         CloseWay::CloseBox));

}  // namespace
}  // namespace relicsmith::testing_app
