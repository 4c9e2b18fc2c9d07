// The item form driven through its real widgets, offscreen; message boxes and
// file dialogs are answered by ScriptedPrompts.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "endless_fifo.h"
#include "dlg_test_support.h"
#include "encoding/item_file.h"
#include "encoding/item_record.h"

namespace relicsmith::testing_app {
namespace {

// The title once a file name is known: this prefix followed by the name, as compared against
// ShownTitle after a save.
const QString kTitlePrefix = QStringLiteral("VRN Relicsmith BETA 1.01 - ");

// The form's bare caption. Tests that read windowTitle() directly add Qt's "[*]" placeholder to
// it, while ShownTitle is compared with it as it stands.
QString Caption() { return QString::fromLatin1(kMainCaption); }

// ---------------------------------------------------------------- start state

using StartStateTest = MainFormTest;

TEST_F(StartStateTest, FormShowsItsDefaults) {
    CRelicsmithDlg& dlg = Dlg();
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(ShownTitle(dlg), Caption());
    EXPECT_FALSE(dlg.windowIcon().isNull());

    // The fixture's type catalogue yields three top-level rows.
    EXPECT_EQ(UiOf(dlg).treeTypes->model()->rowCount(), 3);
    // No current row and no selection, so the type code is empty and any save starts without a
    // type.
    EXPECT_FALSE(UiOf(dlg).treeTypes->currentIndex().isValid());
    EXPECT_FALSE(UiOf(dlg).treeTypes->selectionModel()->hasSelection());
    EXPECT_TRUE(UiOf(dlg).editTypeId->text().isEmpty());
    EXPECT_TRUE(UiOf(dlg).editTypeId->isReadOnly());

    EXPECT_FALSE(UiOf(dlg).chkStarterItem->isChecked());
    EXPECT_TRUE(UiOf(dlg).chkIdentified->isChecked());
    EXPECT_FALSE(UiOf(dlg).chkEthereal->isChecked());
    EXPECT_TRUE(UiOf(dlg).chkQuality->isChecked());
    EXPECT_FALSE(UiOf(dlg).chkAddGems->isEnabled());

    // The seven number fields start at "0" and disabled. The check boxes tested further down
    // enable the gated ones.
    for (QLineEdit* pEdit : {UiOf(dlg).editSockets, UiOf(dlg).editGems, UiOf(dlg).editDurability, UiOf(dlg).editMaxDurability,
                             UiOf(dlg).editDefense, UiOf(dlg).editQuantity, UiOf(dlg).editVariant}) {
        EXPECT_EQ(pEdit->text(), QStringLiteral("0"));
        EXPECT_FALSE(pEdit->isEnabled());
    }
    EXPECT_TRUE(UiOf(dlg).editName->text().isEmpty());
    EXPECT_FALSE(UiOf(dlg).editName->isEnabled());
    // The variant field stays hidden; even the picture check box does not show it.
    EXPECT_TRUE(UiOf(dlg).editVariant->isHidden());

    EXPECT_TRUE(UiOf(dlg).cbQuality->isEnabled());
    // Normal is row 1 of the quality list, under which no name list is shown.
    EXPECT_EQ(UiOf(dlg).cbQuality->currentText(), QStringLiteral("Normal"));
    // Row 0 everywhere else: empty rows in the affix lists and the rare
    // second names, named rows in the others. All of them hidden.
    const std::pair<QComboBox*, const char*> names[] = {
        {UiOf(dlg).cbLowQuality, "Crude"}, {UiOf(dlg).cbUnique, "The Gnasher"}, {UiOf(dlg).cbMagicPrefix, "(leer, 0)"},
        {UiOf(dlg).cbMagicSuffix, "(leer, 0)"}, {UiOf(dlg).cbRarePrefix, "Beast"}, {UiOf(dlg).cbRareSuffix, "(leer, 0)"},
    };
    // Every name list starts at row 0 and hidden, matching the Normal row of the quality rule
    // table.
    for (const auto& [pCombo, szText] : names) {
        EXPECT_EQ(pCombo->currentIndex(), 0);
        EXPECT_EQ(pCombo->currentText(), QString::fromLatin1(szText));
        EXPECT_TRUE(pCombo->isHidden());
    }
    EXPECT_TRUE(AttributeWindowOf(dlg).isHidden());
    // The personal name takes at most 49 characters; typing a 50th is tested separately.
    EXPECT_EQ(UiOf(dlg).editName->maxLength(), 49);
}

TEST_F(StartStateTest, MenusHoldTheirItemsWithMnemonicsAndTheStandardKeys) {
    const QList<QAction*> menus = UiOf(Dlg()).menuBar->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Bearbeiten"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Werkzeuge"));
    QStringList fileItems;
    for (QAction* pAction : menus[0]->menu()->actions()) {
        // Separators are recorded as "-" so the menu's shape is compared along with its texts.
        fileItems << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    }
    // "&Speichen" is the Save item's long-standing spelling, kept on purpose.
    EXPECT_EQ(fileItems, (QStringList{QStringLiteral("&Neu"), QStringLiteral("\u00d6&ffnen..."),
                                      QStringLiteral("&Zuletzt ge\u00f6ffnet"), QStringLiteral("Also &reads as ..."),
                                      QStringLiteral("&Speichen"),
                                      QStringLiteral("Speichern &Als..."), QStringLiteral("-"),
                                      QStringLiteral("E&nde")}));
    // A copy of the struct; its members are used through "->", so they reach the same widgets as
    // the form's own.
    const MainFormUi ui = UiOf(Dlg());
    EXPECT_EQ(ui.actFileNew->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(ui.actFileOpen->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(ui.actFileSave->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(ui.actFileSaveAs->shortcut(), QKeySequence(QKeySequence::SaveAs));
    // Undo is bound to Ctrl+Z exactly. Redo only needs Ctrl+Shift+Z among its shortcuts, so other
    // bindings beside it are allowed.
    EXPECT_EQ(ui.actUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_TRUE(ui.actRedo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    // Exit has no key of its own; the keyboard reaches it only through the menu mnemonics.
    EXPECT_TRUE(ui.actExit->shortcut().isEmpty());
    ASSERT_EQ(menus[1]->menu()->actions().size(), 2);
    EXPECT_EQ(menus[1]->menu()->actions()[0]->text(), QStringLiteral("&R\u00fcckg\u00e4ngig"));
    EXPECT_EQ(menus[1]->menu()->actions()[1]->text(), QStringLiteral("&Wiederherstellen"));
    ASSERT_EQ(menus[2]->menu()->actions().size(), 2);
    EXPECT_EQ(menus[2]->menu()->actions()[0]->text(), QStringLiteral("&Gems hinzuf\u00fcgen"));
    EXPECT_EQ(menus[2]->menu()->actions()[1]->text(), QStringLiteral("&Datensatz anzeigen"));
}

TEST_F(StartStateTest, TreeHasTheFocusAndArrowKeysPickEntries) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    EXPECT_EQ(QApplication::focusWidget(), UiOf(dlg).treeTypes);
    EXPECT_FALSE(UiOf(dlg).treeTypes->currentIndex().isValid());
    EXPECT_TRUE(UiOf(dlg).editTypeId->text().isEmpty());

    // With no current row, the first Down lands on the first top-level row. A category gives no
    // code, so the field stays empty.
    QTest::keyClick(UiOf(dlg).treeTypes, Qt::Key_Down);  // the first category
    EXPECT_EQ(UiOf(dlg).treeTypes->currentIndex(), TreeItem(QStringLiteral("Ringe & Amulette")));
    EXPECT_TRUE(UiOf(dlg).editTypeId->text().isEmpty());
    // Right opens the category, Down moves to its first child "Ringe", Right opens that, and Down
    // reaches the first entry.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}) {
        QTest::keyClick(UiOf(dlg).treeTypes, key);
    }
    EXPECT_EQ(UiOf(dlg).treeTypes->currentIndex(), TreeItem(QStringLiteral("rin Ring")));
    // The entry's code is the first word of its label.
    EXPECT_EQ(UiOf(dlg).editTypeId->text(), QStringLiteral("rin"));
}

TEST_F(StartStateTest, MissingCataloguesAreReportedInOrderAndTheFormRunsOn) {
    // Both catalogues are gone from the work folder; the messages are cleared so only those raised
    // by Open() are compared.
    std::filesystem::remove(Folder() / "TypeID.txt");
    std::filesystem::remove(Folder() / "Properties.txt");
    m_prompts.messages.clear();
    Open();
    // The type catalogue's message comes before the property catalogue's, each reported once.
    EXPECT_EQ(m_prompts.messages, (QStringList{QStringLiteral("Error Opening File!\nTypeID.txt"),
                                               QStringLiteral("Cannot Open Att Src File!")}));
    // With no type catalogue the tree is empty, yet the form still opens.
    EXPECT_EQ(UiOf(Dlg()).treeTypes->model()->rowCount(), 0);
    // With no type to choose, Save As refuses before any dialog.
    Dlg().OnFileSaveAs();
    // back() is the newest message: the refusal raised by Save As, after the two load messages.
    EXPECT_EQ(m_prompts.messages.back(), QStringLiteral("Error TypeID!"));
    EXPECT_TRUE(m_prompts.fileDialogs.empty());
}

// Catalogues fed without end stand for huge ones: each gets its message at
// start-up, naming it and the limit, instead of the memory running out.
TEST_F(StartStateTest, EndlessCataloguesAreReportedByNameAndTheFormRunsOn) {
    std::filesystem::remove(Folder() / "TypeID.txt");
    std::filesystem::remove(Folder() / "Properties.txt");
    // The FIFO repeats one category line and one entry line for as long as it is read, so a reader
    // that does not stop at a limit would never finish.
    const testing_io::EndlessFifo types(Folder() / "TypeID.txt", "<Cat>\nrin Ring\n");
    // One property line, repeated in the same way.
    const testing_io::EndlessFifo properties(Folder() / "Properties.txt", "000000001\tstr\tS\t0\t\t\t\n");
    m_prompts.messages.clear();
    Open();
    // Each catalogue has its own size limit: 1 MiB for types and 16 MiB for properties. Each is
    // named in its own message.
    EXPECT_EQ(m_prompts.messages, (QStringList{QStringLiteral("TypeID.txt is larger than 1 MiB!\nCannot open file!"),
                                               QStringLiteral("Properties.txt is larger than 16 MiB!\nCannot open file!")}));
    // Valid lines were read before the limit was hit, yet the tree is empty, so a catalogue over
    // its limit is refused as a whole.
    EXPECT_EQ(UiOf(Dlg()).treeTypes->model()->rowCount(), 0);
}

// Zero bytes left by a crashed write are one skipped line, named in a message;
// a label of thousands of characters is shown cut with "...", while its code
// is still taken from the label itself.
TEST_F(StartStateTest, ZeroBytesAreSkippedAndLongLabelsShownCut) {
    WriteText("TypeID.txt", std::string(1 << 19, '\0') + "\n<Rings>\nrin " + std::string(5000, 'x') + "\n");
    m_prompts.messages.clear();
    Open();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("TypeID.txt line 1: holds control characters; skipped")});
    TypeTreeWidget* pTree = UiOf(Dlg()).treeTypes;
    ASSERT_EQ(pTree->model()->rowCount(), 1);
    pTree->expand(pTree->model()->index(0, 0));
    const QModelIndex ring = pTree->model()->index(0, 0, pTree->model()->index(0, 0));
    ASSERT_TRUE(ring.isValid());
    // The shown label is cut to 200 characters ("rin " plus 196 x), then "..." is added.
    EXPECT_EQ(ring.data().toString(), QStringLiteral("rin ") + QString(196, QLatin1Char('x')) + QStringLiteral("..."));
    pTree->setCurrentIndex(ring);
    // The code still comes from the label, giving "rin" even though the label is shown cut.
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("rin"));
}

