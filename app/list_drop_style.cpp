#include "list_drop_style.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace relicsmith {

namespace {

class CListDropStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

}  // namespace

QStyle* ListDropStyle() {
    // A style sheet per box would do the same, but builds a style object for
    // every box at start-up; one shared proxy costs nothing per box.
    static QPointer<QStyle> s_pStyle;
    if (!s_pStyle) {
        s_pStyle = new CListDropStyle;
        s_pStyle->setParent(qApp);
    }
    return s_pStyle;
}

}  // namespace relicsmith
