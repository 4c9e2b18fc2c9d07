#include "record_view_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStaticText>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "dialog_units.h"
#include "form_text.h"
#include "document/field_names.h"

namespace relicsmith {

namespace {

constexpr int kBytesPerLine = 16;
/// Characters a byte takes in the hex text: two digits and a blank.
constexpr int kCharsPerByte = 3;

enum Column { kColFirstBit, kColWidth, kColField, kColValue, kColMeaning, kColumnCount };

QString HexText(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString strText;
    strText.reserve(static_cast<qsizetype>(bytes.size()) * kCharsPerByte + 8);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) strText += (i % kBytesPerLine == 0) ? QChar(u'\n') : QChar(u' ');
        strText += QChar(QLatin1Char(kDigits[bytes[i] >> 4]));
        strText += QChar(QLatin1Char(kDigits[bytes[i] & 0xF]));
    }
    return strText;
}

/// Marks the rows of fields every record holds alike.
constexpr int kFrameRole = Qt::UserRole;

/// The record's words are UTF-8 ("Ätherisch"); a catalogue text that is not
/// valid UTF-8 is taken as 8-bit text, one character per byte, rather than
/// shown with replacement marks.
QString DisplayText(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString strText = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) strText = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return strText;
}

static_assert(kColumnCount == 5);

/// Paints a field's cell as the style paints a cell of text, but lays its
/// text out once rather than three times: a letter more of the name moves
/// every row below it, and the list repaints all rows in sight between two
/// keystrokes. The columns are sized to their texts, so a text needs eliding
/// only in a list narrowed below them.
class FieldCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget* pWidget = cell.widget;
        const QStyle* pStyle = pWidget != nullptr ? pWidget->style() : QApplication::style();
        pStyle->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, pPainter, pWidget);
        QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && (cell.state & QStyle::State_Active) == 0) group = QPalette::Inactive;
        const bool bSelected = (cell.state & QStyle::State_Selected) != 0;
        if (!cell.text.isEmpty()) {
            const int nMargin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pWidget) + 1;
            const QRectF room = QRectF(cell.rect).adjusted(nMargin, 0, -nMargin, 0);
            const QStaticText& text = Prepared(cell.text, cell.font);
            const QSizeF size = text.size();
            pPainter->save();
            pPainter->setFont(cell.font);
            pPainter->setPen(cell.palette.color(group, bSelected ? QPalette::HighlightedText : QPalette::Text));
            if (size.width() > room.width()) {
                // A column narrowed below its texts cuts them with "...".
                const QString strCut =
                    QFontMetrics(cell.font).elidedText(cell.text, Qt::ElideRight, static_cast<int>(room.width()));
                pPainter->drawText(room, static_cast<int>(cell.displayAlignment) | Qt::TextSingleLine, strCut);
            } else {
                const double dX =
                    (cell.displayAlignment & Qt::AlignRight) != 0 ? room.right() - size.width() : room.left();
                const double dY = room.top() + (room.height() - size.height()) / 2;
                pPainter->drawStaticText(QPointF(dX, dY), text);
            }
            pPainter->restore();
        }
        if ((cell.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(cell);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = cell.palette.color(group, bSelected ? QPalette::Highlight : QPalette::Window);
            pStyle->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, pWidget);
        }
    }

private:
    /// The text laid out in `font`, kept: the rows in sight are painted
    /// again after every edit, most with the texts they had.
    const QStaticText& Prepared(const QString& strText, const QFont& font) const {
        if (font != m_font || m_texts.size() > kMaxTexts) {
            m_texts.clear();
            m_font = font;
        }
        auto found = m_texts.find(strText);
        if (found == m_texts.end()) {
            QStaticText text(strText);
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), font);
            found = m_texts.insert(strText, text);
        }
        return *found;
    }

    static constexpr qsizetype kMaxTexts = 4096;
    mutable QFont m_font;
    mutable QHash<QString, QStaticText> m_texts;
};

bool IsNumberColumn(int nColumn) { return nColumn == kColFirstBit || nColumn == kColWidth; }

}  // namespace

