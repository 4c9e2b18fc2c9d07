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

/// The path from a root among `nodes` down to `nTarget`, or empty.
bool PathTo(const TypeCatalogue& catalogue, std::span<const TypeCatalogue::NodeId> nodes,
            TypeCatalogue::NodeId nTarget, std::vector<TypeCatalogue::NodeId>& path) {
    for (const TypeCatalogue::NodeId nNode : nodes) {
        path.push_back(nNode);
        if (nNode == nTarget || PathTo(catalogue, catalogue.Children(nNode), nTarget, path)) return true;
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
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { m_hiddenSelection.reset(); });
}

std::optional<TypeCatalogue::NodeId> TypeTreeWidget::NodeOf(const QTreeWidgetItem* pItem) {
    if (!pItem) return std::nullopt;
    return static_cast<TypeCatalogue::NodeId>(pItem->data(0, kNodeRole).toUInt());
}

std::string TypeTreeWidget::SelectedLabel() const {
    const std::optional<TypeCatalogue::NodeId> node = SelectedNode();
    return node && m_pCatalogue ? std::string(m_pCatalogue->Label(*node)) : std::string();
}

void TypeTreeWidget::SetCatalogue(const TypeCatalogue& catalogue) {
    m_pCatalogue = &catalogue;
    m_strFilter.clear();
    m_search = {};
    Rebuild();
}

QTreeWidgetItem* TypeTreeWidget::MakeItem(TypeCatalogue::NodeId nNode) const {
    auto* pItem = new QTreeWidgetItem;
    // A label of thousands of characters is shown cut; the code is still
    // taken from the label itself.
    pItem->setText(0, FromFormBytes(CutForDisplay(m_pCatalogue->Label(nNode))));
    pItem->setData(0, kNodeRole, QVariant::fromValue(static_cast<uint>(nNode)));
    if (m_pCatalogue->HasChildren(nNode)) pItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return pItem;
}

void TypeTreeWidget::FillChildren(QTreeWidgetItem* pItem) {
    const std::optional<TypeCatalogue::NodeId> node = NodeOf(pItem);
    if (!node || !m_pCatalogue || pItem->childCount() > 0) return;
    // Below a category that leads to a match only the rows on the way are
    // shown; below a match (or unfiltered) every row.
    const bool bPathOnly = !m_strFilter.isEmpty() && !m_search.matches.contains(*node);
    QList<QTreeWidgetItem*> children;
    for (const TypeCatalogue::NodeId nChild : m_pCatalogue->Children(*node)) {
        if (bPathOnly && !m_search.matches.contains(nChild) && !m_search.paths.contains(nChild)) continue;
        children.append(MakeItem(nChild));
    }
    pItem->addChildren(children);
    pItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TypeTreeWidget::OnItemExpanded(QTreeWidgetItem* pItem) { FillChildren(pItem); }

void TypeTreeWidget::Rebuild() {
    const std::optional<TypeCatalogue::NodeId> selected = SelectedNode();
    const QSignalBlocker blocker(this);
    clear();
    if (!m_pCatalogue) return;
    const bool bFiltered = !m_strFilter.isEmpty();
    // The rows are built apart from the view and handed over in one step.
    QList<QTreeWidgetItem*> roots;
    for (const TypeCatalogue::NodeId nRoot : m_pCatalogue->Roots()) {
        if (bFiltered && !m_search.matches.contains(nRoot) && !m_search.paths.contains(nRoot)) continue;
        roots.append(MakeItem(nRoot));
    }
    addTopLevelItems(roots);
    if (bFiltered) {
        // Open every branch that leads to a match.
        std::vector<QTreeWidgetItem*> open(roots.begin(), roots.end());
        while (!open.empty()) {
            QTreeWidgetItem* pItem = open.back();
            open.pop_back();
            if (!m_search.paths.contains(*NodeOf(pItem))) continue;
            FillChildren(pItem);
            pItem->setExpanded(true);
            for (int i = 0; i < pItem->childCount(); ++i) open.push_back(pItem->child(i));
        }
    }
    // A selection the filter hides comes back with the row.
    m_hiddenSelection.reset();
    if (selected) {
        if (QTreeWidgetItem* pItem = ItemOf(*selected)) {
            setCurrentItem(pItem);
            scrollToItem(pItem);
        } else {
            m_hiddenSelection = selected;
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

QTreeWidgetItem* TypeTreeWidget::ItemOf(TypeCatalogue::NodeId nNode) {
    std::vector<TypeCatalogue::NodeId> path;
    if (!m_pCatalogue || !PathTo(*m_pCatalogue, m_pCatalogue->Roots(), nNode, path)) return nullptr;
    QTreeWidgetItem* pItem = nullptr;
    for (const TypeCatalogue::NodeId nStep : path) {
        const int nCount = pItem ? pItem->childCount() : topLevelItemCount();
        QTreeWidgetItem* pNext = nullptr;
        for (int i = 0; i < nCount && !pNext; ++i) {
            QTreeWidgetItem* pChild = pItem ? pItem->child(i) : topLevelItem(i);
            if (NodeOf(pChild) == nStep) pNext = pChild;
        }
        if (!pNext) return nullptr;
        if (nStep != nNode) {
            FillChildren(pNext);
            pNext->setExpanded(true);
        }
        pItem = pNext;
    }
    return pItem;
}

std::optional<TypeCatalogue::NodeId> TypeTreeWidget::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? m_hiddenSelection : NodeOf(selected.front());
}

void TypeTreeWidget::SelectQuietly(QTreeWidgetItem* pItem) {
    const QSignalBlocker blocker(this);
    m_hiddenSelection.reset();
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
    if (!m_pCatalogue || code.empty()) {
        SelectQuietly(nullptr);
        return false;
    }
    if (const std::optional<TypeCatalogue::NodeId> selected = SelectedNode();
        selected && !m_pCatalogue->HasChildren(*selected) && m_pCatalogue->TypeCodeOf(selected) == code) {
        return true;
    }
    const std::optional<TypeCatalogue::NodeId> node = m_pCatalogue->FindEntry(code);
    if (!node) {
        SelectQuietly(nullptr);
        return false;
    }
    QTreeWidgetItem* pItem = ItemOf(*node);
    if (!pItem) {
        // Hidden by the filter: the whole tree again, then the row.
        {
            const QSignalBlocker blocker(this);
            m_strFilter.clear();
            m_search = {};
            clear();
        }
        Rebuild();
        pItem = ItemOf(*node);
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
