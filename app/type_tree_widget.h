#pragma once

#include <QTreeWidget>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/display_text.h"
#include "catalogue/type_catalogue.h"

namespace relicsmith {

/// The item type tree over a type catalogue. Rows are made when their branch
/// is first opened, so a catalogue of hundreds of types costs a handful of
/// rows at start. Unlike a plain Qt item view it does not make its first row
/// current when it gets the focus: until the user picks a row nothing is
/// current or selected, and the first arrow key selects the first row. A
/// click on the empty area below the rows keeps the selection. Collapsing a
/// branch that holds the selected row selects the branch itself, as the
/// keyboard does, so no hidden row stays selected.
class TypeTreeWidget : public QTreeWidget {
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

    /// The node a row stands for.
    static std::optional<TypeCatalogue::NodeId> NodeOf(const QTreeWidgetItem* pItem);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void OnItemCollapsed(QTreeWidgetItem* pItem);
    void OnItemExpanded(QTreeWidgetItem* pItem);
    /// A row for `node`; its children come when it is opened.
    QTreeWidgetItem* MakeItem(TypeCatalogue::NodeId nNode) const;
    /// Adds the rows below `pItem` that are still missing.
    void FillChildren(QTreeWidgetItem* pItem);
    /// Rebuilds the rows for the current filter.
    void Rebuild();
    /// The row of `pNode`, making the rows above it; null when the filter
    /// hides it.
    QTreeWidgetItem* ItemOf(TypeCatalogue::NodeId nNode);
    void SelectQuietly(QTreeWidgetItem* pItem);

    const TypeCatalogue* m_pCatalogue = nullptr;
    QString m_strFilter;
    TypeSearch m_search;
    /// The selected node while the filter hides its row.
    std::optional<TypeCatalogue::NodeId> m_hiddenSelection;
    bool m_bFocusArriving = false;
};

}  // namespace relicsmith
