// The attribute window driven through its real widgets: the selection step,
// adding, removing, hiding and the window without a catalogue.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "dlg_test_support.h"
#include "bits/bit_stream.h"
#include "catalogue_paths.h"
#include "encoding/item_record.h"
#include "magic_attributes_dlg.h"
#include "names/name_lists.h"

namespace relicsmith::testing_app {
namespace {

struct Group {
    int nKind = 0;
    int nMin = 0;
    int nBits = 0;
    std::string strLabel;
};

/// One data row of Properties.txt: 21 TAB-separated fields, the groups in
/// the file's order kind, minimum, width, label.
std::string Row(const std::string& strId, const std::string& strCode, const std::string& strName, int nParams,
                std::array<Group, 4> groups, const std::string& strTemplate) {
    std::string strRow = strId + '\t' + strCode + '\t' + strName + '\t' + std::to_string(nParams);
    for (const Group& group : groups) {
        strRow += '\t' + std::to_string(group.nKind) + '\t' + std::to_string(group.nMin) + '\t' +
                  std::to_string(group.nBits) + '\t' + group.strLabel;
    }
    return strRow + '\t' + strTemplate + '\n';
}

enum CatalogueRow : int {
    kTwoTyped = 0,    // id 17: typed 1..64 in 6 bits, typed -10..21 in 5 bits
    kSkillFirst,      // id 97: skill in 9 bits, typed 0..7
    kTabThenSkill,    // id 188: skill tab in 5 bits, skill in 9 bits
    kTimeOfDayFirst,  // id 200: time of day in 2 bits, typed 0..15
    kNoParams,        // id 300
    kHighKind,        // id 5: one typed parameter of kind 11, 0..15
};

std::string Catalogue() {
    return "id\tcode\tname\tparams\tk1\tmin1\tbits1\tlabel1\tk2\tmin2\tbits2\tlabel2\tk3\tmin3\tbits3\tlabel3\t"
           "k4\tmin4\tbits4\tlabel4\ttemplate\n" +
           Row("000010001", "dmg", "Damage", 2, {{{0, 1, 6, "Min"}, {0, -10, 5, "Max"}, {}, {}}}, "#1-$2 Damage") +
           Row("001100001", "oskill", "Skill levels", 2, {{{3, 0, 9, "Skill"}, {0, 0, 3, "Levels"}, {}, {}}},
               "#2 to $1") +
           Row("010111100", "tabskill", "Tab and skill", 2, {{{4, 0, 5, "Tab"}, {3, 0, 9, "Skill"}, {}, {}}},
               "$1 / $2") +
           Row("011001000", "daytime", "By time of day", 2, {{{8, 0, 2, "When"}, {0, 0, 4, "Amount"}, {}, {}}},
               "#2 $1") +
           Row("100101100", "indestructible", "Indestructible", 0, {}, "Indestructible #1") +
           Row("000000101", "wide", "High kind", 1, {{{11, 0, 4, "Big kind"}, {}, {}, {}}}, "$1");
}

/// Reads `nWidth` bits of an encoded attribute from `nFirst` on.
int Bits(const EncodedAttribute& node, uint32_t nFirst, uint32_t nWidth) {
    return ReadBits(node.pBits, nFirst, nWidth);
}

class AttributeWindowTest : public WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        WriteText("Properties.txt", Catalogue());
    }
    void TearDown() override {
        m_pDlg.reset();
        m_pOwner.reset();
        WorkFolderTest::TearDown();
    }

    /// Builds the window as the main form does: constructed, then created
    /// hidden under its owner; then its controls, as its first showing does.
    CMagicAttributesDlg& Open() {
        OpenUnbuilt();
        m_pDlg->EnsureControls();
        return *m_pDlg;
    }
    /// The window as start-up leaves it: created, never shown.
    CMagicAttributesDlg& OpenUnbuilt() {
        m_pOwner = std::make_unique<QWidget>();
        m_pDlg = std::make_unique<CMagicAttributesDlg>(m_document, m_prompts);
        m_pDlg->Create(m_pOwner.get());
        return *m_pDlg;
    }

    CMagicAttributesDlg& Dlg() { return *m_pDlg; }

