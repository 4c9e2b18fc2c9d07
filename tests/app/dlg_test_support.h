#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "add_gems_dlg.h"
#include "app_test_support.h"
#include "bits/bit_stream.h"
#include "magic_attributes_dlg.h"
#include "record_view_dlg.h"
#include "relicsmith_dlg.h"
#include "type_tree_widget.h"

namespace relicsmith::testing_app {

/// The child of `owner` named `szName`; fails the test when there is none.
template <typename T>
T* Child(const QObject& owner, const char* szName) {
    T* pChild = owner.findChild<T*>(QLatin1String(szName));
    if (!pChild) ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named " << szName;
    return pChild;
}

/// The controls of the item form, found by their names.
struct MainFormUi {
    explicit MainFormUi(const CRelicsmithDlg& dlg)
        : editTypeFilter(Child<QLineEdit>(dlg, "editTypeFilter")), treeTypes(Child<TypeTreeWidget>(dlg, "treeTypes")), editTypeId(Child<QLineEdit>(dlg, "editTypeId")),
          chkStarterItem(Child<QCheckBox>(dlg, "chkStarterItem")),
          chkIdentified(Child<QCheckBox>(dlg, "chkIdentified")), chkEthereal(Child<QCheckBox>(dlg, "chkEthereal")),
          chkSocketed(Child<QCheckBox>(dlg, "chkSocketed")), editSockets(Child<QLineEdit>(dlg, "editSockets")),
          chkAddGems(Child<QCheckBox>(dlg, "chkAddGems")), editGems(Child<QLineEdit>(dlg, "editGems")),
          chkAddName(Child<QCheckBox>(dlg, "chkAddName")), editName(Child<QLineEdit>(dlg, "editName")),
          chkDurability(Child<QCheckBox>(dlg, "chkDurability")),
          editDurability(Child<QLineEdit>(dlg, "editDurability")),
          editMaxDurability(Child<QLineEdit>(dlg, "editMaxDurability")),
          chkRingAmuletJewelCharm(Child<QCheckBox>(dlg, "chkRingAmuletJewelCharm")),
          editVariant(Child<QLineEdit>(dlg, "editVariant")), chkDefense(Child<QCheckBox>(dlg, "chkDefense")),
          editDefense(Child<QLineEdit>(dlg, "editDefense")), chkQuantity(Child<QCheckBox>(dlg, "chkQuantity")),
          editQuantity(Child<QLineEdit>(dlg, "editQuantity")), chkQuality(Child<QCheckBox>(dlg, "chkQuality")),
          cbQuality(Child<QComboBox>(dlg, "cbQuality")), cbLowQuality(Child<QComboBox>(dlg, "cbLowQuality")),
          stTypeId(Child<QLabel>(dlg, "stTypeId")), stSlash(Child<QLabel>(dlg, "stSlash")),
          cbUnique(Child<QComboBox>(dlg, "cbUnique")), cbMagicPrefix(Child<QComboBox>(dlg, "cbMagicPrefix")),
          cbMagicSuffix(Child<QComboBox>(dlg, "cbMagicSuffix")), cbRarePrefix(Child<QComboBox>(dlg, "cbRarePrefix")),
          cbRareSuffix(Child<QComboBox>(dlg, "cbRareSuffix")),
          btnMagicAttributes(Child<QPushButton>(dlg, "btnMagicAttributes")),
          stDefenseRange(Child<QLabel>(dlg, "stDefenseRange")),
          stDurabilityRange(Child<QLabel>(dlg, "stDurabilityRange")), menuBar(Child<QMenuBar>(dlg, "menuBar")),
          statusBar(Child<QStatusBar>(dlg, "statusBar")), menuRecent(Child<QMenu>(dlg, "menuRecent")),
          actFileNew(Child<QAction>(dlg, "actFileNew")), actFileOpen(Child<QAction>(dlg, "actFileOpen")), actFileSave(Child<QAction>(dlg, "actFileSave")),
          actFileSaveAs(Child<QAction>(dlg, "actFileSaveAs")), actExit(Child<QAction>(dlg, "actExit")),
          actUndo(Child<QAction>(dlg, "actUndo")), actRedo(Child<QAction>(dlg, "actRedo")), actAddGems(Child<QAction>(dlg, "actAddGems")), actShowRecord(Child<QAction>(dlg, "actShowRecord")) {}

