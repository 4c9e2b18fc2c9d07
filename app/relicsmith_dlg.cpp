#include "relicsmith_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "add_gems_dlg.h"
#include "catalogue_paths.h"
#include "dialog_units.h"
#include "form_text.h"
#include "prompts.h"
#include "type_tree_widget.h"

namespace relicsmith {

namespace {

constexpr Qt::WindowFlags kMainWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                             Qt::WindowCloseButtonHint;

/// Rows of the closed part of a drop-down list, in dialog units; the rest of
/// a combo's template height is its dropped-down list.
constexpr int kComboClosedHeight = 13;

int32_t Flip(int32_t& nFlag) {
    nFlag = nFlag == 0 ? 1 : 0;
    return nFlag;
}

void ExchangeCheck(bool bSaveAndValidate, QCheckBox* pCheck, int32_t& nValue) {
    if (bSaveAndValidate) {
        nValue = pCheck->isChecked() ? 1 : 0;
    } else {
        pCheck->setChecked(nValue != 0);
    }
}

void ExchangeText(bool bSaveAndValidate, QLineEdit* pEdit, std::string& strValue) {
    if (bSaveAndValidate) {
        strValue = ToFormBytes(pEdit->text());
    } else {
        pEdit->setText(FromFormBytes(strValue));
    }
}

QString Latin(const char* szText) { return QString::fromLatin1(szText); }

/// Widens check boxes and labels whose caption does not fit, as far as the
/// next control to their right allows. The widths were chosen for a smaller
/// check mark and a narrower face; positions stay where the layout puts them.
void WidenCaptionsToFit(QWidget* pClient) {
    const QList<QWidget*> controls = pClient->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const int nGap = 2;
    for (QWidget* pWidget : controls) {
        if (!qobject_cast<QCheckBox*>(pWidget) && !qobject_cast<QLabel*>(pWidget)) continue;
        const QRect rect = pWidget->geometry();
        const int nWanted = pWidget->sizeHint().width();
        if (nWanted <= rect.width()) continue;
        int nLimit = pClient->width() - rect.left();
        for (QWidget* pOther : controls) {
            const QRect other = pOther->geometry();
            const bool bSameRow = other.top() <= rect.bottom() && other.bottom() >= rect.top();
            if (pOther != pWidget && bSameRow && other.left() >= rect.right()) {
                nLimit = std::min(nLimit, other.left() - rect.left() - nGap);
            }
        }
        pWidget->resize(std::max(rect.width(), std::min(nWanted, nLimit)), rect.height());
    }
}

}  // namespace

CRelicsmithDlg::CRelicsmithDlg(Prompts& prompts, const NameTables& names, QWidget* pParent)
    : QDialog(pParent, kMainWindowFlags), m_dlgAttributes(prompts), m_prompts(prompts),
      m_seedSource(&ClockSeed) {
    EnsureAppResources();
    m_hIcon = QIcon(QStringLiteral(":/icons/relicsmith.xpm"));
    CreateControls();

    // Commands and notifications, in the order of the form's handler table.
    connect(m_actFileSave, &QAction::triggered, this, &CRelicsmithDlg::OnFileSave);
    connect(m_actFileSaveAs, &QAction::triggered, this, &CRelicsmithDlg::OnFileSaveAs);
    connect(m_actExit, &QAction::triggered, this, &CRelicsmithDlg::OnExit);
    connect(m_chkSocketed, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckSocketed);
    connect(m_chkAddName, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckAddName);
    connect(m_chkDurability, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckDurability);
    connect(m_chkDefense, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckDefense);
    connect(m_chkRingAmuletJewelCharm, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckRingAmuletJewelCharm);
    connect(m_chkQuality, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckQuality);
    connect(m_chkQuantity, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckQuantity);
    // `activated` comes from the user only, so the selections made at start
    // do not run the quality rule.
    connect(m_cbQuality, &QComboBox::activated, this, &CRelicsmithDlg::OnSelchangeQuality);
    connect(m_treeTypes, &QTreeWidget::itemSelectionChanged, this, &CRelicsmithDlg::OnSelchangedTypeTree);
    connect(m_btnMagicAttributes, &QPushButton::clicked, this, &CRelicsmithDlg::OnMagicAttributes);
    connect(m_actAddGems, &QAction::triggered, this, &CRelicsmithDlg::OnAddGems);

    OnInitDialog(names);
}

CRelicsmithDlg::~CRelicsmithDlg() = default;

void CRelicsmithDlg::CreateControls() {
    setWindowTitle(Latin(kMainCaption));
    setFont(DialogFont());

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);