    /// Selects a catalogue row as a click does (selected and current).
    void Pick(int nRow) {
        ASSERT_LT(nRow, UiOf(Dlg()).lvProperties->model()->rowCount()) << nRow;
        UiOf(Dlg()).PickRow(nRow);
    }
    std::array<QComboBox*, 4> Inputs() {
        return {UiOf(Dlg()).cbParam1, UiOf(Dlg()).cbParam2, UiOf(Dlg()).cbParam3, UiOf(Dlg()).cbParam4};
    }
    std::array<QLabel*, 4> Labels() {
        return {UiOf(Dlg()).stParam1, UiOf(Dlg()).stParam2, UiOf(Dlg()).stParam3, UiOf(Dlg()).stParam4};
    }
    static QStringList Entries(const QComboBox* pCombo) {
        QStringList entries;
        for (int i = 0; i < pCombo->count(); ++i) entries.append(pCombo->itemText(i));
        return entries;
    }
    QStringList Lines() {
        QStringList lines;
        for (int i = 0; i < UiOf(Dlg()).lbAttributes->count(); ++i) lines.append(UiOf(Dlg()).lbAttributes->item(i)->text());
        return lines;
    }
    /// The attribute identifiers in list order.
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const EncodedAttribute* pNode = m_document.Attributes().Head(); pNode; pNode = pNode->pNext.get()) {
            ids.push_back(Bits(*pNode, 0, 9));
        }
        return ids;
    }
    /// Which drop-down list the window shows: "skill", "tab", "time", "" or
    /// "several".
    std::string VisibleList() {
        std::string strVisible;
        const std::pair<QComboBox*, const char*> lists[] = {
            {UiOf(Dlg()).cbSkill, "skill"}, {UiOf(Dlg()).cbSkillTab, "tab"}, {UiOf(Dlg()).cbTimeOfDay, "time"}};
        for (const auto& [pList, szName] : lists) {
            if (pList->isHidden()) continue;
            strVisible = strVisible.empty() ? szName : "several";
        }
        return strVisible;
    }

    ScriptedPrompts m_prompts;
    ItemDocument m_document;
    std::unique_ptr<QWidget> m_pOwner;
    std::unique_ptr<CMagicAttributesDlg> m_pDlg;
};

TEST_F(AttributeWindowTest, ControlsAreBuiltAtTheFirstShowingWithTheCatalogueListed) {
    CMagicAttributesDlg& dlg = OpenUnbuilt();
    EXPECT_EQ(dlg.findChild<QTableView*>(QStringLiteral("lvProperties")), nullptr);
    EXPECT_EQ(dlg.Catalogue().Count(), 6);
    // Handlers called before then find nothing selected.
    dlg.OnAddAttribute();
    dlg.OnRemoveAttribute();
    dlg.OnRemoveAllAttributes();
    EXPECT_TRUE(m_document.Attributes().Empty());

    dlg.show();
    ASSERT_NE(dlg.findChild<QTableView*>(QStringLiteral("lvProperties")), nullptr);
    EXPECT_EQ(UiOf(dlg).lvProperties->model()->rowCount(), 6);
    EXPECT_TRUE(UiOf(dlg).lvProperties->isVisible());
    // The two columns fill the list: the rows' selection reaches its edge.
    QTableView* pList = UiOf(dlg).lvProperties;
    EXPECT_EQ(pList->columnWidth(0), 280);
    EXPECT_EQ(pList->columnWidth(0) + pList->columnWidth(1), pList->viewport()->width());
    EXPECT_TRUE(UiOf(dlg).btnAdd->isVisible());
    EXPECT_EQ(UiOf(dlg).cbSkill->currentIndex(), 0);
    EXPECT_TRUE(m_prompts.messages.isEmpty());
}

TEST_F(AttributeWindowTest, ListsTheCatalogueInFileOrderWithTheListsAtTheirFirstEntry) {
    Open();
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_TRUE(Dlg().isHidden());
    EXPECT_EQ(Dlg().windowTitle(), QStringLiteral("Magische Attribute Hinzuf\u00fcgen"));
    QTableView* pList = UiOf(Dlg()).lvProperties;
    ASSERT_EQ(pList->model()->rowCount(), 6);
    EXPECT_EQ(pList->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("name"));
    EXPECT_EQ(pList->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("code"));
    EXPECT_EQ(pList->columnWidth(0), 280);
    EXPECT_GE(pList->columnWidth(1), 100);
    // Unsorted: "Tab and skill" stays before "By time of day".
    EXPECT_EQ(UiOf(Dlg()).CellText(kTabThenSkill, 0), QStringLiteral("Tab and skill"));
    EXPECT_EQ(UiOf(Dlg()).CellText(kTimeOfDayFirst, 1), QStringLiteral("daytime"));
    EXPECT_FALSE(pList->isSortingEnabled());
    EXPECT_EQ(pList->selectionMode(), QAbstractItemView::SingleSelection);

    EXPECT_EQ(UiOf(Dlg()).cbSkill->count(), 216);
    EXPECT_EQ(UiOf(Dlg()).cbSkillTab->count(), 21);
    EXPECT_EQ(UiOf(Dlg()).cbTimeOfDay->count(), 4);
    for (QComboBox* pCombo : {UiOf(Dlg()).cbSkill, UiOf(Dlg()).cbSkillTab, UiOf(Dlg()).cbTimeOfDay}) {
        EXPECT_EQ(pCombo->currentIndex(), 0);
        EXPECT_TRUE(pCombo->isHidden());
    }
    for (QComboBox* pInput : Inputs()) EXPECT_FALSE(pInput->isEnabled());
    EXPECT_EQ(UiOf(Dlg()).cbSkill->itemText(156), QStringLiteral("Raven (Druid)"));
}