CRecordViewDlg::CRecordViewDlg(ItemDocument& document, QWidget* pOwner)
    : QDialog(pOwner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_document(document) {
    setObjectName(QStringLiteral("recordView"));
    setWindowTitle(QString::fromLatin1(kRecordViewCaption));
    setModal(false);
    CreateControls();
    connect(m_treeFields, &QTreeWidget::itemSelectionChanged, this, &CRecordViewDlg::OnFieldSelected);
    // Every change of the document shows at once while the window is open;
    // a hidden window catches up when it is shown again.
    m_nObserver = m_document.Observe([this](DocumentChange change) {
        if (change == DocumentChange::Everything) m_bMayNarrow = true;
        if (isVisible()) {
            Refresh();
        } else {
            m_bStale = true;
        }
    });
}

CRecordViewDlg::~CRecordViewDlg() { m_document.Unobserve(m_nObserver); }

void CRecordViewDlg::CreateControls() {
    setFont(DialogFont());
    const DialogUnits units(font());
    auto* pLayout = new QVBoxLayout(this);

    m_stLayout = new QLabel(this);
    m_stLayout->setObjectName(QStringLiteral("stLayout"));
    m_stLayout->setWordWrap(true);
    pLayout->addWidget(m_stLayout);
    m_stBudget = new QLabel(this);
    m_stBudget->setObjectName(QStringLiteral("stBudget"));
    m_stBudget->setWordWrap(true);
    pLayout->addWidget(m_stBudget);
    m_barBudget = new QProgressBar(this);
    m_barBudget->setObjectName(QStringLiteral("barBudget"));
    m_barBudget->setRange(0, static_cast<int>(kRecordBits));
    m_barBudget->setTextVisible(false);
    pLayout->addWidget(m_barBudget);
    m_chkContentOnly = new QCheckBox(QStringLiteral("Nur Inhalt"), this);
    m_chkContentOnly->setObjectName(QStringLiteral("chkContentOnly"));
    m_chkContentOnly->setToolTip(
        QStringLiteral("Blendet die Felder aus, die jeder Datensatz gleich enth\u00e4lt (Konstanten, Endmarke, "
                       "Auff\u00fcllung)"));
    pLayout->addWidget(m_chkContentOnly);

    m_stack = new QStackedWidget(this);
    auto* pRecordPage = new QWidget(m_stack);
    auto* pRecordLayout = new QVBoxLayout(pRecordPage);
    pRecordLayout->setContentsMargins(0, 0, 0, 0);
    m_treeFields = new QTreeWidget(pRecordPage);
    m_treeFields->setObjectName(QStringLiteral("treeFields"));
    m_treeFields->setColumnCount(kColumnCount);
    m_treeFields->setHeaderLabels({QStringLiteral("Bit"), QStringLiteral("Breite"), QStringLiteral("Feld"),
                                   QStringLiteral("Wert"), QStringLiteral("Bedeutung")});
    m_treeFields->setRootIsDecorated(false);
    m_treeFields->setUniformRowHeights(true);
    m_treeFields->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeFields->setAllColumnsShowFocus(true);
    m_treeFields->setItemDelegate(new FieldCellDelegate(m_treeFields));
    // Each column as wide as its texts (SizeColumns); the meaning takes the
    // rest. The view's own fitting to contents would measure every row of
    // every column after each changed cell, which a record of hundreds of
    // attributes cannot afford between two keystrokes.
    QHeaderView* pHeader = m_treeFields->header();
    pHeader->setStretchLastSection(false);
    for (const int nColumn : {kColFirstBit, kColWidth}) {
        pHeader->setSectionResizeMode(nColumn, QHeaderView::Fixed);
    }
    for (const int nColumn : {kColField, kColValue, kColMeaning}) {
        pHeader->setSectionResizeMode(nColumn, QHeaderView::Interactive);
    }
    m_treeFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_treeFields->setMinimumSize(units.Size(120, 80));
    pRecordLayout->addWidget(m_treeFields, 3);
    m_editBytes = new QPlainTextEdit(pRecordPage);
    m_editBytes->setObjectName(QStringLiteral("editBytes"));
    m_editBytes->setReadOnly(true);
    m_editBytes->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text is set line by line as the record changes, never undone.
    m_editBytes->document()->setUndoRedoEnabled(false);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(font().pointSize() + 1);
    m_editBytes->setFont(fixed);
    const QFontMetrics metrics(fixed);
    // Wide enough for a line of bytes where there is room; narrower, it
    // scrolls sideways.
    const int nHexWidth = metrics.horizontalAdvance(QString(kBytesPerLine * kCharsPerByte + 2, u'0')) +
                          m_editBytes->verticalScrollBar()->sizeHint().width();
    m_editBytes->setMinimumWidth(units.X(60));
    m_editBytes->setMinimumHeight(metrics.lineSpacing() * 6);
    pRecordLayout->addWidget(m_editBytes, 1);
    m_stack->addWidget(pRecordPage);

    m_stRefusal = new QLabel(m_stack);
    m_stRefusal->setObjectName(QStringLiteral("stRefusal"));
    m_stRefusal->setAlignment(Qt::AlignCenter);
    m_stRefusal->setWordWrap(true);
    m_stack->addWidget(m_stRefusal);
    pLayout->addWidget(m_stack, 1);

    connect(m_chkContentOnly, &QCheckBox::toggled, this, &CRecordViewDlg::ShowContentOnly);
    connect(pHeader, &QHeaderView::sectionResized, this, [this](int nColumn) {
        if (nColumn == kColFirstBit || nColumn == kColWidth) FitColumns();
    });
    m_treeFields->viewport()->installEventFilter(this);
    // Opens wide enough for a line of bytes; it can be made narrower.
    const QMargins margins = pLayout->contentsMargins();
    resize(std::max(nHexWidth + margins.left() + margins.right(), units.X(300)), units.Y(320));
}

bool CRecordViewDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // The list's visible width changes with the window and with its
    // scroll bars.
    if (pWatched == m_treeFields->viewport() && pEvent->type() == QEvent::Resize) FitColumns();
    return QDialog::eventFilter(pWatched, pEvent);
}