    m_menuBar = new QMenuBar(this);
    QMenu* pFile = m_menuBar->addMenu(QStringLiteral("&Datei"));
    m_actFileSave = pFile->addAction(QStringLiteral("&Speichen"));
    m_actFileSaveAs = pFile->addAction(QStringLiteral("Speichern &Als..."));
    pFile->addSeparator();
    m_actExit = pFile->addAction(QStringLiteral("E&nde"));
    QMenu* pTools = m_menuBar->addMenu(QStringLiteral("&Werkzeuge"));
    m_actAddGems = pTools->addAction(QStringLiteral("&Gems hinzuf\u00fcgen"));
    pLayout->setMenuBar(m_menuBar);

    auto* pClient = new QWidget(this);
    const DialogUnits units(font());
    pClient->setFixedSize(units.Size(299, 213));
    pLayout->addWidget(pClient);

    // The controls in template order: creation order is the tab order.
    auto edit = [&](int nX, int nY, int nWidth, int nHeight) {
        auto* pEdit = new QLineEdit(pClient);
        units.Place(pEdit, nX, nY, nWidth, nHeight);
        return pEdit;
    };
    auto check = [&](const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pCheck = new QCheckBox(strText, pClient);
        units.Place(pCheck, nX, nY, nWidth, nHeight);
        return pCheck;
    };
    auto combo = [&](int nX, int nY, int nWidth, int nHeight) {
        auto* pCombo = new QComboBox(pClient);
        units.Place(pCombo, nX, nY, nWidth, kComboClosedHeight);
        // The template's height includes the dropped-down list; show as many
        // rows as fit in it.
        const int nRowHeight = std::max(1, pCombo->fontMetrics().height() + 2);
        pCombo->setMaxVisibleItems(std::max(1, units.Y(nHeight - kComboClosedHeight) / nRowHeight));
        return pCombo;
    };
    auto label = [&](const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pLabel = new QLabel(strText, pClient);
        units.Place(pLabel, nX, nY, nWidth, nHeight);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return pLabel;
    };