struct SelectionCase {
    const char* szName;
    int nBefore;  // row selected first, -1 for none
    int nRow;
    std::array<const char*, 4> labels;
    std::array<bool, 4> enabled;
    /// The range entries of each input; inputs whose entries are not fixed
    /// (a disabled first input keeps its earlier list) are left out.
    std::array<std::optional<QStringList>, 4> entries;
    const char* szVisibleList;
};

class AttributeSelectionTest : public AttributeWindowTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(AttributeSelectionTest, LabelsInputsRangesAndListFollowTheRow) {
    const SelectionCase& c = GetParam();
    Open();
    if (c.nBefore >= 0) Pick(c.nBefore);
    // Typed text must not survive a new selection.
    for (QComboBox* pInput : Inputs()) pInput->setEditText(QStringLiteral("9"));
    Pick(c.nRow);

    for (size_t j = 0; j < 4; ++j) {
        SCOPED_TRACE("input " + std::to_string(j + 1));
        EXPECT_EQ(Labels()[j]->text(), QString::fromUtf8(c.labels[j]));
        EXPECT_EQ(Inputs()[j]->isEnabled(), c.enabled[j]);
        if (c.entries[j]) {
            EXPECT_EQ(Entries(Inputs()[j]), *c.entries[j]);
        }
        if (Inputs()[j]->isEnabled() || j > 0) {
            EXPECT_EQ(Inputs()[j]->currentText(), QString());
        }
    }
    EXPECT_EQ(VisibleList(), c.szVisibleList);
}

const QStringList kNone;

INSTANTIATE_TEST_SUITE_P(
    Rows, AttributeSelectionTest,
    testing::Values(
        SelectionCase{"TwoTyped", -1, kTwoTyped, {"Min", "Max", "Param2", "Param3"}, {true, true, false, false},
                      {QStringList{"1", "64"}, QStringList{"-10", "21"}, kNone, kNone}, ""},
        SelectionCase{"SkillFirst", kTwoTyped, kSkillFirst, {"Skill", "Levels", "Param2", "Param3"},
                      {false, true, false, false}, {std::nullopt, QStringList{"0", "7"}, kNone, kNone}, "skill"},
        SelectionCase{"TabThenSkill", kTwoTyped, kTabThenSkill, {"Tab", "Skill", "Param2", "Param3"},
                      {false, false, false, false}, {std::nullopt, kNone, kNone, kNone}, "tab"},
        SelectionCase{"TimeOfDayFirst", -1, kTimeOfDayFirst, {"When", "Amount", "Param2", "Param3"},
                      {false, true, false, false}, {std::nullopt, QStringList{"0", "15"}, kNone, kNone}, "time"},
        // No parameters: every input emptied and off; the lists stay as the
        // previous row left them.
        SelectionCase{"NoParamsAfterSkill", kSkillFirst, kNoParams, {"Param0", "Param1", "Param2", "Param3"},
                      {false, false, false, false}, {kNone, kNone, kNone, kNone}, "skill"},
        SelectionCase{"NoParamsAfterTyped", kTwoTyped, kNoParams, {"Param0", "Param1", "Param2", "Param3"},
                      {false, false, false, false}, {kNone, kNone, kNone, kNone}, ""},
        // A kind without a rule of its own is typed like the others.
        SelectionCase{"HighKindAfterList", kTabThenSkill, kHighKind, {"Big kind", "Param1", "Param2", "Param3"},
                      {true, false, false, false}, {QStringList{"0", "15"}, kNone, kNone, kNone}, ""}),
    [](const testing::TestParamInfo<SelectionCase>& row) { return std::string(row.param.szName); });

