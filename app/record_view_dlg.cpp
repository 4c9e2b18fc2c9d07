#include "record_view_dlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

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

void SetText(QTreeWidgetItem* pItem, int nColumn, const QString& strText) {
    if (pItem->text(nColumn) != strText) pItem->setText(nColumn, strText);
}

void SetTextAndTip(QTreeWidgetItem* pItem, int nColumn, const QString& strText) {
    if (pItem->text(nColumn) == strText) return;
    pItem->setText(nColumn, strText);
    pItem->setToolTip(nColumn, strText);
}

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
    m_nObserver = m_document.Observe([this](DocumentChange) {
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
    // Each column as wide as its texts; the meaning takes the rest.
    QHeaderView* pHeader = m_treeFields->header();
    pHeader->setStretchLastSection(false);
    for (const int nColumn : {kColFirstBit, kColWidth}) {
        pHeader->setSectionResizeMode(nColumn, QHeaderView::ResizeToContents);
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
    // Asked through the view's public face: the tree keeps its own override
    // protected.
    const auto* pView = static_cast<const QAbstractItemView*>(m_treeFields);
    const auto needed = [&](int nColumn) {
        return std::max(pView->sizeHintForColumn(nColumn), pHeader->sectionSizeHint(nColumn));
    };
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
        const int nFieldFloor = pHeader->sectionSizeHint(kColField);
        const int nValueFloor = pHeader->sectionSizeHint(kColValue);
        const int nGiven = (nField - nFieldFloor) + (nValue - nValueFloor);
        if (nGiven > 0) {
            const int nCut = std::min(nExcess, nGiven);
            const int nFieldCut = nCut * (nField - nFieldFloor) / nGiven;
            nField -= nFieldCut;
            nValue -= nCut - nFieldCut;
        }
    }
    m_treeFields->setColumnWidth(kColField, nField);
    m_treeFields->setColumnWidth(kColValue, nValue);
    m_treeFields->setColumnWidth(kColMeaning, std::max(nRoom - nField - nValue, nExcess > 0 ? nMeaningShare : nMeaning));
    m_bFittingColumns = false;
}

void CRecordViewDlg::ShowContentOnly() {
    const bool bContentOnly = m_chkContentOnly->isChecked();
    for (int i = 0; i < m_treeFields->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pItem = m_treeFields->topLevelItem(i);
        const bool bHide = bContentOnly && pItem->data(kColField, kFrameRole).toBool();
        if (pItem->isHidden() != bHide) pItem->setHidden(bHide);
    }
}

void CRecordViewDlg::showEvent(QShowEvent* pEvent) {
    if (m_bStale) Refresh();
    QDialog::showEvent(pEvent);
}

void CRecordViewDlg::Refresh() {
    m_bStale = false;
    // The layout an opened record was read with, and the others it fits.
    QString strLayout;
    if (const std::optional<OpenedLayout>& layout = m_document.Layout()) {
        strLayout = QString::fromStdString(layout->Description());
        for (const RecordGates& gates : layout->others) {
            strLayout += QStringLiteral("\nAlso reads as %1.").arg(QString::fromStdString(LayoutText(gates)));
        }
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
        m_stBudget->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    } else {
        m_stBudget->setStyleSheet(QString());
    }
    m_stBudget->setText(RecordBudgetText(preview.nRecordBits, preview.nAttributesLeftOut));
    m_barBudget->setValue(nBits);

    // Rows are kept and only their changed texts set: one edit changes a
    // few fields, and the view should not rebuild eighty rows for them.
    const int nRows = static_cast<int>(preview.rows.size());
    while (m_treeFields->topLevelItemCount() > nRows) {
        delete m_treeFields->takeTopLevelItem(m_treeFields->topLevelItemCount() - 1);
    }
    if (m_treeFields->topLevelItemCount() < nRows) {
        QList<QTreeWidgetItem*> added;
        for (int i = m_treeFields->topLevelItemCount(); i < nRows; ++i) {
            auto* pItem = new QTreeWidgetItem;
            pItem->setTextAlignment(kColFirstBit, Qt::AlignRight | Qt::AlignVCenter);
            pItem->setTextAlignment(kColWidth, Qt::AlignRight | Qt::AlignVCenter);
            added.append(pItem);
        }
        m_treeFields->addTopLevelItems(added);
    }
    for (int i = 0; i < nRows; ++i) {
        const PreviewRow& row = preview.rows[static_cast<size_t>(i)];
        QTreeWidgetItem* pItem = m_treeFields->topLevelItem(i);
        SetText(pItem, kColFirstBit, QString::number(row.nFirstBit));
        SetText(pItem, kColWidth, QString::number(row.nWidth));
        // The texts a narrow list cuts show whole as tooltips.
        SetTextAndTip(pItem, kColField, DisplayText(GermanFieldLabel(row.szName, row.nIndex)));
        SetTextAndTip(pItem, kColValue, DisplayText(row.strValue));
        SetTextAndTip(pItem, kColMeaning, DisplayText(row.strMeaning));
        const bool bFrame = IsFrameField(row.szName, row.nIndex);
        if (pItem->data(kColField, kFrameRole).toBool() != bFrame) pItem->setData(kColField, kFrameRole, bFrame);
    }
    ShowContentOnly();
    FitColumns();

    const QString strHex = HexText(preview.bytes);
    if (strHex != m_strHex) {
        m_strHex = strHex;
        m_editBytes->setPlainText(strHex);
    }
    OnFieldSelected();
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
