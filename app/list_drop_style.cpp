#include "list_drop_style.h"

#include <QApplication>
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

void InstallListDropStyle() {
    // One application style rather than a style (or style sheet) per box: a
    // box given a style of its own is polished again, which made start-up
    // noticeably slower.
    if (dynamic_cast<CListDropStyle*>(QApplication::style()) == nullptr) {
        QApplication::setStyle(new CListDropStyle);
    }
}

}  // namespace relicsmith
