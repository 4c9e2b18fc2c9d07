#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <cstdlib>

#include "list_drop_style.h"
#include "prompts.h"
#include "relicsmith_dlg.h"

namespace {

/// Closes the item form as soon as it has been painted once. The test that
/// starts the program as a separate process sets RELICSMITH_QUIT_WHEN_SHOWN
/// to see it start and end cleanly.
class QuitWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint && !m_bDone) {
            if (auto* pDlg = qobject_cast<relicsmith::CRelicsmithDlg*>(pWatched)) {
                m_bDone = true;
                QMetaObject::invokeMethod(pDlg, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    bool m_bDone = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QuitWhenShown quitWhenShown;
    if (std::getenv("RELICSMITH_QUIT_WHEN_SHOWN") != nullptr) {
        qtApp.installEventFilter(&quitWhenShown);
    }
    relicsmith::InstallListDropStyle();
    // The form runs until it is closed; nothing is saved at exit.
    relicsmith::CRelicsmithDlg dlg(relicsmith::DefaultPrompts());
    dlg.exec();
    return 0;
}
