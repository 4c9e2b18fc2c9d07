/*
 * Defines a proxy style that keeps combo boxes from using the platform popup and defers three of
 * the standard icons. For those icons it hands out an icon engine that holds the base style and
 * the pixmap id. The engine fetches the real icon on its first paint or measure, caches it, and
 * forwards every later query to it. InstallAppStyle sets this style on the application only if it
 * is not already in place.
 */
#include "app_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <optional>

namespace relicsmith {

namespace {

/// A standard icon of `pStyle`, fetched the first time it is drawn or
/// measured.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle* pStyle, QStyle::StandardPixmap pixmap) : m_pStyle(pStyle), m_pixmap(pixmap) {}

    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(pPainter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal dScale) override {
        // Passes the scale on to QIcon::pixmap's overload that takes a device pixel ratio.
        return Icon().pixmap(size, dScale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    // The copy carries the cache as it stands, so a clone made after first use does not fetch the
    // icon again.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("relicsmith-deferred"); }

private:
    const QIcon& Icon() {
        // QPointer turns null if the style is destroyed; a null QIcon is then cached instead.
        if (!m_icon) m_icon = m_pStyle ? m_pStyle->standardIcon(m_pixmap) : QIcon();
        return *m_icon;
    }

    QPointer<QStyle> m_pStyle;
    QStyle::StandardPixmap m_pixmap;
    std::optional<QIcon> m_icon;
};

class CAppStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override {
        // Returning 0 makes combo lists drop down below the box, sized by maxVisibleItems.
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* pOption, const QWidget* pWidget) const override {
        if (pixmap == SP_ToolBarHorizontalExtensionButton || pixmap == SP_ToolBarVerticalExtensionButton ||
            pixmap == SP_LineEditClearButton) {
            // The deferred fetch goes to baseStyle(), not back through this proxy, so it cannot
            // come back into this override.
            return QIcon(new DeferredIconEngine(baseStyle(), pixmap));
        }
        return QProxyStyle::standardIcon(pixmap, pOption, pWidget);
    }
};

}  // namespace

void InstallAppStyle() {
    // One application style rather than a style (or style sheet) per box: a
    // box given a style of its own is polished again, which made start-up
    // noticeably slower.
    if (dynamic_cast<CAppStyle*>(QApplication::style()) == nullptr) {
        // The dynamic_cast check above makes further calls do nothing once the style is set.
        QApplication::setStyle(new CAppStyle);
    }
}

}  // namespace relicsmith