void CRecordViewDlg::FitColumns() {
    // Setting a width announces it; the announcement must not fit again.
    if (m_bFittingColumns) return;
    m_bFittingColumns = true;
    const QHeaderView* pHeader = m_treeFields->header();
    const auto needed = [this](int nColumn) { return m_neededWidths[static_cast<size_t>(nColumn)]; };
    const int nRoom = m_treeFields->viewport()->width() - pHeader->sectionSize(kColFirstBit) -
                      pHeader->sectionSize(kColWidth);
    int nField = needed(kColField);
    int nValue = needed(kColValue);
    const int nMeaning = needed(kColMeaning);
    // A list too narrow for every text (the view narrowed beside the form)
    // still shows the meanings: the field and value columns give up room,
    // down to their captions' width, until the meaning has a quarter of the
    // list. Their texts are then cut with "...", and show whole as tooltips.
    const int nMeaningShare = std::min(nMeaning, m_treeFields->viewport()->width() / 4);
    const int nExcess = nField + nValue + nMeaningShare - nRoom;
    if (nExcess > 0) {
        const int nFieldFloor = m_headerWidths[kColField];
        const int nValueFloor = m_headerWidths[kColValue];
        const int nGiven = (nField - nFieldFloor) + (nValue - nValueFloor);
        if (nGiven > 0) {
            const int nCut = std::min(nExcess, nGiven);
            const int nFieldCut = nCut * (nField - nFieldFloor) / nGiven;
            nField -= nFieldCut;
            nValue -= nCut - nFieldCut;
        }
    }
    const auto setWidth = [this](int nColumn, int nWidth) {
        if (m_treeFields->columnWidth(nColumn) != nWidth) m_treeFields->setColumnWidth(nColumn, nWidth);
    };
    setWidth(kColField, nField);
    setWidth(kColValue, nValue);
    setWidth(kColMeaning, std::max(nRoom - nField - nValue, nExcess > 0 ? nMeaningShare : nMeaning));
    m_bFittingColumns = false;
}

void CRecordViewDlg::SetCell(QTreeWidgetItem* pItem, int nRow, int nColumn, const QString& strText) {
    pItem->setText(nColumn, strText);
    // The texts a narrow list cuts show whole as tooltips.
    if (!IsNumberColumn(nColumn)) pItem->setToolTip(nColumn, strText);
    m_textWidths[static_cast<size_t>(nColumn)][static_cast<size_t>(nRow)] = TextWidth(nColumn, strText);
}

