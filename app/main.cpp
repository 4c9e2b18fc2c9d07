#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue_paths.h"
#include "list_drop_style.h"
#include "prompts.h"
#include "relicsmith_dlg.h"
#include "relicsmith_version.h"

namespace {

/// For unattended starts (the test that starts the program as a separate
/// process, the start-up benchmark, the package check), when
/// RELICSMITH_QUIT_WHEN_SHOWN is set: closes the item form as soon as it has
/// been painted once. A message box shown on the way (a missing catalogue,
/// say) is written to standard error and answered at once, so the run can
/// neither hang on it nor pass without a trace. With the value "attributes"
/// the attribute window is opened from the form first (its button clicked),
/// and the program ends once that window has been painted.
class QuitWhenShown : public QObject {
public:
    explicit QuitWhenShown(bool bOpenAttributes) : m_bOpenAttributes(bOpenAttributes) {}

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
                if (!m_bOpenAttributes) {
                    m_bDone = true;
                    QMetaObject::invokeMethod(pDlg, &QDialog::reject, Qt::QueuedConnection);
                } else if (!m_pForm) {
                    m_pForm = pDlg;
                    if (auto* pButton = pDlg->findChild<QPushButton*>(QStringLiteral("btnMagicAttributes"))) {
                        QMetaObject::invokeMethod(pButton, &QPushButton::click, Qt::QueuedConnection);
                    }
                }
            } else if (m_pForm && pWatched->objectName() == QLatin1String("attributeWindow")) {
                m_bDone = true;
                QMetaObject::invokeMethod(m_pForm, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    bool m_bOpenAttributes = false;
    QDialog* m_pForm = nullptr;
    bool m_bDone = false;
    bool m_bSawMessage = false;
};

}  // namespace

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
    const char* szUnattended = std::getenv("RELICSMITH_QUIT_WHEN_SHOWN");
    const bool bUnattended = szUnattended != nullptr;
    QuitWhenShown quitWhenShown(bUnattended && std::strcmp(szUnattended, "attributes") == 0);
    if (bUnattended) {
        qtApp.installEventFilter(&quitWhenShown);
    }
    relicsmith::InstallListDropStyle();
    // The form runs until it is closed; nothing is saved at exit.
    relicsmith::CRelicsmithDlg dlg(relicsmith::DefaultPrompts());
    dlg.exec();
    // An unattended start that met a message box did not start cleanly.
    return bUnattended && quitWhenShown.SawMessage() ? 1 : 0;
}