// -------------------------------------------------------------- quality rule

struct QualityRow {
    int nRow;
    const char* szText;
    // The names as NameLists() spells them, compared as a set so order does not matter.
    std::set<std::string> shown;  // the name lists shown
};

class QualityRuleTest : public MainFormTest, public testing::WithParamInterface<QualityRow> {
protected:
    // Gives each name list a short name for the test's expected sets, in a fixed order.
    std::vector<std::pair<const char*, QComboBox*>> NameLists() {
        return {
            {"LowQuality", UiOf(Dlg()).cbLowQuality},   {"Unique", UiOf(Dlg()).cbUnique},
            {"MagicPrefix", UiOf(Dlg()).cbMagicPrefix}, {"MagicSuffix", UiOf(Dlg()).cbMagicSuffix},
            {"RarePrefix", UiOf(Dlg()).cbRarePrefix},   {"RareSuffix", UiOf(Dlg()).cbRareSuffix},
        };
    }
    // isHidden, not isVisible: it reports the widget's own hidden flag, so these checks hold even
    // though this test never shows the form.
    std::set<std::string> ShownNameLists() {
        std::set<std::string> shown;
        for (const auto& [szName, pCombo] : NameLists()) {
            if (!pCombo->isHidden()) shown.insert(szName);
        }
        return shown;
    }
    /// Every list shown can be searched, and shows the row it has selected.
    void ExpectShownListsSearchable() {
        for (const auto& [szName, pCombo] : NameLists()) {
            if (pCombo->isHidden()) continue;
            SCOPED_TRACE(szName);
            ASSERT_NE(pCombo->lineEdit(), nullptr) << "a list shown takes typing";
            ASSERT_NE(pCombo->completer(), nullptr);
            EXPECT_EQ(pCombo->completer()->filterMode(), Qt::MatchContains);
            EXPECT_EQ(pCombo->lineEdit()->text(), pCombo->itemText(pCombo->currentIndex()));
        }
    }
};