    m_treeTypes = new TypeTreeWidget(pClient);
    units.Place(m_treeTypes, 5, 5, 170, 142);
    m_editTypeId = edit(215, 5, 25, 12);
    m_editTypeId->setReadOnly(true);
    m_chkStarterItem = check(QStringLiteral("Starter Item"), 180, 20, 65, 10);
    m_chkIdentified = check(QStringLiteral("Identifiziert"), 180, 35, 55, 10);
    m_chkEthereal = check(QStringLiteral("\u00c4therisch"), 180, 50, 45, 10);
    m_chkSocketed = check(QStringLiteral("Gesockelt (0-15)"), 180, 65, 75, 12);
    m_editSockets = edit(260, 65, 25, 12);
    m_editSockets->setEnabled(false);
    m_chkAddGems = check(QStringLiteral("Gems Hinzuf\u00fcgen"), 180, 80, 65, 12);
    m_chkAddGems->setEnabled(false);
    m_editGems = edit(260, 80, 25, 12);
    m_editGems->setEnabled(false);
    m_chkAddName = check(QStringLiteral("Name Hinzuf\u00fcgen"), 180, 95, 105, 12);
    m_editName = edit(180, 110, 105, 12);
    m_editName->setEnabled(false);
    m_chkDurability = check(QStringLiteral("Haltbarkeit"), 2, 180, 55, 12);
    m_editDurability = edit(60, 180, 20, 12);
    m_editDurability->setEnabled(false);
    m_editMaxDurability = edit(90, 180, 20, 12);
    m_editMaxDurability->setEnabled(false);
    m_chkRingAmuletJewelCharm = check(QStringLiteral("Ring/Amulett/Juwel/Zauber"), 145, 180, 110, 12);
    m_editVariant = edit(260, 180, 25, 12);
    m_editVariant->setEnabled(false);
    m_editVariant->hide();
    m_chkDefense = check(QStringLiteral("Verteidigung"), 1, 195, 54, 12);
    m_editDefense = edit(60, 195, 50, 12);
    m_editDefense->setEnabled(false);
    m_chkQuantity = check(QStringLiteral("Anzahl (0-511)"), 145, 195, 75, 12);
    m_editQuantity = edit(245, 195, 40, 12);
    m_editQuantity->setEnabled(false);
    m_chkQuality = check(QStringLiteral("Qualit\u00e4t"), 5, 150, 40, 12);
    m_cbQuality = combo(50, 150, 45, 85);
    m_cbLowQuality = combo(100, 150, 60, 85);
    m_stTypeId = label(QStringLiteral("Typen ID"), 180, 5, 30, 12);
    m_stTypeId->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_stSlash = label(QStringLiteral("/"), 80, 180, 10, 12);
    m_stSlash->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_cbUnique = combo(100, 150, 115, 140);
    m_cbMagicPrefix = combo(100, 150, 90, 140);
    m_cbMagicSuffix = combo(195, 150, 90, 140);
    m_cbRarePrefix = combo(100, 165, 90, 140);
    m_cbRareSuffix = combo(195, 165, 90, 140);
    m_btnMagicAttributes = new QPushButton(QStringLiteral("Magische Attribute \u00c4ndern"), pClient);
    units.Place(m_btnMagicAttributes, 180, 125, 105, 15);
    m_btnMagicAttributes->setDefault(true);
    m_stDefenseRange = label(QStringLiteral("(0-1013)"), 110, 195, 35, 12);
    m_stDefenseRange->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_stDurabilityRange = label(QStringLiteral("(0- 255)"), 110, 180, 35, 12);
    m_stDurabilityRange->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HideNameCombos();
    WidenCaptionsToFit(pClient);