    QLineEdit* editTypeFilter;
    TypeTreeWidget* treeTypes;
    QLineEdit* editTypeId;
    QCheckBox* chkStarterItem;
    QCheckBox* chkIdentified;
    QCheckBox* chkEthereal;
    QCheckBox* chkSocketed;
    QLineEdit* editSockets;
    QCheckBox* chkAddGems;
    QLineEdit* editGems;
    QCheckBox* chkAddName;
    QLineEdit* editName;
    QCheckBox* chkDurability;
    QLineEdit* editDurability;
    QLineEdit* editMaxDurability;
    QCheckBox* chkRingAmuletJewelCharm;
    QLineEdit* editVariant;
    QCheckBox* chkDefense;
    QLineEdit* editDefense;
    QCheckBox* chkQuantity;
    QLineEdit* editQuantity;
    QCheckBox* chkQuality;
    QComboBox* cbQuality;
    QComboBox* cbLowQuality;
    QLabel* stTypeId;
    QLabel* stSlash;
    QComboBox* cbUnique;
    QComboBox* cbMagicPrefix;
    QComboBox* cbMagicSuffix;
    QComboBox* cbRarePrefix;
    QComboBox* cbRareSuffix;
    QPushButton* btnMagicAttributes;
    QLabel* stDefenseRange;
    QLabel* stDurabilityRange;
    QMenuBar* menuBar;
    QStatusBar* statusBar;
    QMenu* menuRecent;
    QAction* actFileNew;
    QAction* actFileOpen;
    QAction* actFileSave;
    QAction* actFileSaveAs;
    QAction* actExit;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actAddGems;
    QAction* actShowRecord;
};

/// The controls of the attribute window, found by their names. The window
/// builds them when it is first shown.
struct AttributeWindowUi {
    explicit AttributeWindowUi(const CMagicAttributesDlg& dlg)
        : cbTimeOfDay(Child<QComboBox>(dlg, "cbTimeOfDay")), cbSkillTab(Child<QComboBox>(dlg, "cbSkillTab")),
          cbSkill(Child<QComboBox>(dlg, "cbSkill")), cbParam4(Child<QComboBox>(dlg, "cbParam4")),
          stParam4(Child<QLabel>(dlg, "stParam4")), treeProperties(Child<QTreeView>(dlg, "treeProperties")),
          cbParam3(Child<QComboBox>(dlg, "cbParam3")), cbParam2(Child<QComboBox>(dlg, "cbParam2")),
          cbParam1(Child<QComboBox>(dlg, "cbParam1")), stParam3(Child<QLabel>(dlg, "stParam3")),
          stParam2(Child<QLabel>(dlg, "stParam2")), stParam1(Child<QLabel>(dlg, "stParam1")),
          lbAttributes(Child<QListWidget>(dlg, "lbAttributes")), btnAdd(Child<QPushButton>(dlg, "btnAdd")),
          btnRemove(Child<QPushButton>(dlg, "btnRemove")), btnRemoveAll(Child<QPushButton>(dlg, "btnRemoveAll")),
          btnClose(Child<QPushButton>(dlg, "btnClose")), stBudget(Child<QLabel>(dlg, "stBudget")) {}

    QComboBox* cbTimeOfDay;
    QComboBox* cbSkillTab;
    QComboBox* cbSkill;
    QComboBox* cbParam4;
    QLabel* stParam4;
    QTreeView* treeProperties;

    /// Makes catalogue row `nRow` selected and current, as a click does.
    void PickRow(int nRow) const { treeProperties->setCurrentIndex(treeProperties->model()->index(nRow, 0)); }
    /// The text the catalogue list shows in a cell.
    QString CellText(int nRow, int nColumn) const {
        return treeProperties->model()->index(nRow, nColumn).data().toString();
    }
    QComboBox* cbParam3;
    QComboBox* cbParam2;
    QComboBox* cbParam1;
    QLabel* stParam3;
    QLabel* stParam2;
    QLabel* stParam1;
    QListWidget* lbAttributes;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnRemoveAll;
    QPushButton* btnClose;
    QLabel* stBudget;
};

/// The controls of the socketing window, found by their names.
struct SocketingWindowUi {
    explicit SocketingWindowUi(const CAddGemsDlg& dlg)
        : btnOpenItem(Child<QPushButton>(dlg, "btnOpenItem")), listGems(Child<QListWidget>(dlg, "listGems")),
          btnAddGem(Child<QPushButton>(dlg, "btnAddGem")), btnDeleteGem(Child<QPushButton>(dlg, "btnDeleteGem")),
          btnSaveItem(Child<QPushButton>(dlg, "btnSaveItem")), btnClose(Child<QPushButton>(dlg, "btnClose")),
          btnDuplicateGem(Child<QPushButton>(dlg, "btnDuplicateGem")), stNote(Child<QLabel>(dlg, "stNote")) {}