TEST_P(QualityRuleTest, RowShowsItsListsAndQualityCheckHidesAndRestoresThem) {
    const QualityRow& row = GetParam();
    CRelicsmithDlg& dlg = Dlg();
    // Coming from Rare, which shows the most lists, and with selections off
    // row 0 so that a list reset on hiding would show.
    Choose(UiOf(dlg).cbQuality, kQualityRare);
    // Rows off 0 set under Rare. If hiding or showing a list reset its row, the checks after the
    // quality check box is set again would catch it.
    UiOf(dlg).cbMagicPrefix->setCurrentIndex(5);
    UiOf(dlg).cbRareSuffix->setCurrentIndex(7);
    // The unique list is hidden under Rare, so this sets a row in a hidden list.
    UiOf(dlg).cbUnique->setCurrentIndex(3);

    Choose(UiOf(dlg).cbQuality, row.nRow);
    EXPECT_EQ(UiOf(dlg).cbQuality->currentText(), QString::fromLatin1(row.szText));
    EXPECT_EQ(ShownNameLists(), row.shown);
    // The unique list is first shown here, with the row chosen while hidden.
    ExpectShownListsSearchable();

    // Clearing the quality check box disables the quality list and hides every name list, but the
    // quality row itself is kept.
    UiOf(dlg).chkQuality->click();
    EXPECT_FALSE(UiOf(dlg).cbQuality->isEnabled());
    EXPECT_TRUE(ShownNameLists().empty());
    EXPECT_EQ(UiOf(dlg).cbQuality->currentIndex(), row.nRow);

    // Setting it again brings back the same lists, each with the row chosen earlier.
    UiOf(dlg).chkQuality->click();
    EXPECT_TRUE(UiOf(dlg).cbQuality->isEnabled());
    EXPECT_EQ(ShownNameLists(), row.shown);
    EXPECT_EQ(UiOf(dlg).cbMagicPrefix->currentIndex(), 5);
    EXPECT_EQ(UiOf(dlg).cbRareSuffix->currentIndex(), 7);
    EXPECT_EQ(UiOf(dlg).cbUnique->currentIndex(), 3);
    ExpectShownListsSearchable();
}

// Magisch shows the two magic affix lists; Rare shows those plus the two rare lists. Low and
// Unique show one list each, and the other four rows show none.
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
    UiOf(dlg).cbQuality->setFocus();
    // The form starts at Normal (row 1), so one Up reaches Low (row 0) and shows the low-quality
    // list.
    QTest::keyClick(UiOf(dlg).cbQuality, Qt::Key_Up);
    EXPECT_EQ(UiOf(dlg).cbQuality->currentIndex(), kQualityLow);
    EXPECT_FALSE(UiOf(dlg).cbLowQuality->isHidden());
    // From row 0, kQualityRare presses of Down land on that row: five presses reach row 5, Rare.
    for (int i = 0; i < kQualityRare; ++i) QTest::keyClick(UiOf(dlg).cbQuality, Qt::Key_Down);
    EXPECT_EQ(UiOf(dlg).cbQuality->currentIndex(), kQualityRare);
    EXPECT_TRUE(UiOf(dlg).cbLowQuality->isHidden());
    EXPECT_FALSE(UiOf(dlg).cbRarePrefix->isHidden());
    // The rare lists are worked with the arrow keys as well.
    UiOf(dlg).cbRarePrefix->setFocus();
    QTest::keyClick(UiOf(dlg).cbRarePrefix, Qt::Key_Down);
    // One Down moves the rare first names from row 0, "Beast", to row 1.
    EXPECT_EQ(UiOf(dlg).cbRarePrefix->currentText(), QStringLiteral("Eagle"));
}

TEST_F(MainFormTest, QualityListDropsDownAllEightRows) {
    ShowActive();
    QComboBox* pCombo = UiOf(Dlg()).cbQuality;
    ASSERT_EQ(pCombo->count(), 8);
    pCombo->showPopup();
    QAbstractItemView* pView = pCombo->view();
    ASSERT_TRUE(pView->isVisible());
    // Every row, "Crafted" last, lies inside the open list without scrolling.
    for (int nRow = 0; nRow < pCombo->count(); ++nRow) {
        // Each row's rectangle must lie wholly inside the viewport, so the open list needs no
        // scrolling to show any row.
        const QRect row = pView->visualRect(pCombo->model()->index(nRow, 0));
        EXPECT_TRUE(pView->viewport()->rect().contains(row)) << "row " << nRow;
    }
    pCombo->hidePopup();
}

TEST_F(MainFormTest, QualityClearedStillSavesTheChosenQuality) {
    PickType(QStringLiteral("rin Ring"));
    Choose(UiOf(Dlg()).cbQuality, kQualityUnique);
    // The quality check box is cleared after Unique is chosen; the row is kept, as the quality
    // rule test shows.
    UiOf(Dlg()).chkQuality->click();
    Dlg().OnFileSave();
    // The 4-bit field at bit 150 holds 7 for Unique, which is row 6 of the quality list.
    EXPECT_EQ(RecordField(FileBytes("Test.vli"), 150, 4), 7);
}

// ------------------------------------------------------- check box handlers

struct CheckRow {
    const char* szCaption;
    QCheckBox* MainFormUi::*pCheck;
    // Every field the check box gates; Haltbarkeit gates two.
    std::vector<QLineEdit* MainFormUi::*> edits;
};

class CheckBoxTest : public MainFormTest, public testing::WithParamInterface<CheckRow> {};

