#include "type_tree_widget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "form_text.h"

namespace relicsmith {

using NodeId = TypeCatalogue::NodeId;

void TypeTreeModel::SetCatalogue(const TypeCatalogue* pCatalogue) {
    beginResetModel();
    m_pCatalogue = pCatalogue;
    m_pSearch = nullptr;
    m_filteredRows.clear();
    endResetModel();
}

void TypeTreeModel::SetSearch(const TypeSearch* pSearch) {
    beginResetModel();
    m_pSearch = pSearch;
    m_filteredRows.clear();
    endResetModel();
}

std::optional<NodeId> TypeTreeModel::NodeOf(const QModelIndex& index) {
    if (!index.isValid()) return std::nullopt;
    return static_cast<NodeId>(index.internalId());
}

bool TypeTreeModel::LeadsToMatch(NodeId nNode) const { return m_pSearch && m_pSearch->paths.contains(nNode); }

std::span<const NodeId> TypeTreeModel::RowsBelow(std::optional<NodeId> parent) const {
    if (!m_pCatalogue) return {};
    const std::span<const NodeId> all = parent ? m_pCatalogue->Children(*parent) : m_pCatalogue->Roots();
    // Below a match (or unfiltered) every node is a row.
    if (!m_pSearch || (parent && m_pSearch->matches.contains(*parent))) return all;
    const NodeId nKey = parent ? *parent : static_cast<NodeId>(m_pCatalogue->NodeCount());
    auto found = m_filteredRows.find(nKey);
    if (found == m_filteredRows.end()) {
        std::vector<NodeId> rows;
        for (const NodeId nChild : all) {
            if (m_pSearch->matches.contains(nChild) || m_pSearch->paths.contains(nChild)) rows.push_back(nChild);
        }
        found = m_filteredRows.emplace(nKey, std::move(rows)).first;
    }
    return found->second;
}

QModelIndex TypeTreeModel::index(int nRow, int nColumn, const QModelIndex& parent) const {
    if (nColumn != 0 || nRow < 0) return {};
    const std::span<const NodeId> rows = RowsBelow(NodeOf(parent));
    if (static_cast<size_t>(nRow) >= rows.size()) return {};
    return createIndex(nRow, 0, static_cast<quintptr>(rows[static_cast<size_t>(nRow)]));
}

QModelIndex TypeTreeModel::parent(const QModelIndex& child) const {
    const std::optional<NodeId> node = NodeOf(child);
    if (!node || !m_pCatalogue) return {};
    const std::optional<NodeId> parentNode = m_pCatalogue->Parent(*node);
    if (!parentNode) return {};
    return IndexOf(*parentNode);
}

QModelIndex TypeTreeModel::IndexOf(NodeId nNode) const {
    if (!m_pCatalogue || nNode >= m_pCatalogue->NodeCount()) return {};
    // Nodes are numbered in file order, so every list of rows is sorted.
    const std::span<const NodeId> rows = RowsBelow(m_pCatalogue->Parent(nNode));
    const auto found = std::lower_bound(rows.begin(), rows.end(), nNode);
    if (found == rows.end() || *found != nNode) return {};
    return createIndex(static_cast<int>(found - rows.begin()), 0, static_cast<quintptr>(nNode));
}

int TypeTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return static_cast<int>(RowsBelow(NodeOf(parent)).size());
}

int TypeTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TypeTreeModel::hasChildren(const QModelIndex& parent) const {
    const std::optional<NodeId> node = NodeOf(parent);
    if (!node) return m_pCatalogue && !RowsBelow(std::nullopt).empty();
    if (!m_pCatalogue || !m_pCatalogue->HasChildren(*node)) return false;
    // A filtered category shows children when it leads to a match or is one.
    return !m_pSearch || m_pSearch->matches.contains(*node) || m_pSearch->paths.contains(*node);
}

QVariant TypeTreeModel::data(const QModelIndex& index, int nRole) const {
    const std::optional<NodeId> node = NodeOf(index);
    if (!node || !m_pCatalogue || nRole != Qt::DisplayRole) return {};
    // A label of thousands of characters is shown cut; the code is still
    // taken from the label itself.
    return FromFormBytes(CutForDisplay(m_pCatalogue->Label(*node)));
}

Qt::ItemFlags TypeTreeModel::flags(const QModelIndex& index) const {
    const std::optional<NodeId> node = NodeOf(index);
    if (!node || !m_pCatalogue) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_pCatalogue->HasChildren(*node)) flags |= Qt::ItemNeverHasChildren;
    return flags;
}

