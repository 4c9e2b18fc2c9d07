#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace relicsmith {

/// What a file dialog is asked to do.
struct FileDialogRequest {
    /// Added to a typed name that has none, without its dot ("vli").
    QString strDefaultExtension;
    /// The file name offered when the dialog opens.
    QString strInitialName;
    /// Choices of file kinds, separated by ";;" ("Item File (*.vli);;Any File (*)").
    QString strFilter;
    /// Save dialogs: ask before an existing file is chosen.
    bool bOverwritePrompt = false;
    /// Open dialogs: only an existing file can be chosen.
    bool bMustExist = false;
};

/// The answers to a Yes / No / Cancel question.
enum class Answer { Yes, No, Cancel };

/// Every message box and file dialog of the windows goes through this, so
/// that tests can answer them. Each call is modal and returns when the user
/// has answered.
class Prompts {
public:
    virtual ~Prompts() = default;

    /// A message with an OK button.
    virtual void ShowMessage(QWidget* pOwner, const QString& strText) = 0;
    /// A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(QWidget* pOwner, const QString& strText) = 0;
    /// A question with Yes, No and Cancel buttons; Escape cancels.
    virtual Answer AskYesNoCancel(QWidget* pOwner, const QString& strText) = 0;
    /// The full path of the chosen file, or nullopt when cancelled.
    virtual std::optional<QString> OpenFile(QWidget* pOwner, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFile(QWidget* pOwner, const FileDialogRequest& request) = 0;
};

/// Qt's message boxes and the non-native file dialog, which accepts typed
/// paths and adds the default extension to a typed name without one. Message
/// boxes carry the application's name as their caption.
class QtPrompts : public Prompts {
public:
    void ShowMessage(QWidget* pOwner, const QString& strText) override;
    bool AskYesNo(QWidget* pOwner, const QString& strText) override;
    Answer AskYesNoCancel(QWidget* pOwner, const QString& strText) override;
    std::optional<QString> OpenFile(QWidget* pOwner, const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(QWidget* pOwner, const FileDialogRequest& request) override;
};

/// The process's QtPrompts.
Prompts& DefaultPrompts();

}  // namespace relicsmith
