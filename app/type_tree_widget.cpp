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