TEST_F(AttributeWindowTest, ActsOnlyWhenARowBecomesSelectedAndCurrent) {
    Open();
    Pick(kTwoTyped);
    UiOf(Dlg()).cbParam1->setEditText(QStringLiteral("5"));
    QItemSelectionModel* pSelection = UiOf(Dlg()).lvProperties->selectionModel();

    // Deselecting keeps the current row: nothing is redone.
    pSelection->clearSelection();
    EXPECT_EQ(UiOf(Dlg()).cbParam1->currentText(), QStringLiteral("5"));
    // Moving the current row alone (no selection) does nothing either.
    const QModelIndex other = UiOf(Dlg()).lvProperties->model()->index(kSkillFirst, 0);
    pSelection->setCurrentIndex(other, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(UiOf(Dlg()).stParam1->text(), QStringLiteral("Min"));
    EXPECT_TRUE(UiOf(Dlg()).cbParam1->isEnabled());
    // Selecting the current row makes it selected and current: the step runs.
    pSelection->select(other, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(UiOf(Dlg()).stParam1->text(), QStringLiteral("Skill"));
    EXPECT_FALSE(UiOf(Dlg()).cbParam1->isEnabled());
}

TEST_F(AttributeWindowTest, ClickingARowRunsTheSelectionStep) {
    Open();
    Dlg().show();
    QTableView* pList = UiOf(Dlg()).lvProperties;
    const QRect rect = pList->visualRect(pList->model()->index(kTimeOfDayFirst, 0));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(UiOf(Dlg()).stParam2->text(), QStringLiteral("Amount"));
    EXPECT_EQ(VisibleList(), "time");
}

TEST_F(AttributeWindowTest, AddingWithEmptyInputsEncodesZeroClampedToTheRange) {
    Open();
    Pick(kTwoTyped);
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);

    ASSERT_NE(m_document.Attributes().Head(), nullptr);
    const EncodedAttribute& node = *m_document.Attributes().Head();
    EXPECT_EQ(node.nBitCount, 9 + 6 + 5);
    EXPECT_EQ(node.pBits.size(), 3u);
    EXPECT_EQ(Bits(node, 0, 9), 17);
    EXPECT_EQ(Bits(node, 9, 6), 0);   // 1 minus the minimum 1
    EXPECT_EQ(Bits(node, 15, 5), 10);  // 0 lies within -10..21: 0 minus -10
    // The inputs show what was encoded.
    EXPECT_EQ(UiOf(Dlg()).cbParam1->currentText(), QStringLiteral("1"));
    EXPECT_EQ(UiOf(Dlg()).cbParam2->currentText(), QStringLiteral("0"));
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("+1-0 Damage")});
    EXPECT_TRUE(m_prompts.messages.isEmpty());
}

TEST_F(AttributeWindowTest, AddingReadsTypedTextsAndListSelections) {
    Open();
    Pick(kTwoTyped);
    UiOf(Dlg()).cbParam1->setEditText(QStringLiteral("300"));  // above 64
    UiOf(Dlg()).cbParam2->setCurrentIndex(1);                  // picked: 21
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    EXPECT_EQ(UiOf(Dlg()).cbParam1->currentText(), QStringLiteral("64"));

    // The skill tab is shown; the hidden skill list still gives the second value.
    Pick(kTabThenSkill);
    UiOf(Dlg()).cbSkillTab->setCurrentIndex(3);
    UiOf(Dlg()).cbSkill->setCurrentIndex(156);
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);

    ASSERT_EQ(Ids(), (std::vector<int>{17, 188}));
    const EncodedAttribute& typed = *m_document.Attributes().Head();
    EXPECT_EQ(Bits(typed, 9, 6), 63);
    EXPECT_EQ(Bits(typed, 15, 5), 31);
    const EncodedAttribute& lists = *typed.pNext;
    EXPECT_EQ(lists.nBitCount, 9 + 5 + 9);
    EXPECT_EQ(Bits(lists, 9, 5), 3);
    EXPECT_EQ(Bits(lists, 14, 9), 221);
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("+64-21 Damage"),
                                    QStringLiteral("Fire Skills (Sorceress) / Raven (Druid)")}));
}

TEST_F(AttributeWindowTest, EnterInAParameterAddsTheAttribute) {
    Open();
    Dlg().show();
    Dlg().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    Pick(kTwoTyped);
    UiOf(Dlg()).cbParam1->setFocus();
    QTest::keyClicks(UiOf(Dlg()).cbParam1, QStringLiteral("7"));
    QTest::keyClick(UiOf(Dlg()).cbParam1, Qt::Key_Return);

    ASSERT_EQ(Ids(), std::vector<int>{17});
    EXPECT_EQ(Bits(*m_document.Attributes().Head(), 9, 6), 6);
    // The typed text went to the attribute, not into the input's own list.
    EXPECT_EQ(Entries(UiOf(Dlg()).cbParam1), (QStringList{"1", "64"}));
    EXPECT_TRUE(UiOf(Dlg()).btnAdd->isDefault());
}

TEST_F(AttributeWindowTest, RemovingKeepsListAndLinesInStep) {
    Open();
    for (int nRow : {kTwoTyped, kNoParams, kSkillFirst}) {
        Pick(nRow);
        QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    }
    ASSERT_EQ(Ids(), (std::vector<int>{17, 300, 97}));

    // Nothing selected: nothing removed.
    UiOf(Dlg()).lbAttributes->clearSelection();
    QTest::mouseClick(UiOf(Dlg()).btnRemove, Qt::LeftButton);
    EXPECT_EQ(Ids().size(), 3u);

    // The last line: the new last line is selected.
    UiOf(Dlg()).lbAttributes->setCurrentRow(2);
    QTest::mouseClick(UiOf(Dlg()).btnRemove, Qt::LeftButton);
    EXPECT_EQ(Ids(), (std::vector<int>{17, 300}));
    EXPECT_EQ(UiOf(Dlg()).lbAttributes->currentRow(), 1);
    EXPECT_TRUE(UiOf(Dlg()).lbAttributes->item(1)->isSelected());

    // The first line: the second attribute becomes the head.
    UiOf(Dlg()).lbAttributes->setCurrentRow(0);
    QTest::mouseClick(UiOf(Dlg()).btnRemove, Qt::LeftButton);
    EXPECT_EQ(Ids(), std::vector<int>{300});
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("Indestructible +")});

    QTest::mouseClick(UiOf(Dlg()).btnRemoveAll, Qt::LeftButton);
    EXPECT_EQ(m_document.Attributes().Head(), nullptr);
    EXPECT_EQ(UiOf(Dlg()).lbAttributes->count(), 0);
    EXPECT_TRUE(m_prompts.messages.isEmpty());
}

