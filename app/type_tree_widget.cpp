#include "type_tree_widget.h"

#include <QHeaderView>

namespace relicsmith {

TypeTreeWidget::TypeTreeWidget(QWidget* pParent) : QTreeWidget(pParent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemCollapsed, this, &TypeTreeWidget::OnItemCollapsed);
}

void TypeTreeWidget::OnItemCollapsed(QTreeWidgetItem* pItem) {
    // A click on a branch's sign hides its rows but would leave one of them
    // selected, and with it the type code of a row the user no longer sees.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return;
    for (QTreeWidgetItem* pAncestor = selected.front()->parent(); pAncestor != nullptr;
         pAncestor = pAncestor->parent()) {
        if (pAncestor == pItem) {
            setCurrentItem(pItem);
            return;
        }
    }
}

void TypeTreeWidget::focusInEvent(QFocusEvent* pEvent) {
    // The base class asks moveCursor() for the row to make current when the
    // view has none; answering "no row" keeps the type code empty.
    m_bFocusArriving = true;
    QTreeWidget::focusInEvent(pEvent);
    m_bFocusArriving = false;
}

QModelIndex TypeTreeWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (m_bFocusArriving) return {};
    return QTreeWidget::moveCursor(action, modifiers);
}

}  // namespace relicsmith