    // Menus take no keyboard focus; everything else is tabbed through in
    // the order above, disabled and hidden controls skipped.
    QWidget* const tabOrder[] = {
        m_treeTypes,     m_editTypeId,        m_chkStarterItem, m_chkIdentified,           m_chkEthereal,
        m_chkSocketed,   m_editSockets,       m_chkAddGems,     m_editGems,                m_chkAddName,
        m_editName,      m_chkDurability,     m_editDurability, m_editMaxDurability,       m_chkRingAmuletJewelCharm,
        m_editVariant,   m_chkDefense,        m_editDefense,    m_chkQuantity,             m_editQuantity,
        m_chkQuality,    m_cbQuality,         m_cbLowQuality,   m_cbUnique,                m_cbMagicPrefix,
        m_cbMagicSuffix, m_cbRarePrefix,      m_cbRareSuffix,   m_btnMagicAttributes,
    };
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void CRelicsmithDlg::OnInitDialog(const NameTables& names) {
    // The lists are filled before the first transfer, in stored order, so a
    // row's index is its value.
    const std::pair<QComboBox*, NameList> lists[] = {
        {m_cbQuality, NameList::Quality},         {m_cbLowQuality, NameList::LowQuality},
        {m_cbUnique, NameList::Unique},           {m_cbMagicPrefix, NameList::MagicPrefix},
        {m_cbMagicSuffix, NameList::MagicSuffix}, {m_cbRarePrefix, NameList::RarePrefix},
        {m_cbRareSuffix, NameList::RareSuffix},
    };
    for (const auto& [pCombo, list] : lists) {
        pCombo->addItems(names[list]);
    }
    DoDataExchange(false);

    setWindowIcon(m_hIcon);
    FillTypeTree();

    m_cbQuality->setCurrentIndex(kQualityNormal);
    for (QComboBox* pCombo : {m_cbLowQuality, m_cbMagicPrefix, m_cbMagicSuffix, m_cbRarePrefix, m_cbRareSuffix,
                              m_cbUnique}) {
        pCombo->setCurrentIndex(pCombo->count() > 0 ? 0 : -1);
    }
    m_editName->setMaxLength(kMaxPersonalName);
    m_editName->setValidator(new PersonalNameValidator(m_editName));
    // The quality list is short: it drops down whole, where the height its
    // neighbours share would cut off its last row.
    m_cbQuality->setMaxVisibleItems(std::max(m_cbQuality->count(), 1));

    m_dlgAttributes.Create(this, CataloguePath("Properties.txt"));
    m_treeTypes->setFocus();
}

void CRelicsmithDlg::FillTypeTree() {
    TypeCatalogueLoad load = LoadTypeCatalogue(CataloguePath("TypeID.txt"));
    if (load.error) {
        m_prompts.ShowMessage(this, FromFormBytes(*load.error));
    }
    m_typeCatalogue = std::move(load.catalogue);
    m_typeNodes.clear();
    // The catalogue is not changed after this, so the nodes stay where they are.
    auto add = [this](auto& self, const TypeNode& node, QTreeWidgetItem* pItem) -> void {
        pItem->setText(0, FromFormBytes(node.strLabel));
        m_typeNodes.emplace(pItem, &node);
        for (const TypeNode& child : node.children) {
            self(self, child, new QTreeWidgetItem(pItem));
        }
    };
    // The items are built apart from the view and handed over in one step:
    // inserting them one by one would update the view for every row.
    QList<QTreeWidgetItem*> roots;
    roots.reserve(static_cast<qsizetype>(m_typeCatalogue.roots.size()));
    for (const TypeNode& root : m_typeCatalogue.roots) {
        roots.append(new QTreeWidgetItem);
        add(add, root, roots.back());
    }
    m_treeTypes->addTopLevelItems(roots);
}

bool CRelicsmithDlg::ExchangeNumber(bool bSaveAndValidate, QLineEdit* pEdit, const QCheckBox* pGate,
                                    int32_t& nValue) {
    if (!bSaveAndValidate) {
        pEdit->setText(FormatFormInteger(nValue));
        return true;
    }
    const std::optional<int32_t> parsed = ParseFormInteger(ToFormBytes(pEdit->text()));
    // A field switched off by its check box is not written, so what it holds
    // must not stop a save: without a number in it, it keeps its last value.
    if (!parsed && pGate != nullptr && !pGate->isChecked()) return true;
    if (!parsed) {
        m_prompts.ShowMessage(this, Latin(kMsgNotAnInteger));
        pEdit->setEnabled(true);
        pEdit->setFocus(Qt::OtherFocusReason);
        pEdit->selectAll();
        return false;
    }
    nValue = *parsed;
    return true;
}

bool CRelicsmithDlg::DoDataExchange(bool bSaveAndValidate) {
    const bool b = bSaveAndValidate;
    ExchangeText(b, m_editTypeId, m_form.m_strTypeId);
    ExchangeCheck(b, m_chkStarterItem, m_form.m_bStarterItem);
    if (!ExchangeNumber(b, m_editSockets, m_chkSocketed, m_form.m_nSockets)) return false;
    ExchangeCheck(b, m_chkSocketed, m_form.m_bSocketed);
    ExchangeCheck(b, m_chkAddName, m_form.m_bAddName);
    ExchangeText(b, m_editName, m_form.m_strName);
    ExchangeCheck(b, m_chkIdentified, m_form.m_bIdentified);
    if (!ExchangeNumber(b, m_editGems, m_chkAddGems, m_form.m_nGems)) return false;
    ExchangeCheck(b, m_chkEthereal, m_form.m_bEthereal);
    ExchangeCheck(b, m_chkQuality, m_form.m_bQuality);
    if (!ExchangeNumber(b, m_editMaxDurability, m_chkDurability, m_form.m_nMaxDurability)) return false;
    if (!ExchangeNumber(b, m_editVariant, nullptr, m_form.m_nVariant)) return false;
    ExchangeCheck(b, m_chkRingAmuletJewelCharm, m_form.m_bRingAmuletJewelCharm);
    ExchangeCheck(b, m_chkDurability, m_form.m_bDurability);
    ExchangeCheck(b, m_chkDefense, m_form.m_bDefense);
    if (!ExchangeNumber(b, m_editDurability, m_chkDurability, m_form.m_nDurability)) return false;
    if (!ExchangeNumber(b, m_editQuantity, m_chkQuantity, m_form.m_nQuantity)) return false;
    ExchangeCheck(b, m_chkQuantity, m_form.m_bQuantity);
    if (!ExchangeNumber(b, m_editDefense, m_chkDefense, m_form.m_nDefense)) return false;
    ExchangeCheck(b, m_chkAddGems, m_form.m_bAddGems);
    return true;
}

NameSelections CRelicsmithDlg::CurrentNameSelections() const {
    NameSelections names;
    names.nQuality = m_cbQuality->currentIndex();
    names.nLowQuality = m_cbLowQuality->currentIndex();
    names.nMagicPrefix = m_cbMagicPrefix->currentIndex();
    names.nMagicSuffix = m_cbMagicSuffix->currentIndex();
    names.nRarePrefix = m_cbRarePrefix->currentIndex();
    names.nRareSuffix = m_cbRareSuffix->currentIndex();
    names.nUnique = m_cbUnique->currentIndex();
    names.nRareSuffixCount = m_cbRareSuffix->count();
    return names;
}

void CRelicsmithDlg::OnFileSave() {
    // A field that holds no integer stops the save: nothing is written with
    // values the user did not enter.
    if (!DoDataExchange(true)) return;
    // The field keeps such characters out as they are typed; a name set
    // otherwise is checked by the same rule before anything is written.
    if (m_form.m_bAddName != 0) {
        if (const auto refusal = PersonalNameRefusal(m_editName->text().toStdU32String())) {
            m_prompts.ShowMessage(this, QStringLiteral("Name: ") + QString::fromStdString(*refusal));
            m_editName->setEnabled(true);
            m_editName->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    SaveRequest request;
    request.inputs.form = m_form;
    request.inputs.names = CurrentNameSelections();
    request.inputs.pAttributes = m_dlgAttributes.AttributesHead();
    request.strFileName = QFile::encodeName(m_strFileName).toStdString();
    request.nSeed = m_seedSource();
    ApplySaveOutcome(SaveItemFile(request));
}

void CRelicsmithDlg::ApplySaveOutcome(const SaveOutcome& outcome) {
    for (const std::string& strMessage : outcome.messages) {
        m_prompts.ShowMessage(this, QFile::decodeName(QByteArray::fromStdString(strMessage)));
    }
    if (outcome.strTitle) {
        setWindowTitle(QFile::decodeName(QByteArray::fromStdString(*outcome.strTitle)));
    }
    m_strFileName = QFile::decodeName(QByteArray::fromStdString(outcome.strFileName));
    if (outcome.bWritten && outcome.record) {
        m_byRecord = outcome.record->byRecord;
        m_nRecordBits = outcome.record->nRecordBits;
        m_form = outcome.record->form;
        DoDataExchange(false);
    }
}

QString CRelicsmithDlg::ProposedFileName() const {
    const QString strBlank = QStringLiteral(" ");
    QString strName;
    switch (m_cbQuality->currentIndex()) {
    case kQualityLow:
        strName = m_cbLowQuality->currentText() + strBlank;
        break;
    case kQualitySuperior:
        strName = QStringLiteral("Superior ");
        break;
    case kQualityMagic:
        strName = m_cbMagicPrefix->currentText() + strBlank + m_cbMagicSuffix->currentText() + strBlank;
        break;
    case kQualityRare:
        strName = m_cbRarePrefix->currentText() + strBlank + m_cbRareSuffix->currentText() + strBlank;
        break;
    case kQualityUnique:
        strName = m_cbUnique->currentText() + strBlank;
        break;
    default:
        break;
    }
    const QList<QTreeWidgetItem*> selected = m_treeTypes->selectedItems();
    if (!selected.isEmpty()) {
        const auto found = m_typeNodes.find(selected.front());
        if (found != m_typeNodes.end()) {
            strName += FromFormBytes(DisplayNameOf(found->second->strLabel));
        }
    }
    return strName;
}

void CRelicsmithDlg::OnFileSaveAs() {
    // The code field itself is checked: it holds a code only while an entry
    // of the tree is selected.
    if (m_editTypeId->text().size() != 3) {
        m_prompts.ShowMessage(this, Latin(kMsgErrorTypeId));
        return;
    }
    FileDialogRequest request;
    request.strDefaultExtension = QStringLiteral("vli");
    request.strInitialName = ProposedFileName();
    request.strFilter = QStringLiteral("Item File (*.vli);;Any File (*)");
    request.bOverwritePrompt = true;
    const std::optional<QString> chosen = m_prompts.SaveFile(this, request);
    if (!chosen) return;
    m_strFileName = *chosen;
    OnFileSave();
}

void CRelicsmithDlg::OnExit() { accept(); }

void CRelicsmithDlg::OnCheckSocketed() { m_editSockets->setEnabled(Flip(m_form.m_bSocketed) != 0); }

void CRelicsmithDlg::OnCheckAddName() { m_editName->setEnabled(Flip(m_form.m_bAddName) != 0); }

void CRelicsmithDlg::OnCheckDurability() {
    const bool bEnabled = Flip(m_form.m_bDurability) != 0;
    m_editDurability->setEnabled(bEnabled);
    m_editMaxDurability->setEnabled(bEnabled);
}

void CRelicsmithDlg::OnCheckDefense() { m_editDefense->setEnabled(Flip(m_form.m_bDefense) != 0); }

void CRelicsmithDlg::OnCheckRingAmuletJewelCharm() {
    // The picture index is drawn at random when saving; its field stays
    // hidden and disabled.
    Flip(m_form.m_bRingAmuletJewelCharm);
}

void CRelicsmithDlg::OnCheckQuality() {
    const bool bEnabled = Flip(m_form.m_bQuality) != 0;
    m_cbQuality->setEnabled(bEnabled);
    if (bEnabled) {
        OnSelchangeQuality();
    } else {
        // The quality keeps its row; a save still writes it.
        HideNameCombos();
    }
}

void CRelicsmithDlg::OnCheckQuantity() { m_editQuantity->setEnabled(Flip(m_form.m_bQuantity) != 0); }

void CRelicsmithDlg::HideNameCombos() {
    for (QComboBox* pCombo : {m_cbLowQuality, m_cbMagicPrefix, m_cbMagicSuffix, m_cbRarePrefix, m_cbRareSuffix,
                              m_cbUnique}) {
        pCombo->hide();
    }
}

void CRelicsmithDlg::OnSelchangeQuality() {
    HideNameCombos();
    // Hidden lists keep their selections for when their quality comes back.
    switch (m_cbQuality->currentIndex()) {
    case kQualityLow:
        m_cbLowQuality->show();
        break;
    case kQualityMagic:
        m_cbMagicPrefix->show();
        m_cbMagicSuffix->show();
        break;
    case kQualityRare:
        m_cbMagicPrefix->show();
        m_cbMagicSuffix->show();
        m_cbRarePrefix->show();
        m_cbRareSuffix->show();
        break;
    case kQualityUnique:
        m_cbUnique->show();
        break;
    default:
        break;
    }
}

void CRelicsmithDlg::OnSelchangedTypeTree() {
    const QList<QTreeWidgetItem*> selected = m_treeTypes->selectedItems();
    const TypeNode* pNode = nullptr;
    if (!selected.isEmpty()) {
        const auto found = m_typeNodes.find(selected.front());
        if (found != m_typeNodes.end()) pNode = found->second;
    }
    m_editTypeId->setText(FromFormBytes(TypeCodeOf(pNode)));
}

void CRelicsmithDlg::OnMagicAttributes() {
    m_dlgAttributes.show();
    m_dlgAttributes.raise();
    m_dlgAttributes.activateWindow();
}

void CRelicsmithDlg::OnAddGems() {
    // Modal: the form is disabled while the socketing window runs, and the
    // window starts afresh at every opening. It takes nothing from the form.
    CAddGemsDlg dlg(m_prompts, this);
    dlg.exec();
}

}  // namespace relicsmith