TEST_F(AttributeWindowTest, HidingAndShowingKeepsSelectionInputsAndList) {
    Open();
    Dlg().show();
    Pick(kTwoTyped);
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    UiOf(Dlg()).cbParam2->setEditText(QStringLiteral("12"));

    QTest::mouseClick(UiOf(Dlg()).btnClose, Qt::LeftButton);
    EXPECT_TRUE(Dlg().isHidden());
    Dlg().show();

    EXPECT_EQ(UiOf(Dlg()).lvProperties->currentIndex().row(), kTwoTyped);
    EXPECT_TRUE(UiOf(Dlg()).lvProperties->selectionModel()->isRowSelected(kTwoTyped, {}));
    EXPECT_EQ(UiOf(Dlg()).cbParam1->currentText(), QStringLiteral("1"));
    EXPECT_EQ(UiOf(Dlg()).cbParam2->currentText(), QStringLiteral("12"));
    EXPECT_EQ(Lines().size(), 1);
    EXPECT_EQ(Ids(), std::vector<int>{17});
}

TEST_F(AttributeWindowTest, WithoutTheCatalogueTheWindowStaysEmptyAndInert) {
    fs::remove(Folder() / "Properties.txt");
    Open();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Cannot Open Att Src File!")});
    EXPECT_EQ(UiOf(Dlg()).lvProperties->model()->rowCount(), 0);
    for (QComboBox* pInput : Inputs()) EXPECT_FALSE(pInput->isEnabled());
    for (QComboBox* pList : {UiOf(Dlg()).cbSkill, UiOf(Dlg()).cbSkillTab, UiOf(Dlg()).cbTimeOfDay}) {
        EXPECT_TRUE(pList->isHidden());
        EXPECT_EQ(pList->currentIndex(), -1);
    }
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    QTest::mouseClick(UiOf(Dlg()).btnRemove, Qt::LeftButton);
    QTest::mouseClick(UiOf(Dlg()).btnRemoveAll, Qt::LeftButton);
    EXPECT_EQ(m_document.Attributes().Head(), nullptr);
    EXPECT_EQ(UiOf(Dlg()).lbAttributes->count(), 0);
    EXPECT_EQ(m_prompts.messages.size(), 1);
}

TEST_F(AttributeWindowTest, AFailedAllocationIsReportedAndAddsNothing) {
    struct FailingAllocator : AttributeAllocator {
        std::vector<uint8_t> AllocateBits(size_t) const override { throw std::bad_alloc(); }
    };
    const FailingAllocator allocator;
    Open();
    Dlg().SetAllocator(allocator);
    Pick(kTwoTyped);
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    // "Allocatin" is the message's long-standing spelling, kept on purpose.
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Memory Allocatin Failed!")});
    EXPECT_EQ(m_document.Attributes().Head(), nullptr);
    EXPECT_EQ(UiOf(Dlg()).lbAttributes->count(), 0);
}

