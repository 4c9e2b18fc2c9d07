#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app_session.h"
#include "catalogue_paths.h"
#include "app_style.h"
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

/// What the command line asks for.
struct Arguments {
    /// Text to print before ending (usage or version), and the status then.
    std::optional<QString> output;
    std::optional<QString> error;
    /// The item file to open.
    QString strFile;
};

/// Reads the command line before any window system is touched, so that
/// --help and --version work without a display.
Arguments ParseArguments(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Relicsmith: creates and edits Vorlund item files (.vli)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("An item file to open."),
                                 QStringLiteral("[FILE]"));
    Arguments arguments;
    const bool bParsed = parser.parse(args);
    if (bParsed && !parser.isSet(help) && !parser.isSet(version) && parser.positionalArguments().size() <= 1) {
        if (!parser.positionalArguments().isEmpty()) arguments.strFile = parser.positionalArguments().front();
        return arguments;
    }
    // Only the texts need an application object (the usage names the
    // program from it); an ordinary start does without one until the
    // windows' own.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("relicsmith"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(relicsmith::kVersion));
    if (!bParsed) {
        arguments.error = parser.errorText() + QLatin1Char('\n') + parser.helpText();
    } else if (parser.isSet(help)) {
        arguments.output = parser.helpText();
    } else if (parser.isSet(version)) {
        arguments.output = QStringLiteral("relicsmith %1\n").arg(QString::fromLatin1(relicsmith::kVersion));
    } else {
        arguments.error = QStringLiteral("relicsmith opens one file at a time.\n") + parser.helpText();
    }
    return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
    const Arguments arguments = ParseArguments(argc, argv);
    if (arguments.output) {
        std::fputs(arguments.output->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (arguments.error) {
        std::fputs(arguments.error->toLocal8Bit().constData(), stderr);
        return 2;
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
    relicsmith::InstallAppStyle();
    relicsmith::AppSession session(relicsmith::DefaultPrompts());
    relicsmith::CRelicsmithDlg dlg(session);
    // A file named on the command line opens before the form shows.
    if (!arguments.strFile.isEmpty()) dlg.OpenPath(arguments.strFile);
    dlg.exec();
    // An unattended start that met a message box did not start cleanly.
    return bUnattended && quitWhenShown.SawMessage() ? 1 : 0;
}
