#pragma once

#include <QFont>
#include <QRect>

class QWidget;

namespace relicsmith {

/// The windows' font: 8-point "MS Sans Serif", or the closest sans-serif
/// face installed, at 8 points.
QFont DialogFont();

/// Converts dialog units into pixels for one font. A horizontal unit is a
/// quarter of the font's average character width, a vertical unit an eighth
/// of its height, so a layout written in dialog units keeps its proportions
/// whatever face and size the font has.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font = DialogFont());

    int X(int nUnits) const;
    int Y(int nUnits) const;
    QSize Size(int nWidth, int nHeight) const { return {X(nWidth), Y(nHeight)}; }
    QRect Rect(int nX, int nY, int nWidth, int nHeight) const;

    /// Sets `pWidget`'s geometry within its parent.
    void Place(QWidget* pWidget, int nX, int nY, int nWidth, int nHeight) const;

private:
    int m_nBaseX = 1;
    int m_nBaseY = 1;
};

}  // namespace relicsmith