int CRecordViewDlg::TextWidth(int nColumn, const QString& strText) {
    // A first bit or width changes in every row after a longer name; digits
    // are measured once per count of digits, as the widest digit repeated.
    const auto nDigits = static_cast<size_t>(strText.size());
    if (IsNumberColumn(nColumn) && nDigits < m_numberWidths.size()) {
        int& nWidth = m_numberWidths[nDigits];
        if (nWidth == 0) {
            const QFontMetrics metrics = m_treeFields->fontMetrics();
            QChar widest = u'0';
            for (char16_t c = u'1'; c <= u'9'; ++c) {
                if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widest)) widest = QChar(c);
            }
            nWidth = metrics.horizontalAdvance(QString(static_cast<qsizetype>(nDigits), widest));
        }
        return nWidth;
    }
    return m_treeFields->fontMetrics().horizontalAdvance(strText);
}

void CRecordViewDlg::MeasureAllCells() {
    m_nCellMargins = -1;
    m_bMayNarrow = true;
    m_numberWidths.fill(0);
    for (int i = 0; i < m_treeFields->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = m_treeFields->topLevelItem(i);
        for (int nColumn = 0; nColumn < kColumnCount; ++nColumn) {
            m_textWidths[static_cast<size_t>(nColumn)][static_cast<size_t>(i)] = TextWidth(nColumn, pItem->text(nColumn));
        }
    }
    SizeColumns();
}

void CRecordViewDlg::SizeColumns() {
    if (m_treeFields->topLevelItemCount() == 0) return;
    QHeaderView* pHeader = m_treeFields->header();
    if (m_nCellMargins < 0) {
        // What the item delegate adds to a text: asked once for one cell.
        const QModelIndex index = m_treeFields->model()->index(0, kColField);
        QStyleOptionViewItem option;
        option.initFrom(m_treeFields);
        option.widget = m_treeFields;
        option.font = m_treeFields->font();
        const int nHint = m_treeFields->itemDelegateForIndex(index)->sizeHint(option, index).width();
        // One more pixel against rounding of fractional glyph widths.
        m_nCellMargins = std::max(0, nHint - TextWidth(kColField, index.data().toString())) + 1;
        for (int nColumn = 0; nColumn < kColumnCount; ++nColumn) {
            m_headerWidths[static_cast<size_t>(nColumn)] = pHeader->sectionSizeHint(nColumn);
        }
    }
    // A column widens as soon as a text needs more room, but narrows only
    // for another item or when the view is opened again: typing a name
    // should not make the list jump, nor its scroll bar come and go.
    const bool bMayNarrow = std::exchange(m_bMayNarrow, false);
    const auto needed = [&](int nColumn, int nNow) {
        const std::vector<int>& widths = m_textWidths[static_cast<size_t>(nColumn)];
        const int nNeeded = std::max(m_headerWidths[static_cast<size_t>(nColumn)],
                                     *std::max_element(widths.begin(), widths.end()) + m_nCellMargins);
        return bMayNarrow ? nNeeded : std::max(nNeeded, nNow);
    };
    for (const int nColumn : {kColField, kColValue, kColMeaning}) {
        int& nNeeded = m_neededWidths[static_cast<size_t>(nColumn)];
        nNeeded = needed(nColumn, nNeeded);
    }
    // Resizing the first bit or the width column fits the others.
    bool bResized = false;
    for (const int nColumn : {kColFirstBit, kColWidth}) {
        const int nWidth = needed(nColumn, pHeader->sectionSize(nColumn));
        if (pHeader->sectionSize(nColumn) != nWidth) {
            pHeader->resizeSection(nColumn, nWidth);
            bResized = true;
        }
    }
    if (!bResized) FitColumns();
}

void CRecordViewDlg::ShowContentOnly() {
    const bool bContentOnly = m_chkContentOnly->isChecked();
    for (int i = 0; i < m_treeFields->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pItem = m_treeFields->topLevelItem(i);
        const bool bHide = bContentOnly && pItem->data(kColField, kFrameRole).toBool();
        if (pItem->isHidden() != bHide) pItem->setHidden(bHide);
    }
}

void CRecordViewDlg::changeEvent(QEvent* pEvent) {
    QDialog::changeEvent(pEvent);
    const bool bLooks = pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange;
    if (bLooks && m_treeFields != nullptr) MeasureAllCells();
}

void CRecordViewDlg::showEvent(QShowEvent* pEvent) {
    m_bMayNarrow = true;
    if (m_bStale) {
        Refresh();
    } else {
        SizeColumns();
    }
    QDialog::showEvent(pEvent);
}

