#include "magic_attributes_dlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <algorithm>
#include <memory>

#include "dialog_units.h"
#include "document/record_budget.h"
#include "form_controls.h"
#include "form_text.h"
#include "name_tables.h"
#include "prompts.h"

namespace relicsmith {

namespace {

constexpr int kNameColumnWidth = 280;
constexpr int kCodeColumnWidth = 100;

ListSelection SelectionOf(const QComboBox* pList) {
    ListSelection selection;
    selection.nIndex = pList->currentIndex();
    if (selection.nIndex >= 0) selection.strText = ToFormBytes(pList->currentText());
    return selection;
}

void EmptyInput(QComboBox* pInput) {
    pInput->clear();
    pInput->setEditText(QString());
}

/// Lines a warning names before it says how many more there are.
constexpr size_t kNamedLeftOut = 4;

const QString kWarningStyle = QStringLiteral("color: #b00000;");

/// What an add makes of a text that is not stored as typed, in a few words
/// for the place beside the input.
QString ShortNote(const TypedInputCheck& check) {
    switch (check.state) {
    case TypedInputState::Below: return QStringLiteral("unter %1: wird %2").arg(check.range.nLow).arg(check.nStored);
    case TypedInputState::Above: return QStringLiteral("\u00fcber %1: wird %2").arg(check.range.nHigh).arg(check.nStored);
    case TypedInputState::NotANumber: return QStringLiteral("keine Zahl: wird %1").arg(check.nStored);
    case TypedInputState::Trailing: return QStringLiteral("nur %1 gilt: wird %2").arg(check.nRead).arg(check.nStored);
    case TypedInputState::Empty:
        return QStringLiteral("%1 bis %2, leer: %3").arg(check.range.nLow).arg(check.range.nHigh).arg(check.nStored);
    case TypedInputState::Fits: break;
    }
    return QStringLiteral("%1 bis %2").arg(check.range.nLow).arg(check.range.nHigh);
}

}  // namespace

CMagicAttributesDlg::CMagicAttributesDlg(ItemDocument& document, Prompts& prompts, QWidget* pParent)
    : QDialog(pParent), m_document(document), m_prompts(prompts) {
    setObjectName(QStringLiteral("attributeWindow"));
    setWindowTitle(QString::fromUtf8(kAttributesCaption));
    // Lists put in place from elsewhere (an opened item) show here; the
    // window's own changes update the list box as they happen.
    m_nObserver = m_document.Observe([this](DocumentChange change) {
        // The type, the quality and the names take bits too.
        if (change != DocumentChange::FileName) ShowBudget();
        if (m_bChangingDocument) return;
        if (change == DocumentChange::Attributes || change == DocumentChange::Everything) ShowAttributeLines();
    });
}

void CMagicAttributesDlg::ShowAttributeLines() {
    if (!m_bControlsBuilt) return;  // built with the lines when first shown
    m_lbAttributes->clear();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(m_document.Attributes().Size()));
    for (const std::string& strLine : m_document.Attributes().Lines()) lines.append(FromFormBytes(strLine));
    m_lbAttributes->addItems(lines);
}