    QPushButton* btnOpenItem;
    QListWidget* listGems;
    QPushButton* btnAddGem;
    QPushButton* btnDeleteGem;
    QPushButton* btnSaveItem;
    QPushButton* btnClose;
    QPushButton* btnDuplicateGem;
    QLabel* stNote;
};

/// Whether the caption of a button or a one-line label shows whole: a push
/// button's text within the room its style leaves for it, any other's size
/// hint (box and text, or text and margins) within its width.
inline bool CaptionShowsWhole(const QWidget& widget) {
    if (const auto* pButton = qobject_cast<const QPushButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(pButton);
        option.text = pButton->text();
        const QRect room = pButton->style()->subElementRect(QStyle::SE_PushButtonContents, &option, pButton);
        return pButton->fontMetrics().horizontalAdvance(QString(pButton->text()).remove(QLatin1Char('&'))) <=
               room.width();
    }
    return widget.sizeHint().width() <= widget.width();
}

/// What a user sees of a window's layout: every shown control among the
/// direct children of `client` lies inside it, none lies on another, no
/// caption of a button or a one-line label is cut off, and no control that
/// shows text is lower than a line of it. `strWhen` names the state checked.
inline void ExpectControlsFitAndDoNotOverlap(const QWidget& client, const std::string& strWhen = {}) {
    std::vector<QWidget*> shown;
    for (QWidget* pWidget : client.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!pWidget->isHidden()) shown.push_back(pWidget);
    }
    const auto name = [](const QWidget* pWidget) {
        const QString strText = pWidget->property("text").toString();
        return (pWidget->objectName().isEmpty() ? QString::fromLatin1(pWidget->metaObject()->className())
                                                : pWidget->objectName())
                   .toStdString() +
               (strText.isEmpty() ? std::string() : " \"" + strText.toStdString() + "\"");
    };
    for (const QWidget* pWidget : shown) {
        SCOPED_TRACE(strWhen + ": " + name(pWidget));
        EXPECT_TRUE(client.rect().contains(pWidget->geometry())) << "outside the window";
        const auto* pLabel = qobject_cast<const QLabel*>(pWidget);
        const bool bCaption = qobject_cast<const QAbstractButton*>(pWidget) || pLabel;
        if (bCaption && !(pLabel && pLabel->wordWrap())) {
            EXPECT_TRUE(CaptionShowsWhole(*pWidget)) << "caption cut off";
        }
        if (bCaption || qobject_cast<const QLineEdit*>(pWidget) || qobject_cast<const QComboBox*>(pWidget)) {
            EXPECT_GE(pWidget->height(), pWidget->fontMetrics().height()) << "lower than its text";
        }
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << strWhen << ": " << name(shown[i]) << " overlaps " << name(shown[j]);
        }
    }
}