// What a user sees of the layout: every shown control inside the window,
// none on top of another, no caption cut off; and the tab order.
TEST_F(AttributeWindowTest, ControlsFitTheWindowAndEachOtherInTabOrder) {
    Open();
    Dlg().show();
    for (const int nRow : {kTwoTyped, kSkillFirst, kNoParams}) {
        Pick(nRow);
        UiOf(Dlg()).cbParam1->setEditText(QStringLiteral("999"));
        ExpectControlsFitAndDoNotOverlap(Dlg(), "row " + std::to_string(nRow));
    }
    // No claim of a fixed number of attributes: the budget says what fits.
    for (const QLabel* pLabel : Dlg().findChildren<QLabel*>()) {
        EXPECT_FALSE(pLabel->text().contains(QStringLiteral("24"))) << pLabel->text().toStdString();
    }

    // Tab order of the window: buttons without a tab stop are skipped.
    const QWidget* const expected[] = {UiOf(Dlg()).btnAdd,        Child<QPushButton>(Dlg(), "btnReplace"),
                                       UiOf(Dlg()).btnRemove,     UiOf(Dlg()).lbAttributes,
                                       Child<QPushButton>(Dlg(), "btnMoveUp"), Child<QPushButton>(Dlg(), "btnMoveDown"),
                                       UiOf(Dlg()).cbParam1,      UiOf(Dlg()).cbParam2,
                                       UiOf(Dlg()).cbParam3,      UiOf(Dlg()).lvProperties};
    // The next widget Tab can reach, skipping a widget's own parts (an
    // editable list's edit field, a list's viewport).
    auto nextTabStop = [](const QWidget* pWidget) {
        QWidget* pNext = pWidget->nextInFocusChain();
        while (pNext != pWidget && (pWidget->isAncestorOf(pNext) || !(pNext->focusPolicy() & Qt::TabFocus))) {
            pNext = pNext->nextInFocusChain();
        }
        return pNext;
    };
    for (size_t i = 1; i < std::size(expected); ++i) {
        EXPECT_EQ(nextTabStop(expected[i - 1]), expected[i]) << i;
    }
    EXPECT_EQ(UiOf(Dlg()).btnRemoveAll->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(UiOf(Dlg()).btnClose->focusPolicy() & Qt::TabFocus, 0);
}

// ------------------------------------------------- saying what an add stores

class AttributeNotesTest : public AttributeWindowTest {
protected:
    void SetUp() override {
        AttributeWindowTest::SetUp();
        Open();
        Dlg().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dlg()));
    }
    QLabel* Note(int nParam) { return Child<QLabel>(Dlg(), QStringLiteral("stRange%1").arg(nParam).toLatin1().constData()); }
    /// Types into an input as a user does, replacing its text.
    void TypeInto(QComboBox* pInput, const QString& strText) {
        pInput->lineEdit()->selectAll();
        QTest::keyClick(pInput->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(pInput->lineEdit(), strText);
    }
    static bool Warns(const QLabel* pLabel) { return pLabel->styleSheet().contains(QStringLiteral("color")); }
    void RemoveLastLine() {
        UiOf(Dlg()).lbAttributes->setCurrentRow(UiOf(Dlg()).lbAttributes->count() - 1);
        QTest::mouseClick(UiOf(Dlg()).btnRemove, Qt::LeftButton);
    }
};

// Damage: 1..64 and -10..21. The range shows beside each input; a value
// outside it, or no number at all, is said before the add and after it.
TEST_F(AttributeNotesTest, RangesShowAndClampsAreSaid) {
    Pick(kTwoTyped);
    EXPECT_EQ(Note(1)->text(), QStringLiteral("1 bis 64, leer: 1"));
    EXPECT_EQ(Note(2)->text(), QStringLiteral("-10 bis 21, leer: 0"));
    EXPECT_EQ(Note(3)->text(), QString()) << "unused";

    struct Case {
        const char* szTyped;
        const char* szNote;
        bool bWarns;
    };
    const Case cases[] = {
        {"7", "1 bis 64", false},
        {"500", "\u00fcber 64: wird 64", true},
        {"0", "unter 1: wird 1", true},
        {"abc", "keine Zahl: wird 1", true},
        {"12x", "nur 12 gilt: wird 12", true},
    };
    for (const Case& c : cases) {
        TypeInto(UiOf(Dlg()).cbParam1, QString::fromUtf8(c.szTyped));
        EXPECT_EQ(Note(1)->text(), QString::fromUtf8(c.szNote)) << c.szTyped;
        EXPECT_EQ(Warns(Note(1)), c.bWarns) << c.szTyped;
    }

    // The add stores 64 for "500" and says so beside the input, which now
    // shows what was stored.
    TypeInto(UiOf(Dlg()).cbParam1, QStringLiteral("500"));
    TypeInto(UiOf(Dlg()).cbParam2, QStringLiteral("5"));
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("+64-5 Damage")});
    EXPECT_EQ(UiOf(Dlg()).cbParam1->currentText(), QStringLiteral("64"));
    EXPECT_EQ(Note(1)->text(), QStringLiteral("als 64 gespeichert"));
    EXPECT_TRUE(Warns(Note(1)));
    EXPECT_EQ(Note(2)->text(), QStringLiteral("-10 bis 21")) << "5 was stored as typed";
}

// The bar counts the record's bits as the list grows; past 8192 it warns
// and names the lines a save would leave out.
TEST_F(AttributeNotesTest, TheBudgetBarNamesTheAttributesLeftOut) {
    ItemForm form;
    form.m_strTypeId = "rin";
    m_document.SetForm(form);
    auto* pBudget = Child<QLabel>(Dlg(), "stBudget");
    auto* pBar = Child<QProgressBar>(Dlg(), "barBudget");
    EXPECT_EQ(pBudget->text(), QStringLiteral("166 / 8192 Bits belegt"));
    EXPECT_EQ(pBar->value(), 166);
    EXPECT_FALSE(Warns(pBudget));

    Pick(kTwoTyped);
    TypeInto(UiOf(Dlg()).cbParam1, QStringLiteral("3"));
    // 20 bits each: as many as fit, then two more with values of their own.
    RuntimeRandom rng;
    while (m_document.Attributes().Size() < 500) {
        QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
        if (PackItemRecord(m_document.Inputs(), 1, rng).nAttributesWritten < m_document.Attributes().Size()) break;
    }
    RemoveLastLine();
    const PackResult full = PackItemRecord(m_document.Inputs(), 1, rng);
    EXPECT_EQ(pBudget->text(), QStringLiteral("%1 / 8192 Bits belegt").arg(full.nRecordBits));
    EXPECT_FALSE(Warns(pBudget));
    EXPECT_GT(full.nRecordBits + 20, 8192u) << "the record is full";

    for (const char* szValue : {"7", "9"}) {
        TypeInto(UiOf(Dlg()).cbParam1, QString::fromLatin1(szValue));
        QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    }
    EXPECT_EQ(pBudget->text(), QStringLiteral("%1 / 8192 Bits belegt: 2 Attribute passen nicht und werden beim "
                                              "Speichern weggelassen: \u201e+7-0 Damage\u201c, \u201e+9-0 Damage\u201c")
                                   .arg(full.nRecordBits));
    EXPECT_TRUE(Warns(pBudget));
    EXPECT_EQ(pBar->value(), static_cast<int>(full.nRecordBits));
}