// Three clicks (on, off, on) show that the gate only enables and disables its fields and never
// clears their text.
TEST_P(CheckBoxTest, EnablesItsFieldsAndKeepsTheirText) {
    const CheckRow& row = GetParam();
    CRelicsmithDlg& dlg = Dlg();
    QCheckBox* pCheck = UiOf(dlg).*row.pCheck;
    // The caption is compared as UTF-8, for the umlaut in "Name Hinzufügen".
    EXPECT_EQ(pCheck->text(), QString::fromUtf8(row.szCaption));
    pCheck->click();
    for (auto pEdit : row.edits) {
        EXPECT_TRUE((UiOf(dlg).*pEdit)->isEnabled());
        (UiOf(dlg).*pEdit)->setText(QStringLiteral("17"));
    }
    pCheck->click();
    for (auto pEdit : row.edits) {
        EXPECT_FALSE((UiOf(dlg).*pEdit)->isEnabled());
        EXPECT_EQ((UiOf(dlg).*pEdit)->text(), QStringLiteral("17"));
    }
    pCheck->click();
    for (auto pEdit : row.edits) {
        EXPECT_TRUE((UiOf(dlg).*pEdit)->isEnabled());
        EXPECT_EQ((UiOf(dlg).*pEdit)->text(), QStringLiteral("17"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckBoxTest,
    testing::Values(
        CheckRow{"Gesockelt (0-15)", &MainFormUi::chkSocketed, {&MainFormUi::editSockets}},
        CheckRow{"Name Hinzuf\u00fcgen", &MainFormUi::chkAddName, {&MainFormUi::editName}},
        CheckRow{"Haltbarkeit",
                 &MainFormUi::chkDurability,
                 {&MainFormUi::editDurability, &MainFormUi::editMaxDurability}},
        CheckRow{"Verteidigung", &MainFormUi::chkDefense, {&MainFormUi::editDefense}},
        CheckRow{"Anzahl (0-511)", &MainFormUi::chkQuantity, {&MainFormUi::editQuantity}}));

TEST_F(MainFormTest, PictureCheckChangesNoOtherControl) {
    // Each child widget's enabled and hidden flags, in the order findChildren returns them. The
    // picture check box itself is left out, since its own state changes.
    auto states = [this] {
        std::vector<std::pair<bool, bool>> all;
        for (QWidget* pWidget : Dlg().findChildren<QWidget*>()) {
            if (pWidget != UiOf(Dlg()).chkRingAmuletJewelCharm) all.emplace_back(pWidget->isEnabled(), pWidget->isHidden());
        }
        return all;
    };
    const auto before = states();
    UiOf(Dlg()).chkRingAmuletJewelCharm->click();
    EXPECT_EQ(states(), before);
    // The variant field stays hidden and disabled after the picture check box is clicked.
    EXPECT_TRUE(UiOf(Dlg()).editVariant->isHidden());
    EXPECT_FALSE(UiOf(Dlg()).editVariant->isEnabled());
}

TEST_F(MainFormTest, PersonalNameRefusesThe50thCharacter) {
    UiOf(Dlg()).chkAddName->click();
    // 50 key presses leave 49 characters, the field's maximum length.
    QTest::keyClicks(UiOf(Dlg()).editName, QString(50, QLatin1Char('x')));
    EXPECT_EQ(UiOf(Dlg()).editName->text(), QString(49, QLatin1Char('x')));
}

struct NameTypingRow {
    const char* szCase;
    QString strTyped;
    QString strShown;
};

class PersonalNameTypingTest : public MainFormTest, public testing::WithParamInterface<NameTypingRow> {};

TEST_P(PersonalNameTypingTest, KeepsOutWhatTheRecordCannotHold) {
    UiOf(Dlg()).chkAddName->click();
    // One key per character, carrying the character as its text, as a
    // keyboard layout that has it sends (QTest::keyClicks takes ASCII only).
    for (const QChar c : GetParam().strTyped) {
        // The event carries the character as its text with no key code, so what is tested is only
        // the field's filter on the text.
        QTest::sendKeyEvent(QTest::Click, UiOf(Dlg()).editName, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Only printable ASCII, from space to tilde, gets through. Any other character is dropped on
    // its own, while its neighbours stay.
    EXPECT_EQ(UiOf(Dlg()).editName->text(), GetParam().strShown);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, PersonalNameTypingTest,
    testing::Values(NameTypingRow{"Umlaut", QStringLiteral("J\u00fcrgen"), QStringLiteral("Jrgen")},
                    NameTypingRow{"CurlyQuote", QStringLiteral("Ada\u2019s"), QStringLiteral("Adas")},
                    NameTypingRow{"Latin1Letter", QStringLiteral("\u00c0x"), QStringLiteral("x")},
                    NameTypingRow{"PrintableAsciiEnds", QStringLiteral(" ~Ab1 "), QStringLiteral(" ~Ab1 ")}),
    [](const testing::TestParamInfo<NameTypingRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

// Unlike typing, a paste holding one refused character is refused whole. The text stays "Ada", not
// "AdaBr".
TEST_F(MainFormTest, PersonalNamePastedWithAForeignCharacterIsRefused) {
    UiOf(Dlg()).chkAddName->click();
    Type(UiOf(Dlg()).editName, QStringLiteral("Ada"));
    QApplication::clipboard()->setText(QStringLiteral("B\u00e4r"));
    UiOf(Dlg()).editName->paste();
    EXPECT_EQ(UiOf(Dlg()).editName->text(), QStringLiteral("Ada"));
}

TEST_F(MainFormTest, PersonalNameSetAroundTheFieldIsRefusedBeforeWriting) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    UiOf(dlg).chkAddName->click();
    // setText goes around the typing filter, so the check at save time is the only one that sees
    // this text.
    UiOf(dlg).editName->setText(QStringLiteral("A\u00e4B"));  // not typed: no validation on the way in
    dlg.OnFileSave();
    ASSERT_EQ(m_prompts.messages.size(), 1);
    // Characters are counted from 1: A is character 1 and ä is character 2, reported with its code
    // point.
    EXPECT_TRUE(m_prompts.messages[0].contains(QStringLiteral("character 2"))) << m_prompts.messages[0].toStdString();
    EXPECT_TRUE(m_prompts.messages[0].contains(QStringLiteral("U+00E4"))) << m_prompts.messages[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
    // The refused save puts the focus on the name field.
    EXPECT_EQ(QApplication::focusWidget(), UiOf(dlg).editName);

    // Without the name check box the name is not written, so it stops nothing.
    UiOf(dlg).chkAddName->click();
    m_prompts.messages.clear();
    dlg.OnFileSave();
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral(" | ")).toStdString();
    // A plain ring record is 166 bits, which fills (166 + 7) / 8 = 21 bytes.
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
    ASSERT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("hax"));
    PickType(QString::fromLatin1(GetParam().szLabel));
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QString::fromLatin1(GetParam().szCode));
}

// Categories with children give no code. A category without children gives the first three
// characters of its label, "Lee", as an entry would.
INSTANTIATE_TEST_SUITE_P(Nodes, TypeCodeTest,
                         testing::Values(TypeRow{"rin Ring", "rin"}, TypeRow{"amu Amulett", "amu"},
                                         TypeRow{"Waffen", ""},            // a category with entries
                                         TypeRow{"Ringe & Amulette", ""},  // a category with categories
                                         TypeRow{"Leer", "Lee"}));         // a category without children

/// Clicks the expand/collapse sign of a tree row, as a user does.
void ClickBranchSign(QTreeView* pTree, const QModelIndex& index) {
    const QRect row = pTree->visualRect(index);
    // The sign stands in the indentation just left of the row's text.
    const QPoint sign(row.left() - pTree->indentation() / 2, row.center().y());
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, sign);
}

TEST_F(MainFormTest, CollapsingTheBranchOfTheSelectedTypeSelectsTheBranch) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    TypeTreeWidget* pTree = UiOf(dlg).treeTypes;
    const QModelIndex top = TreeItem(QStringLiteral("Ringe & Amulette"));
    // Both levels are opened first so the entry can be picked and its branch signs are on screen.
    pTree->expand(top);
    pTree->expand(TreeItem(QStringLiteral("Ringe")));
    PickType(QStringLiteral("rin Ring"));
    ASSERT_EQ(UiOf(dlg).editTypeId->text(), QStringLiteral("rin"));

    // A branch that does not hold the selection leaves it alone.
    const QModelIndex weapons = TreeItem(QStringLiteral("Waffen"));
    pTree->expand(weapons);
    // Waffen holds no selected row, so collapsing it leaves the selection and the code alone.
    ClickBranchSign(pTree, weapons);
    ASSERT_FALSE(pTree->isExpanded(weapons));
    EXPECT_EQ(pTree->selectionModel()->selectedRows(), QModelIndexList{TreeItem(QStringLiteral("rin Ring"))});
    EXPECT_EQ(UiOf(dlg).editTypeId->text(), QStringLiteral("rin"));

    // The branch two levels above the selected entry.
    ClickBranchSign(pTree, top);
    ASSERT_FALSE(pTree->isExpanded(top));
    EXPECT_EQ(pTree->selectionModel()->selectedRows(), QModelIndexList{top});
    EXPECT_TRUE(UiOf(dlg).editTypeId->text().isEmpty());
    dlg.OnFileSaveAs();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Error TypeID!")});
    EXPECT_TRUE(m_prompts.fileDialogs.empty());
}

TEST_F(MainFormTest, TypeCodeCannotBeTypedInto) {
    ShowActive();
    PickType(QStringLiteral("rin Ring"));
    UiOf(Dlg()).editTypeId->setFocus();
    // The code field is read-only, so neither typing nor Backspace changes it.
    QTest::keyClicks(UiOf(Dlg()).editTypeId, QStringLiteral("xyz"));
    QTest::keyClick(UiOf(Dlg()).editTypeId, Qt::Key_Backspace);
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("rin"));
}

// ---------------------------------------------------------------------- save

class SaveTest : public MainFormTest {
protected:
    /// The record the core packs for these inputs with the test's seed.
    static std::vector<uint8_t> CoreBytes(const ItemInputs& inputs) {
        RuntimeRandom rng;
        // Uses the test's fixed seed, the same one the form is given, so the packer's bytes match
        // the form's.
        const PackResult pack = PackItemRecord(inputs, kSeed, rng);
        // A refusal here would mean the inputs themselves are wrong, not the form.
        EXPECT_FALSE(pack.refusal.has_value());
        // Only the first ByteCount() bytes of the record buffer are part of the record.
        return {pack.byRecord.begin(), pack.byRecord.begin() + pack.ByteCount()};
    }
};

TEST_F(SaveTest, RichItemWritesTheCoreBytesAndShowsClampedValues) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    Choose(UiOf(dlg).cbQuality, kQualityRare);
    UiOf(dlg).cbRarePrefix->setCurrentIndex(19);
    UiOf(dlg).cbRareSuffix->setCurrentIndex(155);
    UiOf(dlg).cbMagicPrefix->setCurrentIndex(2);
    UiOf(dlg).cbMagicSuffix->setCurrentIndex(7);
    UiOf(dlg).chkDefense->click();
    Type(UiOf(dlg).editDefense, QStringLiteral("2000"));
    UiOf(dlg).chkDurability->click();
    Type(UiOf(dlg).editMaxDurability, QStringLiteral("300"));
    Type(UiOf(dlg).editDurability, QStringLiteral("-4"));
    UiOf(dlg).chkQuantity->click();
    Type(UiOf(dlg).editQuantity, QStringLiteral("0"));
    UiOf(dlg).chkSocketed->click();
    Type(UiOf(dlg).editSockets, QStringLiteral("40"));
    UiOf(dlg).chkAddName->click();
    Type(UiOf(dlg).editName, QStringLiteral("Ada"));
    UiOf(dlg).chkEthereal->click();

    // The inputs hold the values as typed, not clamped. The packer clamps them the same way the
    // form does, so the bytes must match.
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
    // The record's bit count, rounded up to whole bytes, must equal the file's length.
    EXPECT_EQ((dlg.Document().LastRecordBits() + 7) / 8, bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), dlg.Document().LastRecord().begin()));
    // Read back independently of the packer: "Storm" on row 19 and "flange".
    EXPECT_EQ(RecordField(bytes, 156, 8), 175);
    EXPECT_EQ(RecordField(bytes, 164, 8), 155);

    // The form shows the clamped values after the save. 2000 becomes 1013, 300 becomes 255, -4
    // becomes 0, a quantity of 0 becomes 1, and 40 sockets become 15.
    EXPECT_EQ(UiOf(dlg).editDefense->text(), QStringLiteral("1013"));
    EXPECT_EQ(UiOf(dlg).editMaxDurability->text(), QStringLiteral("255"));
    EXPECT_EQ(UiOf(dlg).editDurability->text(), QStringLiteral("0"));
    EXPECT_EQ(UiOf(dlg).editQuantity->text(), QStringLiteral("1"));
    EXPECT_EQ(UiOf(dlg).editSockets->text(), QStringLiteral("15"));
    EXPECT_EQ(UiOf(dlg).editName->text(), QStringLiteral("Ada"));
    // With no file chosen, the save takes the name Test.vli and shows it in the title.
    EXPECT_EQ(ShownTitle(dlg), kTitlePrefix + QStringLiteral("Test.vli"));
    EXPECT_EQ(QString::fromStdString(dlg.Document().FileName()), QStringLiteral("Test.vli"));
}