void CRecordViewDlg::Refresh() {
    m_bStale = false;
    // The layout an opened record was read with, and the others it fits.
    QString strLayout;
    if (const std::optional<OpenedLayout>& layout = m_document.Layout()) {
        strLayout = QString::fromStdString(layout->Description());
        if (!layout->others.empty()) strLayout += QLatin1Char('\n') + QString::fromStdString(layout->OthersText());
    }
    m_stLayout->setText(strLayout);
    m_stLayout->setVisible(!strLayout.isEmpty());
    const RecordPreview& preview = m_previewer.Update(m_document);
    if (preview.refusal) {
        m_stRefusal->setText(DisplayText(*preview.refusal));
        m_stack->setCurrentWidget(m_stRefusal);
        m_stBudget->setText(QString());
        m_barBudget->setValue(0);
        return;
    }
    m_stack->setCurrentIndex(0);

    const int nBits = static_cast<int>(preview.nRecordBits);
    if (preview.nAttributesLeftOut > 0) {
        const QString strWarning = QStringLiteral("color: #b00000; font-weight: bold;");
        if (m_stBudget->styleSheet() != strWarning) m_stBudget->setStyleSheet(strWarning);
    } else {
        if (!m_stBudget->styleSheet().isEmpty()) m_stBudget->setStyleSheet(QString());
    }
    m_stBudget->setText(RecordBudgetText(preview.nRecordBits, preview.nAttributesLeftOut));
    m_barBudget->setValue(nBits);

    ShowRows(preview.rows);
    ShowContentOnly();
    SizeColumns();

    ShowHex(HexText(preview.bytes));
    OnFieldSelected();
}

void CRecordViewDlg::ShowRows(const std::vector<PreviewRow>& rows) {
    // Rows are kept and only the cells an edit changed are set. A letter
    // more of the name adds a field in the middle and moves every field
    // after it, and the padding at the end comes and goes: the shown rows
    // are matched to the new ones by field, rows are added or removed where
    // fields came or went, and the rows that kept their field change only
    // their first bits (the selection stays on its field).
    const auto sameField = [](const PreviewRow& a, const PreviewRow& b) {
        return a.szName == b.szName && a.nIndex == b.nIndex;
    };
    // How far ahead a field that came or went is looked for; beyond it the
    // rows are set anew in place, which is right, only slower.
    constexpr size_t kLookAhead = 64;
    // Rows from here up to the end of the fresh range were just added.
    size_t nFreshBegin = 0;
    size_t nFreshEnd = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const PreviewRow& row = rows[i];
        if (i >= nFreshEnd && i < m_rows.size() && !sameField(m_rows[i], row)) {
            size_t nRemove = 0;
            for (size_t d = 1; d <= kLookAhead && i + d < m_rows.size() && nRemove == 0; ++d) {
                if (sameField(m_rows[i + d], row)) nRemove = d;
            }
            size_t nInsert = 0;
            for (size_t d = 1; d <= kLookAhead && i + d < rows.size() && nInsert == 0; ++d) {
                if (sameField(m_rows[i], rows[i + d])) nInsert = d;
            }
            if (nRemove > 0 && (nInsert == 0 || nRemove <= nInsert)) {
                RemoveRows(i, nRemove);
            } else if (nInsert > 0) {
                InsertRows(i, nInsert);
                nFreshBegin = i;
                nFreshEnd = i + nInsert;
            }
        }
        if (i >= m_rows.size()) {
            InsertRows(i, rows.size() - i);
            nFreshBegin = i;
            nFreshEnd = rows.size();
        }
        const bool bAll = i >= nFreshBegin && i < nFreshEnd;
        PreviewRow& shown = m_rows[i];
        if (!bAll && shown == row) continue;
        QTreeWidgetItem* pItem = m_treeFields->topLevelItem(static_cast<int>(i));
        const int nRow = static_cast<int>(i);
        if (bAll || shown.nFirstBit != row.nFirstBit) SetCell(pItem, nRow, kColFirstBit, QString::number(row.nFirstBit));
        if (bAll || shown.nWidth != row.nWidth) SetCell(pItem, nRow, kColWidth, QString::number(row.nWidth));
        if (bAll || !sameField(shown, row)) {
            SetCell(pItem, nRow, kColField, DisplayText(GermanFieldLabel(row.szName, row.nIndex)));
            pItem->setData(kColField, kFrameRole, IsFrameField(row.szName, row.nIndex));
        }
        if (bAll || shown.strValue != row.strValue) SetCell(pItem, nRow, kColValue, DisplayText(row.strValue));
        if (bAll || shown.strMeaning != row.strMeaning) {
            SetCell(pItem, nRow, kColMeaning, DisplayText(row.strMeaning));
        }
        shown = row;
    }
    if (m_rows.size() > rows.size()) RemoveRows(rows.size(), m_rows.size() - rows.size());
}

