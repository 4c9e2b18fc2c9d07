#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "document/item_document.h"
#include "document/record_preview.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;

namespace relicsmith {

inline constexpr const char* kRecordViewCaption = "Datensatz";

/// The record view: a tool window beside the main form that shows the
/// record a save of the item document would write, and follows every
/// change to the document. It lists the record's fields under their German
/// names, shows its bytes in hex with the selected field's bytes marked, and
/// how much of the record's room the item takes. "Nur Inhalt" hides the
/// fields every record holds alike. Items that cannot be saved show why
/// instead.
class CRecordViewDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRecordViewDlg(ItemDocument& document, QWidget* pOwner = nullptr);
    ~CRecordViewDlg() override;

    /// Shows the record of the document as it stands now.
    void Refresh();

protected:
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void CreateControls();
    /// Hides or shows the rows of the fields every record holds, as "Nur
    /// Inhalt" says.
    void ShowContentOnly();
    /// The field and value columns as wide as their texts, the meaning
    /// taking the rest and at least what its texts need (the list then
    /// scrolls sideways); in a narrow list the field and value columns give
    /// up room so that the meanings still show.
    void FitColumns();
    void OnFieldSelected();
    /// The bytes in hex, the bytes of `nFirst` up to `nEnd` marked.
    void MarkBytes(uint32_t nFirst, uint32_t nEnd);

    ItemDocument& m_document;
    ItemDocument::ObserverId m_nObserver = 0;
    RecordPreviewer m_previewer;
    /// Set when the document changed while the window was hidden.
    bool m_bStale = true;
    bool m_bFittingColumns = false;
    /// The hex text last shown, so an unchanged record is not laid out anew.
    QString m_strHex;

    QLabel* m_stLayout = nullptr;  // which numbers an opened record was read with
    QLabel* m_stBudget = nullptr;
    QCheckBox* m_chkContentOnly = nullptr;
    QProgressBar* m_barBudget = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTreeWidget* m_treeFields = nullptr;
    QPlainTextEdit* m_editBytes = nullptr;
    QLabel* m_stRefusal = nullptr;
};

}  // namespace relicsmith