TEST_F(SaveTest, GatedFieldsAreNeitherClampedNorWritten) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    UiOf(dlg).chkSocketed->click();
    Type(UiOf(dlg).editSockets, QStringLiteral("40"));
    UiOf(dlg).chkSocketed->click();  // cleared again: the text stays, the gate is off
    dlg.OnFileSave();
    // The gate is off, so "40" is not read and not clamped to 15.
    EXPECT_EQ(UiOf(dlg).editSockets->text(), QStringLiteral("40"));
    // 166 bits is the plain ring record, so no sockets field was written.
    EXPECT_EQ(dlg.Document().LastRecordBits(), 166u);
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);
}

struct BadNumberRow {
    const char* szCase;
    QCheckBox* MainFormUi::*pGate;
    std::vector<std::pair<QLineEdit* MainFormUi::*, const char*>> texts;
    // The field that has the focus after the refused save.
    QLineEdit* MainFormUi::*pFocus;  // the field the transfer stops at
};

class BadNumberTest : public SaveTest, public testing::WithParamInterface<BadNumberRow> {};

TEST_P(BadNumberTest, SaveStopsAtTheFieldAndWritesNothing) {
    const BadNumberRow& row = GetParam();
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    (UiOf(dlg).*row.pGate)->click();
    // setText, not typing, so no input filter changes the bad text.
    for (const auto& [pEdit, szText] : row.texts) (UiOf(dlg).*pEdit)->setText(QString::fromLatin1(szText));
    // The starter item is transferred before the number fields, so its new value shows how far the
    // transfer got.
    UiOf(dlg).chkStarterItem->click();

    dlg.OnFileSave();

    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
    // The window title keeps Qt's "[*]" placeholder for the modified state.
    EXPECT_EQ(dlg.windowTitle(), Caption() + QStringLiteral("[*]"));  // the title stays; the changes are unsaved
    // The document still has no file name; the save stopped before naming one.
    EXPECT_TRUE(QString::fromStdString(dlg.Document().FileName()).isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), UiOf(dlg).*row.pFocus);
    // The fields transferred before the failing one hold their new values.
    EXPECT_EQ(dlg.Document().Form().m_strTypeId, "rin");
    EXPECT_EQ(dlg.Document().Form().m_bStarterItem, 1);
}