void CMagicAttributesDlg::EnsureControls() {
    if (m_bControlsBuilt) return;
    m_bControlsBuilt = true;
    CreateControls();

    // Notifications (the catalogue file is closed with its member).
    connect(m_btnAdd, &QPushButton::clicked, this, &CMagicAttributesDlg::OnAddAttribute);
    connect(m_btnRemove, &QPushButton::clicked, this, &CMagicAttributesDlg::OnRemoveAttribute);
    connect(m_btnRemoveAll, &QPushButton::clicked, this, &CMagicAttributesDlg::OnRemoveAllAttributes);
    connect(m_btnClose, &QPushButton::clicked, this, &CMagicAttributesDlg::OnCloseButton);
    connect(m_btnReplace, &QPushButton::clicked, this, &CMagicAttributesDlg::OnReplaceAttribute);
    connect(m_btnMoveUp, &QPushButton::clicked, this, &CMagicAttributesDlg::OnMoveAttributeUp);
    connect(m_btnMoveDown, &QPushButton::clicked, this, &CMagicAttributesDlg::OnMoveAttributeDown);
    auto* pUp = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), this);
    auto* pDown = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this);
    connect(pUp, &QShortcut::activated, this, &CMagicAttributesDlg::OnMoveAttributeUp);
    connect(pDown, &QShortcut::activated, this, &CMagicAttributesDlg::OnMoveAttributeDown);
    // A line chosen by the user loads into the inputs; the window's own
    // selection changes (after a removal or a move) leave them alone.
    connect(m_lbAttributes, &QListWidget::itemSelectionChanged, this, [this] {
        const bool bSelected = SelectedLine().has_value();
        for (QPushButton* pButton : {m_btnReplace, m_btnMoveUp, m_btnMoveDown}) pButton->setEnabled(bSelected);
        if (!m_bChangingDocument) OnAttributeLineSelected();
    });
    const auto inputs = ParamInputs();
    for (size_t j = 0; j < inputs.size(); ++j) {
        connect(inputs[j], &QComboBox::editTextChanged, this, [this, j] { ShowRangeNote(j); });
    }
    // A row becomes selected and current in either order; both changes are
    // watched and the handler acts once the row holds both states.
    QItemSelectionModel* pSelection = m_lvProperties->selectionModel();
    connect(pSelection, &QItemSelectionModel::selectionChanged, this, &CMagicAttributesDlg::OnPropertyItemChanged);
    connect(pSelection, &QItemSelectionModel::currentChanged, this, &CMagicAttributesDlg::OnPropertyItemChanged);

    FillCatalogueList();
    ShowAttributeLines();
    for (QPushButton* pButton : {m_btnReplace, m_btnMoveUp, m_btnMoveDown}) pButton->setEnabled(false);
    ShowBudget();
}

void CMagicAttributesDlg::setVisible(bool bVisible) {
    // Built before the first showing, so the children show with the window.
    if (bVisible) EnsureControls();
    QDialog::setVisible(bVisible);
}

CMagicAttributesDlg::~CMagicAttributesDlg() { m_document.Unobserve(m_nObserver); }

