#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "document/item_document.h"
#include "document/record_preview.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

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
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    /// Bit, width, field, value, meaning.
    static constexpr size_t kColumns = 5;

    void CreateControls();
    /// Hides or shows the rows of the fields every record holds, as "Nur
    /// Inhalt" says.
    void ShowContentOnly();
    /// The field and value columns as wide as their texts, the meaning
    /// taking the rest and at least what its texts need (the list then
    /// scrolls sideways); in a narrow list the field and value columns give
    /// up room so that the meanings still show.
    void FitColumns();
    /// Shows these rows in the field list, setting only what changed.
    void ShowRows(const std::vector<PreviewRow>& rows);
    /// Adds empty rows to the list, or removes rows, at row `nAt`.
    void InsertRows(size_t nAt, size_t nCount);
    void RemoveRows(size_t nAt, size_t nCount);
    /// Sets the text of one cell and notes the width it needs.
    void SetCell(QTreeWidgetItem* pItem, int nRow, int nColumn, const QString& strText);
    /// The width a cell's text needs, without the cell's margins.
    int TextWidth(int nColumn, const QString& strText);
    /// Measures every cell again, after the font or style changed.
    void MeasureAllCells();
    /// Sizes the columns from the widths noted for their cells.
    void SizeColumns();
    /// Shows the record's bytes in hex.
    void ShowHex(const QString& strHex);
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
    /// The rows the list shows, one per row of the list, so an edit sets
    /// only the cells it changed.
    std::vector<PreviewRow> m_rows;
    /// Per column, the width each row's text needs. Columns are sized from
    /// these, so an edit measures only the texts it changed rather than
    /// every row of a long record.
    std::array<std::vector<int>, kColumns> m_textWidths;
    /// What a cell adds to its text's width (margins), and the header's own
    /// width per column; measured when first needed and after the font or
    /// style changed.
    int m_nCellMargins = -1;
    std::array<int, kColumns> m_headerWidths{};
    /// The width a number of n digits needs, by n (0 until measured).
    std::array<int, 12> m_numberWidths{};
    /// What the field, value and meaning columns need for their texts.
    std::array<int, kColumns> m_neededWidths{};
    /// Whether the columns may narrow at the next sizing (see SizeColumns).
    bool m_bMayNarrow = true;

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
