#include "magic_attributes_dlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "dialog_units.h"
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

}  // namespace

CMagicAttributesDlg::CMagicAttributesDlg(ItemDocument& document, Prompts& prompts, QWidget* pParent)
    : QDialog(pParent), m_document(document), m_prompts(prompts) {
    setObjectName(QStringLiteral("attributeWindow"));
    setWindowTitle(QString::fromUtf8(kAttributesCaption));
    // Lists put in place from elsewhere (an opened item) show here; the
    // window's own changes update the list box as they happen.
    m_nObserver = m_document.Observe([this](DocumentChange change) {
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
    // A row becomes selected and current in either order; both changes are
    // watched and the handler acts once the row holds both states.
    QItemSelectionModel* pSelection = m_treeProperties->selectionModel();
    connect(pSelection, &QItemSelectionModel::selectionChanged, this, &CMagicAttributesDlg::OnPropertyItemChanged);
    connect(pSelection, &QItemSelectionModel::currentChanged, this, &CMagicAttributesDlg::OnPropertyItemChanged);

    FillCatalogueList();
    ShowAttributeLines();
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
    setFixedSize(units.Size(285, 313));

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
    m_btnAdd = button(QStringLiteral("Hinzuf\u00fcgen"), 230, 195, 50, 15, true);
    m_btnAdd->setDefault(true);
    m_btnRemove = button(QStringLiteral("Entfernen"), 230, 220, 51, 15, true);
    m_lbAttributes = new QListWidget(this);
    units.Place(m_lbAttributes, 5, 120, 270, 60);
    m_lbAttributes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lbAttributes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_btnRemoveAll = button(QStringLiteral("Alles Entfernen"), 230, 245, 51, 15, false);
    m_stParam1 = label(QStringLiteral("Param1"), 5, 185, 120, 10);
    m_stParam2 = label(QStringLiteral("Param2"), 5, 210, 120, 10);
    m_stParam3 = label(QStringLiteral("Param3"), 5, 235, 120, 10);
    m_cbParam1 = combo(5, 195, 70, 70, true);
    m_cbParam2 = combo(5, 220, 70, 70, true);
    m_cbParam3 = combo(5, 245, 70, 70, true);

    // A view over the catalogue itself: a list of millions of rows costs
    // nothing per row.
    m_treeProperties = new QTreeView(this);
    m_pPropertyList = new PropertyListModel(m_treeProperties);
    m_treeProperties->setModel(m_pPropertyList);
    units.Place(m_treeProperties, 5, 5, 270, 110);
    m_treeProperties->setRootIsDecorated(false);
    m_treeProperties->setItemsExpandable(false);
    m_treeProperties->setUniformRowHeights(true);
    m_treeProperties->setSortingEnabled(false);
    m_treeProperties->header()->setSectionsClickable(false);
    m_treeProperties->header()->setSectionsMovable(false);
    m_treeProperties->header()->setStretchLastSection(false);
    m_treeProperties->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeProperties->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_treeProperties->setAllColumnsShowFocus(true);
    m_treeProperties->setColumnWidth(0, kNameColumnWidth);
    m_treeProperties->setColumnWidth(1, kCodeColumnWidth);

    m_stParam4 = label(QStringLiteral("Param4"), 5, 260, 120, 10);
    m_cbParam4 = combo(5, 270, 70, 70, true);
    m_cbSkill = combo(80, 195, 145, 95, false);
    m_cbSkillTab = combo(80, 195, 145, 95, false);
    m_cbTimeOfDay = combo(80, 195, 145, 70, false);
    m_btnClose = button(QStringLiteral("Schliesen"), 230, 270, 52, 15, false);
    m_stLimitNote = label(QString::fromUtf8(kAttributesLimitNote), 75, 296, 149, 9);
    m_stLimitNote->setEnabled(false);

    QWidget* const tabOrder[] = {
        m_btnAdd,   m_btnRemove, m_lbAttributes, m_cbParam1,   m_cbParam2,    m_cbParam3,
        m_treeProperties, m_cbParam4, m_cbSkill,   m_cbSkillTab, m_cbTimeOfDay,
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
        {m_treeProperties, "treeProperties"}, {m_cbSkill, "cbSkill"},     {m_cbSkillTab, "cbSkillTab"},
        {m_cbTimeOfDay, "cbTimeOfDay"}, {m_btnClose, "btnClose"},         {m_stLimitNote, "stLimitNote"},
    };
    for (const auto& [pWidget, szName] : names) pWidget->setObjectName(QLatin1String(szName));

    // The lists' fixed entries, in stored order: an entry's index is what an
    // attribute encodes.
    m_cbSkill->addItems(LoadSkillList(QStringLiteral("skills.txt")));
    m_cbSkillTab->addItems(LoadSkillList(QStringLiteral("skill_tabs.txt")));
    m_cbTimeOfDay->addItems(LoadSkillList(QStringLiteral("times_of_day.txt")));
    for (QComboBox* pList : {m_cbSkill, m_cbSkillTab, m_cbTimeOfDay}) pList->setCurrentIndex(-1);
}

void CMagicAttributesDlg::Create(QWidget* pOwner, const std::filesystem::path& propertiesPath) {
    // Owned by the main form: it stays above it and goes with it, but it is
    // a window of its own that never blocks the form. It has no close box;
    // "Schliesen" hides it.
    setParent(pOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(false);
    hide();
    OnInitDialog(propertiesPath);
}

void CMagicAttributesDlg::OnInitDialog(const std::filesystem::path& propertiesPath) {
    m_nSelectedFocusedRow = -1;
    m_catalogue = PropertyCatalogue::Open(propertiesPath);
    if (const auto& error = m_catalogue.Error()) {
        m_prompts.ShowMessage(parentWidget(), FromFormBytes(*error));
    }
    if (!m_catalogue.Notes().Empty()) {
        m_prompts.ShowMessage(parentWidget(), FromFormBytes(JoinedLines(m_catalogue.Notes().Lines("Properties.txt"))));
    }
    if (m_bControlsBuilt) FillCatalogueList();
}

void CMagicAttributesDlg::FillCatalogueList() {
    m_pPropertyList->SetCatalogue(nullptr);
    m_nSelectedFocusedRow = -1;
    if (!m_catalogue.IsOpen()) return;

    m_pPropertyList->SetCatalogue(&m_catalogue);

    for (QComboBox* pList : {m_cbSkill, m_cbSkillTab, m_cbTimeOfDay}) {
        pList->setCurrentIndex(pList->count() > 0 ? 0 : -1);
    }
}

std::optional<int> CMagicAttributesDlg::SelectedPropertyRow() const {
    const QModelIndexList selected = m_treeProperties->selectionModel()->selectedRows();
    if (selected.isEmpty()) return std::nullopt;
    return selected.front().row();
}

void CMagicAttributesDlg::ShowOnlyList(QComboBox* pList) {
    for (QComboBox* pEach : {m_cbSkill, m_cbSkillTab, m_cbTimeOfDay}) pEach->setVisible(pEach == pList);
}

void CMagicAttributesDlg::OnAddAttribute() {
    if (!m_bControlsBuilt) return;  // nothing can be selected before the window is built
    const std::optional<int> row = SelectedPropertyRow();
    if (!row || *row < 0 || *row >= m_catalogue.Count()) return;
    const std::optional<PropertyDef> def = m_catalogue.ReadPropertyRow(*row);
    if (!def) return;

    const auto inputs = ParamInputs();
    AttributeInputs values;
    for (size_t j = 0; j < inputs.size(); ++j) values.strParams[j] = ToFormBytes(inputs[j]->currentText());
    values.skill = SelectionOf(m_cbSkill);
    values.skillTab = SelectionOf(m_cbSkillTab);
    values.timeOfDay = SelectionOf(m_cbTimeOfDay);

    AttributeEncoding encoding = EncodeAttribute(*def, values, *m_pAllocator);
    if (!encoding.Ok()) {
        m_prompts.ShowMessage(this, FromFormBytes(encoding.strError));
        return;
    }
    // The inputs show what was encoded.
    for (size_t j = 0; j < inputs.size(); ++j) {
        if (encoding.inputTexts[j]) inputs[j]->setEditText(FromFormBytes(*encoding.inputTexts[j]));
    }
    const QString strLine = FromFormBytes(encoding.strLine);
    m_bChangingDocument = true;
    const bool bAdded = m_document.AddAttribute(std::move(encoding.pNode), std::move(encoding.strLine));
    m_bChangingDocument = false;
    if (bAdded) m_lbAttributes->addItem(strLine);
}

void CMagicAttributesDlg::OnRemoveAttribute() {
    if (!m_bControlsBuilt) return;  // nothing can be selected before the window is built
    const QList<QListWidgetItem*> selected = m_lbAttributes->selectedItems();
    if (selected.isEmpty()) return;
    const int nLine = m_lbAttributes->row(selected.front());
    if (nLine < 0) return;
    m_bChangingDocument = true;
    const AttributeRemoval removal = m_document.RemoveAttributeAt(static_cast<size_t>(nLine));
    m_bChangingDocument = false;
    if (!removal.strError.empty()) {
        m_prompts.ShowMessage(this, FromFormBytes(removal.strError));
        return;
    }
    std::unique_ptr<QListWidgetItem> pRemoved(m_lbAttributes->takeItem(nLine));
    if (removal.nSelect) {
        m_lbAttributes->setCurrentRow(static_cast<int>(*removal.nSelect));
    } else {
        m_lbAttributes->clearSelection();
    }
}

void CMagicAttributesDlg::OnRemoveAllAttributes() {
    m_bChangingDocument = true;
    m_document.RemoveAllAttributes();
    m_bChangingDocument = false;
    if (m_lbAttributes) m_lbAttributes->clear();
}

void CMagicAttributesDlg::OnCloseButton() { hide(); }

void CMagicAttributesDlg::OnPropertyItemChanged() {
    if (!m_bControlsBuilt) return;  // nothing can be selected before the window is built
    int nRow = -1;
    if (const QModelIndex current = m_treeProperties->currentIndex();
        current.isValid() && m_treeProperties->selectionModel()->isRowSelected(current.row(), {})) {
        nRow = current.row();
    }
    if (nRow == m_nSelectedFocusedRow) return;
    m_nSelectedFocusedRow = nRow;
    if (nRow < 0) return;

    const std::optional<int> row = SelectedPropertyRow();
    if (!row || *row < 0 || *row >= m_catalogue.Count()) return;
    const std::optional<PropertyDef> def = m_catalogue.ReadPropertyRow(*row);
    if (!def) return;

    const auto inputs = ParamInputs();
    const auto labels = ParamLabels();
    const size_t nParams = std::min<size_t>(def->nParams, inputs.size());
    for (size_t j = 0; j < nParams; ++j) {
        const PropertyParam& param = def->params[j];
        labels[j]->setText(FromFormBytes(param.szLabel));
        QComboBox* pList = nullptr;
        switch (param.nKind) {
            case kKindSkill: pList = m_cbSkill; break;
            case kKindSkillTab: pList = m_cbSkillTab; break;
            case kKindTimeOfDay: pList = m_cbTimeOfDay; break;
            default: break;
        }
        if (pList) {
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
}

}  // namespace relicsmith