// Beyond32Bits: 2147483648 is 2^31, one past the largest 32-bit signed integer, so it is refused
// though it is all digits. An empty text is refused like letters.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadNumberTest,
    testing::Values(
        BadNumberRow{"Letters",
                     &MainFormUi::chkSocketed,
                     {{&MainFormUi::editSockets, "abc"}},
                     &MainFormUi::editSockets},
        BadNumberRow{"Empty", &MainFormUi::chkDefense, {{&MainFormUi::editDefense, ""}},
                     &MainFormUi::editDefense},
        BadNumberRow{"TrailingLetters",
                     &MainFormUi::chkQuantity,
                     {{&MainFormUi::editQuantity, "12x"}},
                     &MainFormUi::editQuantity},
        BadNumberRow{"Beyond32Bits",
                     &MainFormUi::chkQuantity,
                     {{&MainFormUi::editQuantity, "2147483648"}},
                     &MainFormUi::editQuantity},
        // The maximum is transferred before the current durability, though
        // it stands to its right: the transfer stops at the maximum.
        BadNumberRow{"TwoBadFields",
                     &MainFormUi::chkDurability,
                     {{&MainFormUi::editDurability, "x"}, {&MainFormUi::editMaxDurability, "y"}},
                     &MainFormUi::editMaxDurability}),
    [](const testing::TestParamInfo<BadNumberRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

// A number field switched off by its check box is not read: whatever it
// holds, the save goes on and writes no field for it.
struct SwitchedOffRow {
    const char* szCase;
    QCheckBox* MainFormUi::*pGate;
    std::vector<QLineEdit* MainFormUi::*> edits;
};

class SwitchedOffFieldTest : public SaveTest, public testing::WithParamInterface<SwitchedOffRow> {};

TEST_P(SwitchedOffFieldTest, DoesNotBlockTheSave) {
    const SwitchedOffRow& row = GetParam();
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    (UiOf(dlg).*row.pGate)->click();
    // The same text in every gated field, which would be refused if the save read it.
    for (auto pEdit : row.edits) Type(UiOf(dlg).*pEdit, QStringLiteral("12a"));
    (UiOf(dlg).*row.pGate)->click();

    dlg.OnFileSave();

    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral(" | ")).toStdString();
    // 21 bytes and 166 bits: the plain ring record, with no field for the switched-off gate.
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);
    EXPECT_EQ(dlg.Document().LastRecordBits(), 166u);
    EXPECT_EQ(ShownTitle(dlg), kTitlePrefix + QStringLiteral("Test.vli"));
    // The field kept its last value, which the form shows again.
    for (auto pEdit : row.edits) EXPECT_EQ((UiOf(dlg).*pEdit)->text(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, SwitchedOffFieldTest,
    testing::Values(
        SwitchedOffRow{"Sockets", &MainFormUi::chkSocketed, {&MainFormUi::editSockets}},
        SwitchedOffRow{"Durability",
                       &MainFormUi::chkDurability,
                       {&MainFormUi::editDurability, &MainFormUi::editMaxDurability}},
        SwitchedOffRow{"Defense", &MainFormUi::chkDefense, {&MainFormUi::editDefense}},
        SwitchedOffRow{"Quantity", &MainFormUi::chkQuantity, {&MainFormUi::editQuantity}}),
    [](const testing::TestParamInfo<SwitchedOffRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

TEST_F(SaveTest, FieldReadWithNoIntegerIsEnabledForTheUser) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    // The check box set without a click: the field stays disabled until the
    // save finds what it holds.
    UiOf(dlg).chkSocketed->setChecked(true);
    UiOf(dlg).editSockets->setText(QStringLiteral("12a"));
    ASSERT_FALSE(UiOf(dlg).editSockets->isEnabled());
    dlg.OnFileSave();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Please enter an integer.")});
    // The save enables the field it could not read and gives it the focus, so the user can correct
    // it.
    EXPECT_TRUE(UiOf(dlg).editSockets->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), UiOf(dlg).editSockets);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
}

TEST_F(SaveTest, NumbersWithBlanksAndSignsAreAccepted) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    UiOf(dlg).chkQuantity->click();
    UiOf(dlg).editQuantity->setText(QStringLiteral(" +42 "));
    dlg.OnFileSave();
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    // Blanks around the number and a plus sign are accepted, and the field is rewritten in plain
    // form.
    EXPECT_EQ(UiOf(dlg).editQuantity->text(), QStringLiteral("42"));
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
    // A null szType picks nothing, so the type code stays empty.
    if (row.szType) PickType(QString::fromLatin1(row.szType));
    Choose(UiOf(dlg).cbQuality, row.nQuality);
    UiOf(dlg).chkDefense->click();  // a clamp that must not show after a refusal
    dlg.OnFileSave();
    // Exactly one message per refusal.
    EXPECT_EQ(m_prompts.messages, QStringList{QString::fromLatin1(row.szMessage)});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
    EXPECT_EQ(dlg.windowTitle(), Caption() + QStringLiteral("[*]"));  // the title stays; the changes are unsaved
    // The defense field still reads "0": a refused save writes no clamped value back to the form.
    EXPECT_EQ(UiOf(dlg).editDefense->text(), QStringLiteral("0"));
}

// NoType and Category both fail the three-character rule; Set and Crafted are refused for their
// quality.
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
    // The answer queued for the file dialog: a path in a folder that does not exist, so the file
    // cannot be created.
    m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / "no-such-folder" / "x.vli").string()));
    dlg.OnFileSaveAs();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Error Creating File!")});
    EXPECT_TRUE(QString::fromStdString(dlg.Document().FileName()).isEmpty());
    // The failed save resets the title to the bare caption, still with the modified placeholder.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("VRN Relicsmith BETA 1.01[*]"));

    // The next Save falls back to Test.vli.
    dlg.OnFileSave();
    // With the file name emptied, Save writes the default name again.
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);
}

// ------------------------------------------------------------------ save as

