/*
 * Shows a borrowed PropertyCatalogue as a two-column table and reads each row's texts from the
 * catalogue only when that row is displayed.
 */
#include "property_list_model.h"

#include "catalogue/display_text.h"
#include "form_text.h"

namespace relicsmith {

void PropertyListModel::SetCatalogue(const PropertyCatalogue* pCatalogue) {
    // A reset tells attached views to drop every row index they hold before the catalogue pointer
    // changes.
    beginResetModel();
    m_pCatalogue = pCatalogue;
    endResetModel();
}

int PropertyListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_pCatalogue ? 0 : m_pCatalogue->Count();
}

int PropertyListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant PropertyListModel::data(const QModelIndex& index, int nRole) const {
    if (nRole != Qt::DisplayRole || !m_pCatalogue || !index.isValid()) return {};
    const PropertyListing listing = m_pCatalogue->Listing(index.row());
    // Column 0 shows the name and every other column shows the code, each cut for display and then
    // converted from form bytes.
    return FromFormBytes(CutForDisplay(index.column() == 0 ? listing.szName : listing.szCode));
}

QVariant PropertyListModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const {
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole) return {};
    return nSection == 0 ? QStringLiteral("name") : QStringLiteral("code");
}

}  // namespace relicsmith
