#pragma once

class QComboBox;
class QWidget;

namespace relicsmith {

class DialogUnits;

/// A combo box placed in dialog units. `nHeight` counts the dropped-down
/// list as well as the closed box, as the forms' layouts give it: the box
/// takes its closed height and its list shows as many rows as fit in the
/// rest.
QComboBox* MakeComboBox(QWidget* pParent, const DialogUnits& units, int nX, int nY, int nWidth, int nHeight);

}  // namespace relicsmith
