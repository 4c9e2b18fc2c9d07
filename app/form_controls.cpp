#include "form_controls.h"

#include <QComboBox>
#include <algorithm>

#include "dialog_units.h"

namespace relicsmith {

namespace {

/// The closed part of a combo box, in dialog units.
constexpr int kComboClosedHeight = 13;

}  // namespace

QComboBox* MakeComboBox(QWidget* pParent, const DialogUnits& units, int nX, int nY, int nWidth, int nHeight) {
    auto* pCombo = new QComboBox(pParent);
    units.Place(pCombo, nX, nY, nWidth, kComboClosedHeight);
    const int nRowHeight = std::max(1, pCombo->fontMetrics().height() + 2);
    pCombo->setMaxVisibleItems(std::max(1, units.Y(nHeight - kComboClosedHeight) / nRowHeight));
    return pCombo;
}

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TextListModel::data(const QModelIndex& index, int nRole) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    // A search matches what the row shows.
    if (nRole == Qt::DisplayRole || nRole == Qt::EditRole) return m_rows[index.row()];
    return {};
}

Qt::ItemFlags TextListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

}  // namespace relicsmith
