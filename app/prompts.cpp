/*
 * Implements Prompts with Qt's message boxes and Qt's own file dialog. Each message box is modal,
 * is captioned with the application name, and turns the pressed button into the interface's
 * answer. Open and save share one dialog routine that starts in the current directory and returns
 * the chosen file as a cleaned absolute path, or nullopt. DefaultPrompts hands out one instance
 * for the life of the process.
 */
#include "prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace relicsmith {

namespace {

std::optional<QString> RunFileDialog(QWidget* pOwner, const FileDialogRequest& request,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(pOwner);
    // The platform's own dialog may refuse typed paths or skip the default
    // extension; Qt's dialog behaves the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // Overwrite confirmation is on only when the request asks for it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.bOverwritePrompt);
    } else {
        // Without bMustExist an open dialog also accepts a name that does not exist yet.
        dialog.setFileMode(request.bMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.strFilter.isEmpty()) {
        dialog.setNameFilters(request.strFilter.split(QStringLiteral(";;")));
    }
    dialog.setDefaultSuffix(request.strDefaultExtension);
    // Relative names resolve against the process's current directory, both here and in the path
    // returned below.
    dialog.setDirectory(QDir::currentPath());
    if (!request.strInitialName.isEmpty()) {
        dialog.selectFile(request.strInitialName);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    // The first selected file is made absolute and normalised; "sub/../x.vli" becomes "x.vli"
    // inside the current directory.
    return QDir::cleanPath(QDir::current().absoluteFilePath(files.front()));
}

}  // namespace

void QtPrompts::ShowMessage(QWidget* pOwner, const QString& strText) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), strText, QMessageBox::Ok,
                    pOwner);
    box.exec();
}

bool QtPrompts::AskYesNo(QWidget* pOwner, const QString& strText) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), strText,
                    QMessageBox::Yes | QMessageBox::No, pOwner);
    return box.exec() == QMessageBox::Yes;
}

Answer QtPrompts::AskYesNoCancel(QWidget* pOwner, const QString& strText) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), strText,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, pOwner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Closing the box without pressing a button also falls to the default case and counts as
    // Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::optional<QString> QtPrompts::OpenFile(QWidget* pOwner, const FileDialogRequest& request) {
    return RunFileDialog(pOwner, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtPrompts::SaveFile(QWidget* pOwner, const FileDialogRequest& request) {
    return RunFileDialog(pOwner, request, QFileDialog::AcceptSave);
}

Prompts& DefaultPrompts() {
    // Built on the first call and kept until the program exits.
    static QtPrompts prompts;
    return prompts;
}

}  // namespace relicsmith
