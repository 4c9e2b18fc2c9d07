#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <utility>

class QComboBox;
class QWidget;

namespace relicsmith {

class DialogUnits;

/// A combo box placed in dialog units. `nHeight` counts the dropped-down
/// list as well as the closed box, as the forms' layouts give it: the box
/// takes its closed height and its list shows as many rows as fit in the
/// rest.
QComboBox* MakeComboBox(QWidget* pParent, const DialogUnits& units, int nX, int nY, int nWidth, int nHeight);

/// A fixed list of texts as a model for a combo box: a row per text, shown
/// and matched as it is, not editable. Unlike a combo box's own model it
/// keeps no item per row, so a list of thousands of names costs one copy of
/// the list.
class TextListModel : public QAbstractListModel {
public:
    TextListModel(QStringList rows, QObject* pParent) : QAbstractListModel(pParent), m_rows(std::move(rows)) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_rows;
};

}  // namespace relicsmith
