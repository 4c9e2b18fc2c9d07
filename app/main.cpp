#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <cstdlib>

#include "relicsmith_app.h"
#include "relicsmith_dlg.h"

namespace {

/// Closes the item form as soon as it has been painted once, when
/// RELICSMITH_QUIT_WHEN_SHOWN is set. Only for the test that starts the
/// real program and checks that it comes up and ends cleanly; users never
/// set it.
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

/// The one application object, there before the entry code runs.
relicsmith::CRelicsmithApp theApp;

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QuitWhenShown quitWhenShown;
    if (std::getenv("RELICSMITH_QUIT_WHEN_SHOWN") != nullptr) {
        qtApp.installEventFilter(&quitWhenShown);
    }
    return theApp.InitInstance() ? 1 : 0;
}