void CMagicAttributesDlg::CreateControls() {
    setFont(DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.Size(285, 345));

    auto button = [&](const QString& strText, int nX, int nY, int nWidth, int nHeight, bool bTabStop) {
        auto* pButton = new QPushButton(strText, this);
        units.Place(pButton, nX, nY, nWidth, nHeight);
        if (!bTabStop) pButton->setFocusPolicy(Qt::ClickFocus);
        return pButton;
    };
    auto label = [&](const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pLabel = new QLabel(strText, this);
        units.Place(pLabel, nX, nY, nWidth, nHeight);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return pLabel;
    };
    auto combo = [&](int nX, int nY, int nWidth, int nHeight, bool bEditable) {
        QComboBox* pCombo = MakeComboBox(this, units, nX, nY, nWidth, nHeight);
        if (bEditable) {
            pCombo->setEditable(true);
            // Enter adds the attribute; it must not also add the typed text
            // to the input's own list.
            pCombo->setInsertPolicy(QComboBox::NoInsert);
            pCombo->setEnabled(false);
        } else {
            pCombo->hide();
        }
        return pCombo;
    };

    // Creation order is the tab order.
    m_btnAdd = button(QStringLiteral("Hinzuf\u00fcgen"), 230, 185, 50, 15, true);
    m_btnAdd->setDefault(true);
    m_btnReplace = button(QStringLiteral("\u00c4ndern"), 230, 203, 50, 15, true);
    m_btnRemove = button(QStringLiteral("Entfernen"), 230, 221, 51, 15, true);
    m_lbAttributes = new QListWidget(this);
    units.Place(m_lbAttributes, 5, 120, 220, 60);
    m_lbAttributes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lbAttributes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_btnMoveUp = button(QStringLiteral("Nach oben"), 230, 120, 50, 15, true);
    m_btnMoveUp->setToolTip(QStringLiteral("Strg+Pfeil nach oben"));
    m_btnMoveDown = button(QStringLiteral("Nach unten"), 230, 138, 50, 15, true);
    m_btnMoveDown->setToolTip(QStringLiteral("Strg+Pfeil nach unten"));
    m_btnRemoveAll = button(QStringLiteral("Alles Entfernen"), 227, 239, 56, 15, false);
    m_stParam1 = label(QStringLiteral("Param1"), 5, 185, 120, 10);
    m_stParam2 = label(QStringLiteral("Param2"), 5, 210, 120, 10);
    m_stParam3 = label(QStringLiteral("Param3"), 5, 235, 120, 10);
    m_cbParam1 = combo(5, 195, 70, 70, true);
    m_cbParam2 = combo(5, 220, 70, 70, true);
    m_cbParam3 = combo(5, 245, 70, 70, true);

    // A view over the catalogue itself: a list of millions of rows costs
    // nothing per row but the table's fixed row heights (a tree view would
    // lay out every row, ten times that).
    m_lvProperties = new QTableView(this);
    m_pPropertyList = new PropertyListModel(m_lvProperties);
    m_lvProperties->setModel(m_pPropertyList);
    units.Place(m_lvProperties, 5, 5, 270, 110);
    m_lvProperties->setShowGrid(false);
    m_lvProperties->setWordWrap(false);
    m_lvProperties->setSortingEnabled(false);
    m_lvProperties->setCornerButtonEnabled(false);
    // Tab leaves the list for the next control, as in any list.
    m_lvProperties->setTabKeyNavigation(false);
    QHeaderView* pRows = m_lvProperties->verticalHeader();
    pRows->hide();
    pRows->setSectionResizeMode(QHeaderView::Fixed);
    pRows->setDefaultSectionSize(m_lvProperties->fontMetrics().height() + 4);
    QHeaderView* pColumns = m_lvProperties->horizontalHeader();
    pColumns->setSectionsClickable(false);
    pColumns->setSectionsMovable(false);
    pColumns->setHighlightSections(false);
    // The code column takes what the name column leaves: no blank strip
    // beside the rows.
    pColumns->setStretchLastSection(true);
    pColumns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lvProperties->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvProperties->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvProperties->setColumnWidth(0, kNameColumnWidth);
    m_lvProperties->setColumnWidth(1, kCodeColumnWidth);

    m_stParam4 = label(QStringLiteral("Param4"), 5, 260, 120, 10);
    m_cbParam4 = combo(5, 270, 70, 70, true);
    m_cbSkill = combo(80, 195, 145, 95, false);
    m_cbSkillTab = combo(80, 195, 145, 95, false);
    m_cbTimeOfDay = combo(80, 195, 145, 70, false);
    m_btnClose = button(QStringLiteral("Schliesen"), 230, 270, 52, 15, false);
    // Beside each input: its range, or what an add will store instead of
    // the text typed.
    for (size_t j = 0; j < m_stRanges.size(); ++j) {
        m_stRanges[j] = label(QString(), 80, 196 + 25 * static_cast<int>(j), 145, 10);
        m_stRanges[j]->setObjectName(QStringLiteral("stRange%1").arg(j + 1));
    }
    // How much of the record the item takes; the attributes a save would
    // leave out are named here.
    m_barBudget = new QProgressBar(this);
    units.Place(m_barBudget, 5, 292, 275, 7);
    m_barBudget->setRange(0, static_cast<int>(kRecordBits));
    m_barBudget->setTextVisible(false);
    m_stBudget = label(QString(), 5, 301, 275, 40);
    m_stBudget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stBudget->setWordWrap(true);

    QWidget* const tabOrder[] = {
        m_btnAdd,   m_btnReplace, m_btnRemove, m_lbAttributes, m_btnMoveUp, m_btnMoveDown, m_cbParam1, m_cbParam2,
        m_cbParam3, m_lvProperties, m_cbParam4, m_cbSkill,   m_cbSkillTab, m_cbTimeOfDay,
    };
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    // Each control is named for the tests and tools that look it up.
    const std::pair<QWidget*, const char*> names[] = {
        {m_btnAdd, "btnAdd"},           {m_btnRemove, "btnRemove"},       {m_lbAttributes, "lbAttributes"},
        {m_btnRemoveAll, "btnRemoveAll"}, {m_stParam1, "stParam1"},       {m_stParam2, "stParam2"},
        {m_stParam3, "stParam3"},       {m_stParam4, "stParam4"},         {m_cbParam1, "cbParam1"},
        {m_cbParam2, "cbParam2"},       {m_cbParam3, "cbParam3"},         {m_cbParam4, "cbParam4"},
        {m_lvProperties, "lvProperties"}, {m_cbSkill, "cbSkill"},     {m_cbSkillTab, "cbSkillTab"},
        {m_cbTimeOfDay, "cbTimeOfDay"}, {m_btnClose, "btnClose"},         {m_btnReplace, "btnReplace"},
        {m_btnMoveUp, "btnMoveUp"},     {m_btnMoveDown, "btnMoveDown"},   {m_barBudget, "barBudget"},
        {m_stBudget, "stBudget"},
    };
    for (const auto& [pWidget, szName] : names) pWidget->setObjectName(QLatin1String(szName));

    // The lists' fixed entries, in stored order: an entry's index is what an
    // attribute encodes.
    for (const AttributeListKind& kind : kAttributeListKinds) {
        QComboBox* pList = ListCombo(kind.list);
        pList->addItems(LoadSkillList(QString::fromLatin1(SkillListFileName(kind.list))));
        pList->setCurrentIndex(-1);
    }
}