/// The title as the window system shows it: "*" where there are unsaved
/// changes, nothing otherwise.
inline QString ShownTitle(const QWidget& window) {
    QString strTitle = window.windowTitle();
    return strTitle.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

inline MainFormUi UiOf(const CRelicsmithDlg& dlg) { return MainFormUi(dlg); }
inline AttributeWindowUi UiOf(const CMagicAttributesDlg& dlg) { return AttributeWindowUi(dlg); }
inline SocketingWindowUi UiOf(const CAddGemsDlg& dlg) { return SocketingWindowUi(dlg); }

/// The item form's attribute window.
inline CMagicAttributesDlg& AttributeWindowOf(const CRelicsmithDlg& dlg) {
    auto* pWindow = dlg.findChild<CMagicAttributesDlg*>(QStringLiteral("attributeWindow"));
    if (!pWindow) ADD_FAILURE() << "the form has no attribute window";
    return *pWindow;
}
/// The item form's record view, null before it is first opened.
inline CRecordViewDlg* RecordViewOf(const CRelicsmithDlg& dlg) {
    return dlg.findChild<CRecordViewDlg*>(QStringLiteral("recordView"));
}

/// A working folder with the catalogues and a main form built in it, whose
/// prompts are answered by the test and whose saves use a fixed seed.
class MainFormTest : public WorkFolderTest {
protected:
    static constexpr uint32_t kSeed = 20240517;

    void SetUp() override {
        WorkFolderTest::SetUp();
        Open();
    }
    void TearDown() override {
        m_pDlg.reset();
        WorkFolderTest::TearDown();
    }

    /// Builds the form anew in the working folder.
    void Open() {
        m_pDlg.reset();
        m_pDlg = std::make_unique<CRelicsmithDlg>(m_prompts);
        m_pDlg->SetSeedSource([] { return kSeed; });
    }

    /// Shows the form and waits until it has the keyboard.
    void ShowActive() {
        m_pDlg->show();
        m_pDlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    }

    CRelicsmithDlg& Dlg() { return *m_pDlg; }

    /// The tree row with this label, anywhere in the tree. The tree makes
    /// its rows as branches open, so the search opens each branch on its
    /// way, as a user looking for the row would, and closes again those
    /// that do not lead to it.
    QTreeWidgetItem* TreeItem(const QString& strLabel) {
        TypeTreeWidget* pTree = UiOf(Dlg()).treeTypes;
        auto search = [&](auto& self, QTreeWidgetItem* pItem) -> QTreeWidgetItem* {
            if (pItem->text(0) == strLabel) return pItem;
            if (pItem->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator && pItem->childCount() == 0) {
                return nullptr;
            }
            const bool bWasExpanded = pItem->isExpanded();
            pItem->setExpanded(true);
            for (int i = 0; i < pItem->childCount(); ++i) {
                if (QTreeWidgetItem* pFound = self(self, pItem->child(i))) return pFound;
            }
            pItem->setExpanded(bWasExpanded);
            return nullptr;
        };
        for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
            if (QTreeWidgetItem* pFound = search(search, pTree->topLevelItem(i))) return pFound;
        }
        return nullptr;
    }
    /// Selects a tree row as a click would.
    void PickType(const QString& strLabel) {
        QTreeWidgetItem* pItem = TreeItem(strLabel);
        ASSERT_NE(pItem, nullptr) << strLabel.toStdString();
        UiOf(Dlg()).treeTypes->setCurrentItem(pItem);
    }
    /// Chooses a row of a list as the user does, which raises its handler.
    static void Choose(QComboBox* pCombo, int nRow) {
        pCombo->setCurrentIndex(nRow);
        emit pCombo->activated(nRow);
    }
    /// Replaces an edit's text as typing would.
    static void Type(QLineEdit* pEdit, const QString& strText) {
        pEdit->selectAll();
        pEdit->del();
        QTest::keyClicks(pEdit, strText);
    }

    /// The bytes of a file in the working folder (empty when it is missing).
    std::vector<uint8_t> FileBytes(const std::string& strName) const { return ReadBytes(Folder() / strName); }

    ScriptedPrompts m_prompts;
    std::unique_ptr<CRelicsmithDlg> m_pDlg;
};

/// A field of a record, read least significant bit first.
inline int RecordField(const std::vector<uint8_t>& bytes, uint32_t nFirstBit, uint32_t nWidth) {
    return ReadBits(std::span<const uint8_t>(bytes), nFirstBit, nWidth);
}

/// The popup menu open at the moment, or null.
inline QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

/// Opens a menu of the menu bar and picks an item by their mnemonics, as a
/// user does with Alt+letter and then the item's letter.
inline void PickMenuItem(QWidget* pWindow, char cMenu, char cItem) {
    QTest::keyClick(pWindow, cMenu, Qt::AltModifier);
    QMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr) << "Alt+" << cMenu << " opened no menu";
    QTest::keyClick(pMenu, cItem);
}

/// Picks "E&nde" from the keyboard. Its letter N is also "&Neu"'s, so the
/// user goes there with the arrow keys: up from the top wraps to the last
/// item.
inline void PickExitFromTheKeyboard(QWidget* pWindow) {
    QTest::keyClick(pWindow, 'D', Qt::AltModifier);
    QMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr);
    for (int i = 0; i < 10 && (!pMenu->activeAction() || pMenu->activeAction()->text() != QStringLiteral("E&nde"));
         ++i) {
        QTest::keyClick(pMenu, Qt::Key_Up);
    }
    ASSERT_NE(pMenu->activeAction(), nullptr);
    ASSERT_EQ(pMenu->activeAction()->text(), QStringLiteral("E&nde"));
    QTest::keyClick(pMenu, Qt::Key_Return);
}

}  // namespace relicsmith::testing_app
