#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue_paths.h"
#include "relicsmith_app.h"
#include "relicsmith_dlg.h"
#include "relicsmith_version.h"

namespace {

/// For unattended starts (the start-up benchmark, the package check), when
/// RELICSMITH_QUIT_WHEN_SHOWN is set: closes the item form as soon as it has
/// been painted once. A message box shown on the way (a missing catalogue,
/// say) is written to standard error and answered at once, so the run can
/// neither hang on it nor pass without a trace.
class QuitWhenShown : public QObject {
public:
    using QObject::QObject;

    bool SawMessage() const { return m_bSawMessage; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Show) {
            if (auto* pBox = qobject_cast<QMessageBox*>(pWatched)) {
                m_bSawMessage = true;
                std::fprintf(stderr, "message box: %s\n", pBox->text().toLocal8Bit().constData());
                std::fflush(stderr);
                QMetaObject::invokeMethod(pBox, &QDialog::accept, Qt::QueuedConnection);
            }
        }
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
    bool m_bSawMessage = false;
};

}  // namespace

/// The one application object, there before the entry code runs.
relicsmith::CRelicsmithApp theApp;

int main(int argc, char* argv[]) {
    // Answered before any window system is touched, so it works without a
    // display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("relicsmith %s\n", relicsmith::kVersion);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    QApplication qtApp(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(relicsmith::kVersion));
    relicsmith::SetCatalogueProgramFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    QuitWhenShown quitWhenShown;
    const bool bUnattended = std::getenv("RELICSMITH_QUIT_WHEN_SHOWN") != nullptr;
    if (bUnattended) {
        qtApp.installEventFilter(&quitWhenShown);
    }
    const bool bFailed = theApp.InitInstance();
    // An unattended start that met a message box did not start cleanly.
    return bFailed || (bUnattended && quitWhenShown.SawMessage()) ? 1 : 0;
}