TypeTreeWidget::TypeTreeWidget(QWidget* pParent) : QTreeView(pParent) {
    setModel(&m_model);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(this, &QTreeView::collapsed, this, &TypeTreeWidget::OnCollapsed);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (signalsBlocked()) return;
        m_hiddenSelection.reset();
        emit itemSelectionChanged();
    });
}

std::string TypeTreeWidget::SelectedLabel() const {
    const std::optional<NodeId> node = SelectedNode();
    return node && m_pCatalogue ? std::string(m_pCatalogue->Label(*node)) : std::string();
}

void TypeTreeWidget::SetCatalogue(const TypeCatalogue& catalogue) {
    const QSignalBlocker blocker(this);
    m_pCatalogue = &catalogue;
    m_strFilter.clear();
    m_search = {};
    m_hiddenSelection.reset();
    m_model.SetCatalogue(m_pCatalogue);
}

void TypeTreeWidget::Rebuild() {
    const std::optional<NodeId> selected = SelectedNode();
    const QSignalBlocker blocker(this);
    m_model.SetSearch(m_strFilter.isEmpty() ? nullptr : &m_search);
    if (!m_strFilter.isEmpty()) {
        // Open every branch that leads to a match.
        std::vector<QModelIndex> open;
        for (int i = 0, n = m_model.rowCount(); i < n; ++i) open.push_back(m_model.index(i, 0));
        while (!open.empty()) {
            const QModelIndex index = open.back();
            open.pop_back();
            if (!m_model.LeadsToMatch(*NodeOf(index))) continue;
            expand(index);
            for (int i = 0, n = m_model.rowCount(index); i < n; ++i) open.push_back(m_model.index(i, 0, index));
        }
    }
    // A selection the filter hides comes back with the row.
    m_hiddenSelection.reset();
    if (selected) {
        if (const QModelIndex index = RowOf(*selected); index.isValid()) {
            setCurrentIndex(index);
            scrollTo(index);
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

QModelIndex TypeTreeWidget::RowOf(NodeId nNode) {
    const QModelIndex index = m_model.IndexOf(nNode);
    if (!index.isValid()) return {};
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) expand(above);
    return index;
}

std::optional<NodeId> TypeTreeWidget::SelectedNode() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? m_hiddenSelection : NodeOf(selected.front());
}

void TypeTreeWidget::SelectQuietly(const QModelIndex& index) {
    const QSignalBlocker blocker(this);
    m_hiddenSelection.reset();
    if (index.isValid()) {
        setCurrentIndex(index);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    // The view repaints the rows whose selection changed.
    viewport()->update();
}

bool TypeTreeWidget::SelectFirstEntryWithCode(std::string_view code) {
    // The row already selected may be one of several with the code.
    if (!m_pCatalogue || code.empty()) {
        SelectQuietly({});
        return false;
    }
    if (const std::optional<NodeId> selected = SelectedNode();
        selected && !m_pCatalogue->HasChildren(*selected) && m_pCatalogue->TypeCodeOf(selected) == code) {
        return true;
    }
    const std::optional<NodeId> node = m_pCatalogue->FindEntry(code);
    if (!node) {
        SelectQuietly({});
        return false;
    }
    QModelIndex index = RowOf(*node);
    if (!index.isValid()) {
        // Hidden by the filter: the whole tree again, then the row.
        {
            const QSignalBlocker blocker(this);
            m_strFilter.clear();
            m_search = {};
            selectionModel()->clear();
        }
        Rebuild();
        index = RowOf(*node);
    }
    SelectQuietly(index);
    return index.isValid();
}

void TypeTreeWidget::OnCollapsed(const QModelIndex& index) {
    // A click on a branch's sign hides its rows but would leave one of them
    // selected, and with it the type code of a row the user no longer sees.
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    for (QModelIndex above = selected.front().parent(); above.isValid(); above = above.parent()) {
        if (above == index) {
            setCurrentIndex(index);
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
    QTreeView::mousePressEvent(pEvent);
}

void TypeTreeWidget::focusInEvent(QFocusEvent* pEvent) {
    // The base class asks moveCursor() for the row to make current when the
    // view has none; answering "no row" keeps the type code empty.
    m_bFocusArriving = true;
    QTreeView::focusInEvent(pEvent);
    m_bFocusArriving = false;
}

QModelIndex TypeTreeWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (m_bFocusArriving) return {};
    return QTreeView::moveCursor(action, modifiers);
}

}  // namespace relicsmith