TEST_F(SaveTest, SaveAsWritesTheChosenFileAndLaterSavesReuseIt) {
    CRelicsmithDlg& dlg = Dlg();
    PickType(QStringLiteral("rin Ring"));
    const QString strPath = QString::fromStdString((Folder() / "chosen.vli").string());
    // The dialog's answer is queued before Save As runs.
    m_prompts.fileAnswers.push_back(strPath);
    dlg.OnFileSaveAs();

    ASSERT_EQ(m_prompts.fileDialogs.size(), 1u);
    const FileDialogRequest& request = m_prompts.fileDialogs[0];
    EXPECT_EQ(request.strDefaultExtension, QStringLiteral("vli"));
    // The proposed name for a Normal ring is the type's name alone.
    EXPECT_EQ(request.strInitialName, QStringLiteral("Ring"));
    EXPECT_TRUE(request.bOverwritePrompt);
    // Only the first filter is pinned; later ones after ";;" may vary.
    EXPECT_EQ(request.strFilter.split(QStringLiteral(";;")).first(), QStringLiteral("Item File (*.vli)"));

    EXPECT_EQ(QString::fromStdString(dlg.Document().FileName()), strPath);
    EXPECT_EQ(ShownTitle(dlg), kTitlePrefix + strPath);
    const std::vector<uint8_t> first = FileBytes("chosen.vli");
    EXPECT_EQ(first.size(), 21u);

    // Save writes there again without asking.
    std::filesystem::remove(Folder() / "chosen.vli");
    // The file was removed first, so its return proves Save wrote it again, with the same bytes
    // and without a second dialog.
    dlg.OnFileSave();
    EXPECT_EQ(m_prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(FileBytes("chosen.vli"), first);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
}

TEST_F(SaveTest, SaveAsWithoutATypeCodeShowsNoDialog) {
    // The cast gives the braced list one element type; nullptr and a string literal alone would
    // not deduce to a single type.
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
    ASSERT_EQ(ShownTitle(dlg), kTitlePrefix + QStringLiteral("Test.vli"));
    const auto before = FileBytes("Test.vli");

    // nullopt is the dialog's Cancel.
    m_prompts.fileAnswers.push_back(std::nullopt);
    dlg.OnFileSaveAs();
    EXPECT_EQ(m_prompts.fileDialogs.size(), 1u);
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_EQ(QString::fromStdString(dlg.Document().FileName()), QStringLiteral("Test.vli"));
    EXPECT_EQ(ShownTitle(dlg), kTitlePrefix + QStringLiteral("Test.vli"));
    EXPECT_EQ(FileBytes("Test.vli"), before);
    // The folder holds just three entries, so the cancelled Save As created no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()),
              3);  // the two catalogues and Test.vli
}

struct ProposalRow {
    const char* szCase;
    int nQuality;
    std::vector<std::pair<QComboBox* MainFormUi::*, int>> rows;
    const char* szProposed;
    // By default an amulet, so the proposed names end with "Amulett".
    const char* szType = "amu Amulett";
};

class ProposedNameTest : public SaveTest, public testing::WithParamInterface<ProposalRow> {};

TEST_P(ProposedNameTest, OffersTheNamesOfTheQualityAndTheType) {
    const ProposalRow& row = GetParam();
    CRelicsmithDlg& dlg = Dlg();
    // Lists of other qualities hold non-empty rows, so a wrong list shows.
    UiOf(dlg).cbLowQuality->setCurrentIndex(1);
    UiOf(dlg).cbMagicPrefix->setCurrentIndex(2);
    UiOf(dlg).cbMagicSuffix->setCurrentIndex(1);
    UiOf(dlg).cbUnique->setCurrentIndex(1);
    for (const auto& [pCombo, nRow] : row.rows) (UiOf(dlg).*pCombo)->setCurrentIndex(nRow);
    Choose(UiOf(dlg).cbQuality, row.nQuality);
    PickType(QString::fromLatin1(row.szType));
    // The dialog is cancelled; only its proposed name is checked.
    m_prompts.fileAnswers.push_back(std::nullopt);
    dlg.OnFileSaveAs();
    ASSERT_EQ(m_prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.fileDialogs[0].strInitialName, QString::fromLatin1(row.szProposed));
}

// A magic item with both affixes empty gives "  Amulett": each empty affix still brings its blank.
// Superior uses "Superior" though the list shows "Hoch". Rare joins the first and second name, and
// Set and Crafted propose the type name alone.
INSTANTIATE_TEST_SUITE_P(
    Qualities, ProposedNameTest,
    testing::Values(
        ProposalRow{"Low", kQualityLow, {{&MainFormUi::cbLowQuality, 3}}, "Low Quality Amulett"},
        ProposalRow{"Normal", kQualityNormal, {}, "Amulett"},
        ProposalRow{"Hoch", kQualitySuperior, {}, "Superior Amulett"},
        ProposalRow{"MagischEmptyAffixes",
                    kQualityMagic,
                    {{&MainFormUi::cbMagicPrefix, 0}, {&MainFormUi::cbMagicSuffix, 0}},
                    "  Amulett"},
        ProposalRow{"Magisch",
                    kQualityMagic,
                    {{&MainFormUi::cbMagicPrefix, 2}, {&MainFormUi::cbMagicSuffix, 6}},
                    "Sturdy Warding Amulett"},
        ProposalRow{"MagischRing",
                    kQualityMagic,
                    {{&MainFormUi::cbMagicPrefix, 2}, {&MainFormUi::cbMagicSuffix, 1}},
                    "Sturdy Health Ring",
                    "rin Ring"},
        ProposalRow{"RareFromTheMiddleOfTheLists",
                    kQualityRare,
                    {{&MainFormUi::cbRarePrefix, 8}, {&MainFormUi::cbRareSuffix, 12}},
                    "Doom cleaver Amulett"},
        ProposalRow{"Rare",
                    kQualityRare,
                    {{&MainFormUi::cbRarePrefix, 45}, {&MainFormUi::cbRareSuffix, 155}},
                    "Corruption flange Amulett"},
        ProposalRow{"Unique", kQualityUnique, {{&MainFormUi::cbUnique, 0}}, "The Gnasher Amulett"},
        ProposalRow{"Set", kQualitySet, {}, "Amulett"},
        ProposalRow{"Crafted", kQualityCrafted, {}, "Amulett"}),
    [](const testing::TestParamInfo<ProposalRow>& paramInfo) { return std::string(paramInfo.param.szCase); });

TEST_F(SaveTest, SetIsRefusedAfterTheDialog) {
    PickType(QStringLiteral("rin Ring"));
    Choose(UiOf(Dlg()).cbQuality, kQualitySet);
    // The dialog is answered with a path, so the refusal comes after the dialog rather than before
    // it.
    m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / "set.vli").string()));
    Dlg().OnFileSaveAs();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Set is Not Supported!")});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "set.vli"));
}

// ------------------------------------------------------ keyboard and closing