// Selecting a line (a click on it) loads its row and values into the
// inputs; "Ändern" puts the inputs in its place; Ctrl+Up and "Nach unten"
// move it. The record holds the attributes in the order the list shows.
TEST_F(AttributeNotesTest, ALineIsLoadedChangedAndMovedInPlace) {
    Dlg().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    Pick(kTwoTyped);
    TypeInto(UiOf(Dlg()).cbParam1, QStringLiteral("5"));
    TypeInto(UiOf(Dlg()).cbParam2, QStringLiteral("-3"));
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    Pick(kTimeOfDayFirst);
    UiOf(Dlg()).cbTimeOfDay->setCurrentIndex(2);
    TypeInto(UiOf(Dlg()).cbParam2, QStringLiteral("4"));
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    Pick(kNoParams);
    QTest::mouseClick(UiOf(Dlg()).btnAdd, Qt::LeftButton);
    const QStringList before = Lines();
    ASSERT_EQ(before.size(), 3);
    ASSERT_EQ(Ids(), (std::vector<int>{17, 200, 300}));

    QListWidget* pList = UiOf(Dlg()).lbAttributes;
    const auto clickLine = [&](int nLine) {
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pList->visualItemRect(pList->item(nLine)).center());
    };
    auto* pReplace = Child<QPushButton>(Dlg(), "btnReplace");
    EXPECT_FALSE(pReplace->isEnabled()) << "nothing selected to change";

    clickLine(0);
    EXPECT_EQ(UiOf(Dlg()).lvProperties->currentIndex().row(), kTwoTyped);
    EXPECT_EQ(UiOf(Dlg()).cbParam1->currentText(), QStringLiteral("5"));
    EXPECT_EQ(UiOf(Dlg()).cbParam2->currentText(), QStringLiteral("-3"));
    clickLine(1);
    EXPECT_EQ(UiOf(Dlg()).lvProperties->currentIndex().row(), kTimeOfDayFirst);
    EXPECT_EQ(UiOf(Dlg()).cbTimeOfDay->currentIndex(), 2);
    EXPECT_FALSE(UiOf(Dlg()).cbTimeOfDay->isHidden());
    EXPECT_EQ(UiOf(Dlg()).cbParam2->currentText(), QStringLiteral("4"));

    TypeInto(UiOf(Dlg()).cbParam2, QStringLiteral("9"));
    ASSERT_TRUE(pReplace->isEnabled());
    QTest::mouseClick(pReplace, Qt::LeftButton);
    const QStringList changed = Lines();
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[0], before[0]);
    EXPECT_NE(changed[1], before[1]);
    EXPECT_TRUE(changed[1].contains(QStringLiteral("9"))) << changed[1].toStdString();
    EXPECT_EQ(changed[2], before[2]);
    EXPECT_EQ(Ids(), (std::vector<int>{17, 200, 300}));

    QTest::keyClick(pList, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Lines(), (QStringList{changed[1], changed[0], changed[2]}));
    EXPECT_EQ(Ids(), (std::vector<int>{200, 17, 300}));
    EXPECT_EQ(pList->currentRow(), 0) << "the moved line stays selected";
    QTest::keyClick(pList, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Ids(), (std::vector<int>{200, 17, 300})) << "the first line goes no higher";

    auto* pDown = Child<QPushButton>(Dlg(), "btnMoveDown");
    QTest::mouseClick(pDown, Qt::LeftButton);
    QTest::mouseClick(pDown, Qt::LeftButton);
    EXPECT_EQ(Lines(), (QStringList{changed[0], changed[2], changed[1]}));
    EXPECT_EQ(Ids(), (std::vector<int>{17, 300, 200}));
    // The document's lines are the list's, line for line.
    std::vector<std::string> listed;
    for (const QString& strLine : Lines()) listed.push_back(strLine.toStdString());
    EXPECT_EQ(m_document.Attributes().Lines(), listed);
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
}