void CRecordViewDlg::InsertRows(size_t nAt, size_t nCount) {
    QList<QTreeWidgetItem*> added;
    for (size_t i = 0; i < nCount; ++i) {
        auto* pItem = new QTreeWidgetItem;
        pItem->setTextAlignment(kColFirstBit, Qt::AlignRight | Qt::AlignVCenter);
        pItem->setTextAlignment(kColWidth, Qt::AlignRight | Qt::AlignVCenter);
        added.append(pItem);
    }
    m_treeFields->insertTopLevelItems(static_cast<int>(nAt), added);
    const auto at = static_cast<std::ptrdiff_t>(nAt);
    m_rows.insert(m_rows.begin() + at, nCount, PreviewRow{});
    for (std::vector<int>& widths : m_textWidths) widths.insert(widths.begin() + at, nCount, 0);
}

void CRecordViewDlg::RemoveRows(size_t nAt, size_t nCount) {
    for (size_t i = 0; i < nCount; ++i) delete m_treeFields->takeTopLevelItem(static_cast<int>(nAt));
    const auto at = static_cast<std::ptrdiff_t>(nAt);
    const auto end = static_cast<std::ptrdiff_t>(nAt + nCount);
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + end);
    for (std::vector<int>& widths : m_textWidths) widths.erase(widths.begin() + at, widths.begin() + end);
}

void CRecordViewDlg::ShowHex(const QString& strHex) {
    if (strHex == m_strHex) return;
    QTextDocument* pDocument = m_editBytes->document();
    const qsizetype nLines = strHex.count(u'\n') + 1;
    if (m_strHex.isEmpty() || pDocument->blockCount() != nLines) {
        m_editBytes->setPlainText(strHex);
    } else {
        // The same number of lines: only the lines that changed are set, so
        // the text keeps where it was scrolled to and is not laid out anew.
        QTextCursor cursor(pDocument);
        cursor.beginEditBlock();
        QTextBlock block = pDocument->begin();
        const auto oldLines = QStringView(m_strHex).split(u'\n');
        const auto newLines = QStringView(strHex).split(u'\n');
        for (qsizetype i = 0; i < newLines.size() && block.isValid(); ++i, block = block.next()) {
            if (i < oldLines.size() && oldLines[i] == newLines[i]) continue;
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(newLines[i].toString());
        }
        cursor.endEditBlock();
    }
    m_strHex = strHex;
}

void CRecordViewDlg::OnFieldSelected() {
    const QList<QTreeWidgetItem*> selected = m_treeFields->selectedItems();
    if (selected.isEmpty()) {
        MarkBytes(0, 0);
        return;
    }
    const QTreeWidgetItem* pItem = selected.front();
    const ByteRange range = BytesOfField(pItem->text(kColFirstBit).toUInt(), pItem->text(kColWidth).toUInt());
    MarkBytes(range.nFirst, range.nEnd);
}

void CRecordViewDlg::MarkBytes(uint32_t nFirst, uint32_t nEnd) {
    QList<QTextEdit::ExtraSelection> marks;
    const uint32_t nBytes = static_cast<uint32_t>((m_strHex.size() + 1) / kCharsPerByte);
    nEnd = std::min(nEnd, nBytes);
    if (nFirst < nEnd) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(palette().highlight());
        mark.format.setForeground(palette().highlightedText());
        // Each byte is "XX" and a separator; the mark covers the digits from
        // the first byte to the last, separators between them included.
        mark.cursor = QTextCursor(m_editBytes->document());
        mark.cursor.setPosition(static_cast<int>(nFirst) * kCharsPerByte);
        mark.cursor.setPosition(static_cast<int>(nEnd) * kCharsPerByte - 1, QTextCursor::KeepAnchor);
        marks.append(mark);
        QTextCursor visible(m_editBytes->document());
        visible.setPosition(static_cast<int>(nFirst) * kCharsPerByte);
        m_editBytes->setTextCursor(visible);
        m_editBytes->ensureCursorVisible();
    }
    m_editBytes->setExtraSelections(marks);
}

}  // namespace relicsmith
