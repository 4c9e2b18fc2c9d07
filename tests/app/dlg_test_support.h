#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <span>

#include "app_test_support.h"
#include "encoding/bit_stream.h"
#include "relicsmith_dlg.h"
#include "type_tree_widget.h"

namespace relicsmith::testing_app {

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

    /// The tree row with this label, anywhere in the tree.
    QTreeWidgetItem* TreeItem(const QString& strLabel) {
        const auto found = Dlg().m_treeTypes->findItems(strLabel, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    /// Selects a tree row as a click would.
    void PickType(const QString& strLabel) {
        QTreeWidgetItem* pItem = TreeItem(strLabel);
        ASSERT_NE(pItem, nullptr) << strLabel.toStdString();
        Dlg().m_treeTypes->setCurrentItem(pItem);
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

}  // namespace relicsmith::testing_app
