#pragma once

#include <QAbstractTableModel>

#include "catalogue/property_catalogue.h"

namespace relicsmith {

/// The attribute catalogue as the attribute window lists it: one row per
/// catalogue row, the name in column 0 and the code in column 1. Texts are
/// taken from the catalogue when a row is shown, so a catalogue of millions
/// of rows costs the list nothing per row.
class PropertyListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// Lists `pCatalogue` (or nothing); the catalogue must outlive the model
    /// or be replaced first.
    void SetCatalogue(const PropertyCatalogue* pCatalogue);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;

private:
    const PropertyCatalogue* m_pCatalogue = nullptr;
};

}  // namespace relicsmith
