#include "type_tree_widget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <vector>

#include "form_text.h"

namespace relicsmith {

namespace {

/// Where a row keeps its node.
constexpr int kNodeRole = Qt::UserRole;

/// The path from a root of `nodes` down to `pTarget`, or empty.
bool PathTo(const std::vector<TypeNode>& nodes, const TypeNode* pTarget, std::vector<const TypeNode*>& path) {
    for (const TypeNode& node : nodes) {
        path.push_back(&node);
        if (&node == pTarget || PathTo(node.children, pTarget, path)) return true;
        path.pop_back();
    }
    return false;
}

}  // namespace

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
    connect(this, &QTreeWidget::itemExpanded, this, &TypeTreeWidget::OnItemExpanded);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { m_pHiddenSelection = nullptr; });
}

const TypeNode* TypeTreeWidget::NodeOf(const QTreeWidgetItem* pItem) {
    if (!pItem) return nullptr;
    return reinterpret_cast<const TypeNode*>(pItem->data(0, kNodeRole).value<quintptr>());
}

void TypeTreeWidget::SetCatalogue(const TypeCatalogue& catalogue) {
    m_pCatalogue = &catalogue;
    m_strFilter.clear();
    m_search = {};
    Rebuild();
}

QTreeWidgetItem* TypeTreeWidget::MakeItem(const TypeNode& node) const {
    auto* pItem = new QTreeWidgetItem;
    pItem->setText(0, FromFormBytes(node.strLabel));
    pItem->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    if (!node.children.empty()) pItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return pItem;
}

void TypeTreeWidget::FillChildren(QTreeWidgetItem* pItem) {
    const TypeNode* pNode = NodeOf(pItem);
    if (!pNode || pItem->childCount() > 0) return;
    // Below a category that leads to a match only the rows on the way are
    // shown; below a match (or unfiltered) every row.
    const bool bPathOnly = !m_strFilter.isEmpty() && !m_search.matches.contains(pNode);
    QList<QTreeWidgetItem*> children;
    for (const TypeNode& child : pNode->children) {
        if (bPathOnly && !m_search.matches.contains(&child) && !m_search.paths.contains(&child)) continue;
        children.append(MakeItem(child));
    }
    pItem->addChildren(children);
    pItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TypeTreeWidget::OnItemExpanded(QTreeWidgetItem* pItem) { FillChildren(pItem); }

void TypeTreeWidget::Rebuild() {
    const TypeNode* pSelected = SelectedNode();
    const QSignalBlocker blocker(this);
    clear();
    if (!m_pCatalogue) return;
    const bool bFiltered = !m_strFilter.isEmpty();
    // The rows are built apart from the view and handed over in one step.
    QList<QTreeWidgetItem*> roots;
    for (const TypeNode& root : m_pCatalogue->roots) {
        if (bFiltered && !m_search.matches.contains(&root) && !m_search.paths.contains(&root)) continue;
        roots.append(MakeItem(root));
    }
    addTopLevelItems(roots);
    if (bFiltered) {
        // Open every branch that leads to a match.
        std::vector<QTreeWidgetItem*> open(roots.begin(), roots.end());
        while (!open.empty()) {
            QTreeWidgetItem* pItem = open.back();
            open.pop_back();
            if (!m_search.paths.contains(NodeOf(pItem))) continue;
            FillChildren(pItem);
            pItem->setExpanded(true);
            for (int i = 0; i < pItem->childCount(); ++i) open.push_back(pItem->child(i));
        }
    }
    // A selection the filter hides comes back with the row.
    m_pHiddenSelection = nullptr;
    if (pSelected) {
        if (QTreeWidgetItem* pItem = ItemOf(pSelected)) {
            setCurrentItem(pItem);
            scrollToItem(pItem);
        } else {
            m_pHiddenSelection = pSelected;
        }
    }
}

void TypeTreeWidget::SetFilter(const QString& strText) {
    if (strText == m_strFilter) return;
    m_strFilter = strText;
    m_search = m_pCatalogue && !strText.isEmpty() ? SearchTypeCatalogue(*m_pCatalogue, ToFormBytes(strText))
                                                  : TypeSearch{};
    Rebuild();
}

QTreeWidgetItem* TypeTreeWidget::ItemOf(const TypeNode* pNode) {
    std::vector<const TypeNode*> path;
    if (!m_pCatalogue || !PathTo(m_pCatalogue->roots, pNode, path)) return nullptr;
    QTreeWidgetItem* pItem = nullptr;
    for (const TypeNode* pStep : path) {
        const int nCount = pItem ? pItem->childCount() : topLevelItemCount();
        QTreeWidgetItem* pNext = nullptr;
        for (int i = 0; i < nCount && !pNext; ++i) {
            QTreeWidgetItem* pChild = pItem ? pItem->child(i) : topLevelItem(i);
            if (NodeOf(pChild) == pStep) pNext = pChild;
        }
        if (!pNext) return nullptr;
        if (pStep != pNode) {
            FillChildren(pNext);
            pNext->setExpanded(true);
        }
        pItem = pNext;
    }
    return pItem;
}

const TypeNode* TypeTreeWidget::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? m_pHiddenSelection : NodeOf(selected.front());
}

void TypeTreeWidget::SelectQuietly(QTreeWidgetItem* pItem) {
    const QSignalBlocker blocker(this);
    m_pHiddenSelection = nullptr;
    if (pItem) {
        setCurrentItem(pItem);
        scrollToItem(pItem);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    // The view repaints the rows whose selection changed.
    viewport()->update();
}

bool TypeTreeWidget::SelectFirstEntryWithCode(std::string_view code) {
    // The row already selected may be one of several with the code.
    if (const TypeNode* pSelected = SelectedNode(); pSelected && pSelected->children.empty() &&
                                                    TypeCodeOf(pSelected) == code) {
        return true;
    }
    const TypeNode* pNode = m_pCatalogue && !code.empty() ? FirstEntryWithCode(*m_pCatalogue, code) : nullptr;
    if (!pNode) {
        SelectQuietly(nullptr);
        return false;
    }
    QTreeWidgetItem* pItem = ItemOf(pNode);
    if (!pItem) {
        // Hidden by the filter: the whole tree again, then the row.
        {
            const QSignalBlocker blocker(this);
            m_strFilter.clear();
            m_search = {};
            clear();
        }
        Rebuild();
        pItem = ItemOf(pNode);
    }
    SelectQuietly(pItem);
    return pItem != nullptr;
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

void TypeTreeWidget::mousePressEvent(QMouseEvent* pEvent) {
    // Below the last row there is nothing to pick: the selection (and with
    // it the type code) stays.
    if (!indexAt(pEvent->position().toPoint()).isValid()) {
        pEvent->accept();
        return;
    }
    QTreeWidget::mousePressEvent(pEvent);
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