TEST_F(MainFormTest, TabVisitsEnabledShownControlsInLayoutOrder) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    // Presses Tab from wherever the focus is, nSteps times, and records the focus after each
    // press.
    auto visit = [&](size_t nSteps) {
        std::vector<QWidget*> order;
        for (size_t i = 0; i < nSteps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.push_back(QApplication::focusWidget());
        }
        return order;
    };
    // From the tree the cycle wraps to the read-only code field and ends back at the tree.
    // Disabled fields and hidden lists are skipped.
    const std::vector<QWidget*> atStart = {
        UiOf(dlg).editTypeId,  UiOf(dlg).chkStarterItem, UiOf(dlg).chkIdentified, UiOf(dlg).chkEthereal,
        UiOf(dlg).chkSocketed, UiOf(dlg).chkAddName,     UiOf(dlg).chkDurability, UiOf(dlg).chkRingAmuletJewelCharm,
        UiOf(dlg).chkDefense,  UiOf(dlg).chkQuantity,    UiOf(dlg).chkQuality,    UiOf(dlg).cbQuality,
        UiOf(dlg).btnMagicAttributes, UiOf(dlg).editTypeFilter, UiOf(dlg).treeTypes,
    };
    EXPECT_EQ(visit(atStart.size()), atStart);

    // Durability enables its two fields and Rare shows four lists. The focus goes back to the tree
    // so the cycle starts from the same place.
    UiOf(dlg).chkDurability->click();
    Choose(UiOf(dlg).cbQuality, kQualityRare);
    UiOf(dlg).treeTypes->setFocus();
    // Checked only this far, up to the attribute button. The two durability fields come right
    // after their check box, and the four lists right after the quality list.
    const std::vector<QWidget*> withRare = {
        UiOf(dlg).editTypeId,     UiOf(dlg).chkStarterItem, UiOf(dlg).chkIdentified,     UiOf(dlg).chkEthereal,
        UiOf(dlg).chkSocketed,    UiOf(dlg).chkAddName,     UiOf(dlg).chkDurability,     UiOf(dlg).editDurability,
        UiOf(dlg).editMaxDurability, UiOf(dlg).chkRingAmuletJewelCharm, UiOf(dlg).chkDefense, UiOf(dlg).chkQuantity,
        UiOf(dlg).chkQuality,     UiOf(dlg).cbQuality,      UiOf(dlg).cbMagicPrefix,     UiOf(dlg).cbMagicSuffix,
        UiOf(dlg).cbRarePrefix,   UiOf(dlg).cbRareSuffix,   UiOf(dlg).btnMagicAttributes,
    };
    EXPECT_EQ(visit(withRare.size()), withRare);
}

TEST_F(MainFormTest, AttributeButtonAndEnterShowTheAttributeWindow) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    // The attribute button is the default button, so Return in a widget that does not take it
    // presses the button.
    EXPECT_TRUE(UiOf(dlg).btnMagicAttributes->isDefault());
    // Enter in the tree, where the focus is at start.
    QTest::keyClick(UiOf(dlg).treeTypes, Qt::Key_Return);
    EXPECT_TRUE(AttributeWindowOf(dlg).isVisible());
    AttributeWindowOf(dlg).hide();
    // The form is made active again after the attribute window is hidden, so the next key goes to
    // it.
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    UiOf(dlg).chkAddName->click();
    UiOf(dlg).editName->setFocus();
    QTest::keyClick(UiOf(dlg).editName, Qt::Key_Return);
    EXPECT_TRUE(AttributeWindowOf(dlg).isVisible());
    // Return pressed the default button and did not end the dialog.
    EXPECT_TRUE(dlg.isVisible());  // Enter did not end the form

    AttributeWindowOf(dlg).hide();
    UiOf(dlg).btnMagicAttributes->click();
    EXPECT_TRUE(AttributeWindowOf(dlg).isVisible());
    // The attribute window is not modal, so the form stays usable while it is open.
    EXPECT_FALSE(AttributeWindowOf(dlg).isModal());
}

TEST_F(MainFormTest, MenuMnemonicsSaveFromTheKeyboard) {
    ShowActive();
    PickType(QStringLiteral("rin Ring"));
    // D opens the file menu ("&Datei") and S picks "&Speichen".
    PickMenuItem(&Dlg(), 'D', 'S');
    EXPECT_EQ(FileBytes("Test.vli").size(), 21u);

    // Cancels the dialog that "Speichern &Als..." (A) opens.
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
    // Returns only after the socketing window has ended, closed by the Escape sent from the timer.
    UiOf(Dlg()).actAddGems->trigger();
    EXPECT_EQ(strCaption, QStringLiteral("Gems hinzuf\u00fcgen"));
    EXPECT_TRUE(bFormBlocked);
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("rin"));
    EXPECT_TRUE(Dlg().isVisible());
}

// The four ways of closing the form that are tested, each driving the same close path.
enum class CloseWay { ExitMenu, ExitKeys, Escape, CloseBox };

class CloseTest : public MainFormTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(CloseTest, AsksBeforeUnsavedChangesAreLostAndCancelKeepsTheForm) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    auto close = [&] {
        switch (GetParam()) {
        case CloseWay::ExitMenu: UiOf(dlg).actExit->trigger(); break;
        case CloseWay::ExitKeys: PickExitFromTheKeyboard(&dlg); break;
        case CloseWay::Escape: QTest::keyClick(UiOf(dlg).treeTypes, Qt::Key_Escape); break;
        case CloseWay::CloseBox: dlg.close(); break;
        }
    };
    // Picking a type changes the form, so closing must ask before the change is lost.
    PickType(QStringLiteral("rin Ring"));
    // Counts finished(), emitted each time the dialog ends.
    QSignalSpy finished(&dlg, &QDialog::finished);
    // The answer queued for the three-way question.
    m_prompts.threeWayAnswers = {Answer::Cancel};
    close();
    // Exactly one question, whichever way the form was closed.
    EXPECT_EQ(m_prompts.threeWayQuestions, QStringList{QStringLiteral("\u00c4nderungen speichern?")});
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(UiOf(dlg).editTypeId->text(), QStringLiteral("rin"));

    // No ends the form without saving: no dialog, no message and no file.
    m_prompts.threeWayAnswers = {Answer::No};
    close();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_TRUE(m_prompts.fileDialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Test.vli"));
}

TEST_P(CloseTest, WithoutChangesEndsTheFormAtOnce) {
    ShowActive();
    CRelicsmithDlg& dlg = Dlg();
    QSignalSpy finished(&dlg, &QDialog::finished);
    switch (GetParam()) {
    case CloseWay::ExitMenu: UiOf(dlg).actExit->trigger(); break;
    case CloseWay::ExitKeys: PickExitFromTheKeyboard(&dlg); break;
    case CloseWay::Escape: QTest::keyClick(UiOf(dlg).treeTypes, Qt::Key_Escape); break;
    case CloseWay::CloseBox: dlg.close(); break;
    }
    EXPECT_EQ(finished.count(), 1);
    // An unchanged form asks nothing.
    EXPECT_TRUE(m_prompts.threeWayQuestions.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         testing::Values(CloseWay::ExitMenu, CloseWay::ExitKeys, CloseWay::Escape,
                                         CloseWay::CloseBox));

}  // namespace
}  // namespace relicsmith::testing_app
