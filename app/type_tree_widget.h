#pragma once

#include <QTreeWidget>

namespace relicsmith {

/// The item type tree. Unlike a plain Qt item view it does not make its
/// first row current when it gets the focus: until the user picks a row
/// nothing is current or selected, and the first arrow key selects the first
/// row. Collapsing a branch that holds the selected row selects the branch
/// itself, as the keyboard does, so no hidden row stays selected.
class TypeTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit TypeTreeWidget(QWidget* pParent = nullptr);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void OnItemCollapsed(QTreeWidgetItem* pItem);

    bool m_bFocusArriving = false;
};

}  // namespace relicsmith