void CMagicAttributesDlg::Create(QWidget* pOwner, const std::filesystem::path& propertiesPath) {
    m_ownCatalogue = PropertyCatalogue::Open(propertiesPath);
    Create(pOwner, m_ownCatalogue);
}

void CMagicAttributesDlg::Create(QWidget* pOwner, const PropertyCatalogue& catalogue) {
    // Owned by the main form: it stays above it and goes with it, but it is
    // a window of its own that never blocks the form. It has no close box;
    // "Schliesen" hides it.
    setParent(pOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(false);
    hide();
    OnInitDialog(catalogue);
}

void CMagicAttributesDlg::OnInitDialog(const PropertyCatalogue& catalogue) {
    m_nSelectedFocusedRow = -1;
    m_pCatalogue = &catalogue;
    m_index = AttributeIndex(catalogue.Index());
    if (const auto& error = catalogue.Error()) {
        m_prompts.ShowMessage(parentWidget(), FromFormBytes(*error));
    }
    if (!catalogue.Notes().Empty()) {
        m_prompts.ShowMessage(parentWidget(), FromFormBytes(JoinedLines(catalogue.Notes().Lines("Properties.txt"))));
    }
    if (m_bControlsBuilt) FillCatalogueList();
}

void CMagicAttributesDlg::FillCatalogueList() {
    m_pPropertyList->SetCatalogue(nullptr);
    m_nSelectedFocusedRow = -1;
    if (!m_pCatalogue->IsOpen()) return;

    m_pPropertyList->SetCatalogue(m_pCatalogue);

    for (const AttributeListKind& kind : kAttributeListKinds) {
        QComboBox* pList = ListCombo(kind.list);
        pList->setCurrentIndex(pList->count() > 0 ? 0 : -1);
    }
}

std::optional<int> CMagicAttributesDlg::SelectedPropertyRow() const {
    const QModelIndexList selected = m_lvProperties->selectionModel()->selectedRows();
    if (selected.isEmpty()) return std::nullopt;
    return selected.front().row();
}

void CMagicAttributesDlg::ShowOnlyList(QComboBox* pList) {
    for (const AttributeListKind& kind : kAttributeListKinds) ListCombo(kind.list)->setVisible(ListCombo(kind.list) == pList);
}

QComboBox* CMagicAttributesDlg::ListCombo(SkillList list) const {
    switch (list) {
    case SkillList::Skills: return m_cbSkill;
    case SkillList::SkillTabs: return m_cbSkillTab;
    case SkillList::TimesOfDay: return m_cbTimeOfDay;
    }
    return nullptr;
}

std::optional<AttributeEncoding> CMagicAttributesDlg::EncodeSelectedRow() {
    if (!m_bControlsBuilt) return std::nullopt;  // nothing can be selected before the window is built
    const std::optional<int> row = SelectedPropertyRow();
    if (!row || *row < 0 || *row >= m_pCatalogue->Count()) return std::nullopt;
    const std::optional<PropertyDef> def = m_pCatalogue->ReadPropertyRow(*row);
    if (!def) return std::nullopt;

    const auto inputs = ParamInputs();
    AttributeInputs values;
    for (size_t j = 0; j < inputs.size(); ++j) values.strParams[j] = ToFormBytes(inputs[j]->currentText());
    for (const AttributeListKind& kind : kAttributeListKinds) values.*kind.pSelection = SelectionOf(ListCombo(kind.list));

    // What each typed text becomes, said beside it once the inputs show the
    // stored values.
    std::array<std::optional<TypedInputCheck>, 4> checks;
    for (size_t j = 0; j < inputs.size(); ++j) {
        if (m_typedParams[j]) checks[j] = CheckTypedInput(*m_typedParams[j], values.strParams[j]);
    }
    AttributeEncoding encoding = EncodeAttribute(*def, values, *m_pAllocator);
    if (!encoding.Ok()) {
        m_prompts.ShowMessage(this, FromFormBytes(encoding.strError));
        return std::nullopt;
    }
    // The inputs show what was encoded.
    for (size_t j = 0; j < inputs.size(); ++j) {
        if (encoding.inputTexts[j]) inputs[j]->setEditText(FromFormBytes(*encoding.inputTexts[j]));
    }
    ShowStoredNotes(checks);
    return encoding;
}

void CMagicAttributesDlg::OnAddAttribute() {
    std::optional<AttributeEncoding> encoding = EncodeSelectedRow();
    if (!encoding) return;
    const QString strLine = FromFormBytes(encoding->strLine);
    m_bChangingDocument = true;
    const bool bAdded = m_document.AddAttribute(std::move(encoding->pNode), std::move(encoding->strLine));
    m_bChangingDocument = false;
    if (bAdded) m_lbAttributes->addItem(strLine);
}

void CMagicAttributesDlg::OnReplaceAttribute() {
    const std::optional<size_t> line = SelectedLine();
    if (!line) return;
    std::optional<AttributeEncoding> encoding = EncodeSelectedRow();
    if (!encoding) return;
    const QString strLine = FromFormBytes(encoding->strLine);
    m_bChangingDocument = true;
    const bool bReplaced =
        m_document.ReplaceAttributeAt(*line, std::move(encoding->pNode), std::move(encoding->strLine));
    if (bReplaced) m_lbAttributes->item(static_cast<int>(*line))->setText(strLine);
    m_bChangingDocument = false;
}

std::optional<size_t> CMagicAttributesDlg::SelectedLine() const {
    if (!m_bControlsBuilt) return std::nullopt;
    const QList<QListWidgetItem*> selected = m_lbAttributes->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const int nLine = m_lbAttributes->row(selected.front());
    if (nLine < 0) return std::nullopt;
    return static_cast<size_t>(nLine);
}

void CMagicAttributesDlg::OnMoveAttributeUp() { MoveSelectedLine(-1); }
void CMagicAttributesDlg::OnMoveAttributeDown() { MoveSelectedLine(+1); }

void CMagicAttributesDlg::MoveSelectedLine(int nDelta) {
    const std::optional<size_t> line = SelectedLine();
    if (!line) return;
    const auto nTarget = static_cast<int>(*line) + nDelta;
    if (nTarget < 0 || nTarget >= m_lbAttributes->count()) return;
    m_bChangingDocument = true;
    if (m_document.MoveAttribute(*line, static_cast<size_t>(nTarget))) {
        QListWidgetItem* pItem = m_lbAttributes->takeItem(static_cast<int>(*line));
        m_lbAttributes->insertItem(nTarget, pItem);
        m_lbAttributes->setCurrentRow(nTarget);
    }
    m_bChangingDocument = false;
}

void CMagicAttributesDlg::OnAttributeLineSelected() {
    const std::optional<size_t> line = SelectedLine();
    if (!line) return;
    const std::optional<DescribedAttribute> described = m_document.DescribeAttributeAt(*line, m_index);
    if (!described || !described->nRow || !described->def) return;
    const QModelIndex row = m_pPropertyList->index(*described->nRow, 0);
    if (!row.isValid()) return;
    // Selecting the row prepares its inputs; then they take the line's values.
    m_lvProperties->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_lvProperties->scrollTo(row);
    const auto inputs = ParamInputs();
    const PropertyDef& def = *described->def;
    for (size_t j = 0; j < std::min<size_t>(def.nParams, inputs.size()); ++j) {
        if (const AttributeListKind* pKind = AttributeListKindOf(def.params[j].nKind)) {
            ListCombo(pKind->list)->setCurrentIndex((described->inputs.*pKind->pSelection).nIndex);
        } else {
            inputs[j]->setEditText(FromFormBytes(described->inputs.strParams[j]));
        }
    }
}

void CMagicAttributesDlg::ShowRangeNote(size_t nParam) {
    QLabel* pNote = m_stRanges[nParam];
    const std::optional<PropertyParam>& param = m_typedParams[nParam];
    // The first list kind's drop-down list lies where the note would be.
    pNote->setVisible(param.has_value());
    if (!param) {
        pNote->clear();
        pNote->setToolTip(QString());
        return;
    }
    const TypedInputCheck check = CheckTypedInput(*param, ToFormBytes(ParamInputs()[nParam]->currentText()));
    pNote->setText(ShortNote(check));
    pNote->setStyleSheet(check.Changes() ? kWarningStyle : QString());
    pNote->setToolTip(QStringLiteral("Bereich %1 bis %2; ein Wert au\u00dferhalb wird auf den Bereich gesetzt")
                          .arg(check.range.nLow)
                          .arg(check.range.nHigh));
}

void CMagicAttributesDlg::ShowStoredNotes(const std::array<std::optional<TypedInputCheck>, 4>& checks) {
    for (size_t j = 0; j < checks.size(); ++j) {
        if (!checks[j] || !checks[j]->Changes()) continue;
        m_stRanges[j]->setText(QStringLiteral("als %1 gespeichert").arg(checks[j]->nStored));
        m_stRanges[j]->setStyleSheet(kWarningStyle);
    }
}

void CMagicAttributesDlg::ShowBudget() {
    if (!m_bControlsBuilt) return;
    const RecordBudget budget = RecordBudgetOf(m_document);
    if (budget.refusal) {
        m_barBudget->setValue(0);
        m_stBudget->setText(FromFormBytes(*budget.refusal));
        m_stBudget->setStyleSheet(QString());
        return;
    }
    m_barBudget->setValue(static_cast<int>(std::min<uint32_t>(budget.nBitsUsed, kRecordBits)));
    const QString strText = RecordBudgetText(budget.nBitsUsed, budget.leftOut.size());
    if (budget.leftOut.empty()) {
        m_stBudget->setText(strText);
        m_stBudget->setStyleSheet(QString());
        return;
    }
    const auto& lines = m_document.Attributes().Lines();
    QStringList named;
    for (size_t i = 0; i < std::min(kNamedLeftOut, budget.leftOut.size()); ++i) {
        named.append(QStringLiteral("\u201e%1\u201c").arg(FromFormBytes(lines[budget.leftOut[i]])));
    }
    QString strNamed = named.join(QStringLiteral(", "));
    if (budget.leftOut.size() > kNamedLeftOut) {
        strNamed += QStringLiteral(" und %1 weitere").arg(budget.leftOut.size() - kNamedLeftOut);
    }
    m_stBudget->setText(strText + QStringLiteral(": ") + strNamed);
    m_stBudget->setStyleSheet(kWarningStyle);
}

void CMagicAttributesDlg::OnRemoveAttribute() {
    if (!m_bControlsBuilt) return;  // nothing can be selected before the window is built
    const QList<QListWidgetItem*> selected = m_lbAttributes->selectedItems();
    if (selected.isEmpty()) return;
    const int nLine = m_lbAttributes->row(selected.front());
    if (nLine < 0) return;
    m_bChangingDocument = true;
    const AttributeRemoval removal = m_document.RemoveAttributeAt(static_cast<size_t>(nLine));
    if (!removal.strError.empty()) {
        m_bChangingDocument = false;
        m_prompts.ShowMessage(this, FromFormBytes(removal.strError));
        return;
    }
    std::unique_ptr<QListWidgetItem> pRemoved(m_lbAttributes->takeItem(nLine));
    if (removal.nSelect) {
        m_lbAttributes->setCurrentRow(static_cast<int>(*removal.nSelect));
    } else {
        m_lbAttributes->clearSelection();
    }
    m_bChangingDocument = false;
}

void CMagicAttributesDlg::OnRemoveAllAttributes() {
    m_bChangingDocument = true;
    m_document.RemoveAllAttributes();
    if (m_lbAttributes) m_lbAttributes->clear();
    m_bChangingDocument = false;
}

void CMagicAttributesDlg::OnCloseButton() { hide(); }

void CMagicAttributesDlg::OnPropertyItemChanged() {
    if (!m_bControlsBuilt) return;  // nothing can be selected before the window is built
    int nRow = -1;
    if (const QModelIndex current = m_lvProperties->currentIndex();
        current.isValid() && m_lvProperties->selectionModel()->isRowSelected(current.row(), {})) {
        nRow = current.row();
    }
    if (nRow == m_nSelectedFocusedRow) return;
    m_nSelectedFocusedRow = nRow;
    if (nRow < 0) return;

    const std::optional<int> row = SelectedPropertyRow();
    if (!row || *row < 0 || *row >= m_pCatalogue->Count()) return;
    const std::optional<PropertyDef> def = m_pCatalogue->ReadPropertyRow(*row);
    if (!def) return;

    const auto inputs = ParamInputs();
    const auto labels = ParamLabels();
    const size_t nParams = std::min<size_t>(def->nParams, inputs.size());
    m_typedParams = {};
    for (size_t j = 0; j < nParams; ++j) {
        const PropertyParam& param = def->params[j];
        labels[j]->setText(FromFormBytes(param.szLabel));
        if (const AttributeListKind* pKind = AttributeListKindOf(param.nKind)) {
            QComboBox* pList = ListCombo(pKind->list);
            // A list parameter is not typed: its input is switched off. Only
            // the first parameter's list has a place in the window; a later
            // one reads the list as it stands, so its input is also emptied
            // rather than left showing a number nobody reads.
            inputs[j]->setEnabled(false);
            if (j == 0) {
                ShowOnlyList(pList);
            } else {
                EmptyInput(inputs[j]);
            }
            continue;
        }
        // Every other kind is typed; offer the two ends of its range.
        const TypedRange range = TypedRangeOf(param.nMin, param.nBits);
        m_typedParams[j] = param;
        inputs[j]->setEnabled(true);
        EmptyInput(inputs[j]);
        inputs[j]->addItem(FormatFormInteger(range.nLow));
        inputs[j]->addItem(FormatFormInteger(range.nHigh));
        inputs[j]->setCurrentIndex(-1);
        inputs[j]->setEditText(QString());
        if (j == 0) ShowOnlyList(nullptr);
    }
    // Unused positions show "Param0" to "Param3", one less than the labels
    // the window opens with: the window has always numbered them this way,
    // and users know its captions by it.
    for (size_t k = nParams; k < inputs.size(); ++k) {
        labels[k]->setText(QStringLiteral("Param%1").arg(k));
        EmptyInput(inputs[k]);
        inputs[k]->setEnabled(false);
    }
    for (size_t j = 0; j < inputs.size(); ++j) ShowRangeNote(j);
}

}  // namespace relicsmith
