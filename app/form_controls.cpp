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

}  // namespace relicsmith
