#include "dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace relicsmith {

QFont DialogFont() {
    // Faces with the metrics of the classic 8-point dialog font first; the
    // last one is installed with the build's own dependencies.
    static const char* const kFamilies[] = {
        "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Nimbus Sans", "Arial", "DejaVu Sans",
    };
    const QStringList installed = QFontDatabase::families();
    for (const char* szFamily : kFamilies) {
        if (installed.contains(QString::fromLatin1(szFamily), Qt::CaseInsensitive)) {
            QFont font(QString::fromLatin1(szFamily));
            font.setPointSize(8);
            return font;
        }
    }
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setPointSize(8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString kAlphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double dAverage = metrics.horizontalAdvance(kAlphabet) / double(kAlphabet.size());
    m_nBaseX = std::max(1, int(std::lround(dAverage)));
    m_nBaseY = std::max(1, metrics.height());
}

int DialogUnits::X(int nUnits) const {
    return int(std::lround(double(nUnits) * m_nBaseX / 4.0));
}

int DialogUnits::Y(int nUnits) const {
    return int(std::lround(double(nUnits) * m_nBaseY / 8.0));
}

QRect DialogUnits::Rect(int nX, int nY, int nWidth, int nHeight) const {
    // Both edges are converted, so neighbouring controls meet exactly where
    // their units say and never overlap by a rounding pixel.
    const int nLeft = X(nX);
    const int nTop = Y(nY);
    return {nLeft, nTop, X(nX + nWidth) - nLeft, Y(nY + nHeight) - nTop};
}

void DialogUnits::Place(QWidget* pWidget, int nX, int nY, int nWidth, int nHeight) const {
    pWidget->setGeometry(Rect(nX, nY, nWidth, nHeight));
}

}  // namespace relicsmith
