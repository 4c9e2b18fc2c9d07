#pragma once

#include <QAbstractItemModel>
#include <QTreeView>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/display_text.h"
#include "catalogue/type_catalogue.h"

namespace relicsmith {

/// The type catalogue as a tree model: a row per node, its label (cut for
/// display) built when the row is shown. Nothing is kept per row, so a
/// catalogue of millions of nodes costs the model nothing beyond the
/// catalogue itself. Under a filter only the nodes the search shows are
/// rows: below a category that leads to a match the nodes on the way,
/// below a match every node.
class TypeTreeModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    /// Shows `pCatalogue` (or nothing), which must outlive the model or be
    /// replaced first, unfiltered.
    void SetCatalogue(const TypeCatalogue* pCatalogue);
    /// Shows the nodes of `search`; nullptr shows every node.
    void SetSearch(const TypeSearch* pSearch);

    /// The node a row stands for.
    static std::optional<TypeCatalogue::NodeId> NodeOf(const QModelIndex& index);
    /// The row of `nNode`; invalid when the filter hides it.
    QModelIndex IndexOf(TypeCatalogue::NodeId nNode) const;
    /// Whether the filter shows `nNode` as a category that leads to a match.
    bool LeadsToMatch(TypeCatalogue::NodeId nNode) const;

    QModelIndex index(int nRow, int nColumn, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    /// The rows below `parent` (none: the top level) as nodes.
    std::span<const TypeCatalogue::NodeId> RowsBelow(std::optional<TypeCatalogue::NodeId> parent) const;

    const TypeCatalogue* m_pCatalogue = nullptr;
    const TypeSearch* m_pSearch = nullptr;
    /// The rows a filtered category shows, made when first asked for; the
    /// top level under the catalogue's root slot.
    mutable std::unordered_map<TypeCatalogue::NodeId, std::vector<TypeCatalogue::NodeId>> m_filteredRows;
};

/// The item type tree over a type catalogue, a view over TypeTreeModel.
/// Unlike a plain Qt item view it does not make its first row current when
/// it gets the focus: until the user picks a row nothing is current or
/// selected, and the first arrow key selects the first row. A click on the
/// empty area below the rows keeps the selection. Collapsing a branch that
/// holds the selected row selects the branch itself, as the keyboard does,
/// so no hidden row stays selected.
class TypeTreeWidget : public QTreeView {
    Q_OBJECT
public:
    explicit TypeTreeWidget(QWidget* pParent = nullptr);

    /// Shows `catalogue`, which must outlive the tree, with its branches
    /// closed and nothing selected.
    void SetCatalogue(const TypeCatalogue& catalogue);

    /// Shows only the rows whose label contains `strText` (ignoring case),
    /// with the branches that lead to them open; an empty text shows the
    /// whole tree again. The selected row stays selected where it is still
    /// shown; filtering alone never changes the selection's type.
    void SetFilter(const QString& strText);
    const QString& Filter() const { return m_strFilter; }

    /// The catalogue node of the selected row (also while the filter hides
    /// it); none when none is selected.
    std::optional<TypeCatalogue::NodeId> SelectedNode() const;
    /// The type code of the selected row (empty for a branch or no row).
    std::string SelectedCode() const { return m_pCatalogue ? m_pCatalogue->TypeCodeOf(SelectedNode()) : std::string(); }
    /// The label of the selected row (empty for none).
    std::string SelectedLabel() const;

    /// Selects the first entry with `code` in reading order, opening the
    /// branches above it (and clearing a filter that hides it), without
    /// raising the selection signal; clears the selection when there is no
    /// such entry. False then.
    bool SelectFirstEntryWithCode(std::string_view code);

    /// The row of `nNode`, opening the branches above it; invalid when the
    /// filter hides it.
    QModelIndex RowOf(TypeCatalogue::NodeId nNode);

    /// The node a row stands for.
    static std::optional<TypeCatalogue::NodeId> NodeOf(const QModelIndex& index) { return TypeTreeModel::NodeOf(index); }

signals:
    /// The selected row changed, by the user or by the program.
    void itemSelectionChanged();

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void OnCollapsed(const QModelIndex& index);
    /// Shows the model again for the current filter.
    void Rebuild();
    void SelectQuietly(const QModelIndex& index);

    TypeTreeModel m_model;
    const TypeCatalogue* m_pCatalogue = nullptr;
    QString m_strFilter;
    TypeSearch m_search;
    /// The selected node while the filter hides its row.
    std::optional<TypeCatalogue::NodeId> m_hiddenSelection;
    bool m_bFocusArriving = false;
};

}  // namespace relicsmith