/// The main form with this window's catalogue: every save writes the list
/// as it stands.
class MainFormAttributesTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        WriteText("Properties.txt", Catalogue());
        Open();
    }
    CMagicAttributesDlg& Attributes() {
        AttributeWindowOf(Dlg()).EnsureControls();
        return AttributeWindowOf(Dlg());
    }
    void AddRow(int nRow, const QString& strFirst = {}) {
        UiOf(Attributes()).PickRow(nRow);
        UiOf(Attributes()).cbParam1->setEditText(strFirst);
        QTest::mouseClick(UiOf(Attributes()).btnAdd, Qt::LeftButton);
    }
    /// Saves to Test.vli and returns its bytes.
    std::vector<uint8_t> Save() {
        Dlg().OnFileSave();
        return ReadBytes(Folder() / "Test.vli");
    }
};

TEST_F(MainFormAttributesTest, SaveWritesTheListInOrderAndFollowsRemovals) {
    PickType(QStringLiteral("rin Ring"));
    QTest::mouseClick(UiOf(Dlg()).btnMagicAttributes, Qt::LeftButton);
    EXPECT_TRUE(Attributes().isVisible());
    AddRow(kTwoTyped, QStringLiteral("12"));
    AddRow(kNoParams);

    // Read back from the end: the end marker, then the attributes last to first.
    std::vector<uint8_t> bytes = Save();
    ASSERT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join('|').toStdString();
    uint32_t nEnd = Dlg().Document().LastRecordBits();
    ASSERT_GE(nEnd, 9u + 9u + 20u);
    ASSERT_EQ(bytes.size(), (nEnd + 7) / 8);
    EXPECT_EQ(ReadBits(bytes, nEnd - 9, 9), 511);
    EXPECT_EQ(ReadBits(bytes, nEnd - 18, 9), 300);      // the second attribute
    EXPECT_EQ(ReadBits(bytes, nEnd - 38, 9), 17);       // the first, 20 bits long
    EXPECT_EQ(ReadBits(bytes, nEnd - 29, 6), 12 - 1);   // its first parameter
    EXPECT_EQ(ReadBits(bytes, nEnd - 23, 5), 0 + 10);   // its empty second one
    // Saving leaves the list as it was.
    EXPECT_EQ(Dlg().Document().Attributes().Size(), 2u);
    EXPECT_EQ(Save(), bytes);

    // Without the first attribute the second is the head, and the record is
    // 20 bits shorter.
    UiOf(Attributes()).lbAttributes->setCurrentRow(0);
    QTest::mouseClick(UiOf(Attributes()).btnRemove, Qt::LeftButton);
    bytes = Save();
    EXPECT_EQ(Dlg().Document().LastRecordBits(), nEnd - 20);
    nEnd = Dlg().Document().LastRecordBits();
    EXPECT_EQ(ReadBits(bytes, nEnd - 9, 9), 511);
    EXPECT_EQ(ReadBits(bytes, nEnd - 18, 9), 300);
    ASSERT_NE(Dlg().Document().Attributes().Head(), nullptr);
    EXPECT_EQ(Bits(*Dlg().Document().Attributes().Head(), 0, 9), 300);
}

TEST_F(MainFormAttributesTest, ALongListIsCutAtTheRecordSizeWithTheMessage) {
    PickType(QStringLiteral("rin Ring"));
    // 20 bits each: 420 of them cannot all fit in 8192 bits.
    for (int i = 0; i < 420; ++i) AddRow(kTwoTyped, QStringLiteral("12"));
    ASSERT_EQ(Dlg().Document().Attributes().Size(), 420u);

    const std::vector<uint8_t> bytes = Save();
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_EQ(m_prompts.messages.front(),
              QStringLiteral("Too many attributes!\nSome are not saved!\nFile size <= 1024 bytes"));
    const uint32_t nEnd = Dlg().Document().LastRecordBits();
    EXPECT_LE(nEnd, 8192u);
    EXPECT_GT(nEnd + 20, 8192u);  // the next attribute and the marker would not have fitted
    ASSERT_EQ(bytes.size(), (nEnd + 7) / 8);
    EXPECT_LE(bytes.size(), 1024u);
    EXPECT_EQ(ReadBits(bytes, nEnd - 9, 9), 511);
    EXPECT_EQ(ReadBits(bytes, nEnd - 29, 9), 17);
    // The list itself keeps every attribute.
    EXPECT_EQ(Dlg().Document().Attributes().Size(), 420u);
}

// A skills.txt found with the catalogues is the window's skill list, as it
// is for every other use: the desktop tool reads the list files when it
// learns where the catalogues are.
TEST_F(AttributeWindowTest, SkillListFileBesideTheCataloguesFillsTheList) {
    WriteText("skills.txt", "Zap\nKick\n");
    SetCatalogueProgramFolder({});
    Open();
    EXPECT_EQ(UiOf(Dlg()).cbSkill->count(), 2);
    EXPECT_EQ(UiOf(Dlg()).cbSkill->itemText(0), QStringLiteral("Zap"));
    ReplaceSkillListRows(SkillList::Skills, std::nullopt);
}

}  // namespace
}  // namespace relicsmith::testing_app
