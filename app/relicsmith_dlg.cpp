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
#include <tuple>

#include "add_gems_dlg.h"
#include "catalogue/display_text.h"
#include "catalogue_paths.h"
#include "dialog_units.h"
#include "form_controls.h"
#include "form_text.h"
#include "names/quality_rules.h"
#include "prompts.h"
#include "record_view_dlg.h"
#include "type_tree_widget.h"
#include "window_placement.h"

namespace relicsmith {

namespace {

constexpr Qt::WindowFlags kMainWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                             Qt::WindowCloseButtonHint;

QString Latin(const char* szText) { return QString::fromLatin1(szText); }

QString FromFileName(const std::string& strName) { return QFile::decodeName(QByteArray::fromStdString(strName)); }
std::string ToFileName(const QString& strName) { return QFile::encodeName(strName).toStdString(); }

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

/// The message for an opened item whose type code no tree entry has.
QString TypeNotListedMessage(const QString& strCode) {
    return QStringLiteral("Item type \"%1\" is not in TypeID.txt!").arg(strCode);
}

}  // namespace

CRelicsmithDlg::CRelicsmithDlg(Prompts& prompts, const NameTables& names, QWidget* pParent)
    : QDialog(pParent, kMainWindowFlags), m_prompts(prompts), m_seedSource(&ClockSeed),
      m_dlgAttributes(m_document, prompts) {
    EnsureAppResources();
    m_icon = QIcon(QStringLiteral(":/icons/relicsmith.xpm"));
    CreateControls();

    connect(m_actFileOpen, &QAction::triggered, this, &CRelicsmithDlg::OnFileOpen);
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
    connect(m_actShowRecord, &QAction::triggered, this, &CRelicsmithDlg::OnShowRecord);
    connect(m_actAddGems, &QAction::triggered, this, &CRelicsmithDlg::OnAddGems);

    // Every edit goes into the document at once, so the record view follows
    // the form while the user works.
    for (QCheckBox* pCheck : {m_chkStarterItem, m_chkIdentified, m_chkEthereal}) {
        connect(pCheck, &QCheckBox::clicked, this, &CRelicsmithDlg::OnFormEdited);
    }
    for (QLineEdit* pEdit : {m_editSockets, m_editName, m_editDurability, m_editMaxDurability, m_editDefense,
                             m_editQuantity}) {
        connect(pEdit, &QLineEdit::textChanged, this, &CRelicsmithDlg::OnFormEdited);
    }
    for (QComboBox* pCombo : {m_cbQuality, m_cbLowQuality, m_cbUnique, m_cbMagicPrefix, m_cbMagicSuffix,
                              m_cbRarePrefix, m_cbRareSuffix}) {
        connect(pCombo, &QComboBox::currentIndexChanged, this, &CRelicsmithDlg::OnFormEdited);
    }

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
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu* pFile = m_menuBar->addMenu(QStringLiteral("&Datei"));
    m_actFileOpen = pFile->addAction(QStringLiteral("\u00d6&ffnen..."));
    // "&Speichen" is spelled as the program has always shown it.
    m_actFileSave = pFile->addAction(QStringLiteral("&Speichen"));
    m_actFileSaveAs = pFile->addAction(QStringLiteral("Speichern &Als..."));
    pFile->addSeparator();
    m_actExit = pFile->addAction(QStringLiteral("E&nde"));
    QMenu* pTools = m_menuBar->addMenu(QStringLiteral("&Werkzeuge"));
    m_actAddGems = pTools->addAction(QStringLiteral("&Gems hinzuf\u00fcgen"));
    m_actShowRecord = pTools->addAction(QStringLiteral("&Datensatz anzeigen"));
    pLayout->setMenuBar(m_menuBar);
    const std::pair<QAction*, const char*> actions[] = {
        {m_actFileOpen, "actFileOpen"}, {m_actFileSave, "actFileSave"}, {m_actFileSaveAs, "actFileSaveAs"},
        {m_actExit, "actExit"},         {m_actAddGems, "actAddGems"},   {m_actShowRecord, "actShowRecord"},
    };
    for (const auto& [pAction, szName] : actions) pAction->setObjectName(QLatin1String(szName));

    auto* pClient = new QWidget(this);
    const DialogUnits units(font());
    pClient->setFixedSize(units.Size(299, 213));
    pLayout->addWidget(pClient);

    // Each control is named for the tests and tools that look it up.
    auto named = [](auto* pWidget, const char* szName) {
        pWidget->setObjectName(QLatin1String(szName));
        return pWidget;
    };
    auto edit = [&](const char* szName, int nX, int nY, int nWidth, int nHeight) {
        auto* pEdit = named(new QLineEdit(pClient), szName);
        units.Place(pEdit, nX, nY, nWidth, nHeight);
        return pEdit;
    };
    auto check = [&](const char* szName, const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pCheck = named(new QCheckBox(strText, pClient), szName);
        units.Place(pCheck, nX, nY, nWidth, nHeight);
        return pCheck;
    };
    auto combo = [&](const char* szName, int nX, int nY, int nWidth, int nHeight) {
        return named(MakeComboBox(pClient, units, nX, nY, nWidth, nHeight), szName);
    };
    auto label = [&](const char* szName, const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pLabel = named(new QLabel(strText, pClient), szName);
        units.Place(pLabel, nX, nY, nWidth, nHeight);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return pLabel;
    };

    // Creation order is the tab order.
    m_treeTypes = named(new TypeTreeWidget(pClient), "treeTypes");
    units.Place(m_treeTypes, 5, 5, 170, 142);
    m_editTypeId = edit("editTypeId", 215, 5, 25, 12);
    m_editTypeId->setReadOnly(true);
    m_chkStarterItem = check("chkStarterItem", QStringLiteral("Starter Item"), 180, 20, 65, 10);
    m_chkIdentified = check("chkIdentified", QStringLiteral("Identifiziert"), 180, 35, 55, 10);
    m_chkEthereal = check("chkEthereal", QStringLiteral("\u00c4therisch"), 180, 50, 45, 10);
    m_chkSocketed = check("chkSocketed", QStringLiteral("Gesockelt (0-15)"), 180, 65, 75, 12);
    m_editSockets = edit("editSockets", 260, 65, 25, 12);
    m_editSockets->setEnabled(false);
    m_chkAddGems = check("chkAddGems", QStringLiteral("Gems Hinzuf\u00fcgen"), 180, 80, 65, 12);
    m_chkAddGems->setEnabled(false);
    m_editGems = edit("editGems", 260, 80, 25, 12);
    m_editGems->setEnabled(false);
    m_chkAddName = check("chkAddName", QStringLiteral("Name Hinzuf\u00fcgen"), 180, 95, 105, 12);
    m_editName = edit("editName", 180, 110, 105, 12);
    m_editName->setEnabled(false);
    m_chkDurability = check("chkDurability", QStringLiteral("Haltbarkeit"), 2, 180, 55, 12);
    m_editDurability = edit("editDurability", 60, 180, 20, 12);
    m_editDurability->setEnabled(false);
    m_editMaxDurability = edit("editMaxDurability", 90, 180, 20, 12);
    m_editMaxDurability->setEnabled(false);
    m_chkRingAmuletJewelCharm =
        check("chkRingAmuletJewelCharm", QStringLiteral("Ring/Amulett/Juwel/Zauber"), 145, 180, 110, 12);
    m_editVariant = edit("editVariant", 260, 180, 25, 12);
    m_editVariant->setEnabled(false);
    m_editVariant->hide();
    m_chkDefense = check("chkDefense", QStringLiteral("Verteidigung"), 1, 195, 54, 12);
    m_editDefense = edit("editDefense", 60, 195, 50, 12);
    m_editDefense->setEnabled(false);
    m_chkQuantity = check("chkQuantity", QStringLiteral("Anzahl (0-511)"), 145, 195, 75, 12);
    m_editQuantity = edit("editQuantity", 245, 195, 40, 12);
    m_editQuantity->setEnabled(false);
    m_chkQuality = check("chkQuality", QStringLiteral("Qualit\u00e4t"), 5, 150, 40, 12);
    m_cbQuality = combo("cbQuality", 50, 150, 45, 85);
    m_cbLowQuality = combo("cbLowQuality", 100, 150, 60, 85);
    m_stTypeId = label("stTypeId", QStringLiteral("Typen ID"), 180, 5, 30, 12);
    m_stSlash = label("stSlash", QStringLiteral("/"), 80, 180, 10, 12);
    m_stSlash->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_cbUnique = combo("cbUnique", 100, 150, 115, 140);
    m_cbMagicPrefix = combo("cbMagicPrefix", 100, 150, 90, 140);
    m_cbMagicSuffix = combo("cbMagicSuffix", 195, 150, 90, 140);
    m_cbRarePrefix = combo("cbRarePrefix", 100, 165, 90, 140);
    m_cbRareSuffix = combo("cbRareSuffix", 195, 165, 90, 140);
    m_btnMagicAttributes =
        named(new QPushButton(QStringLiteral("Magische Attribute \u00c4ndern"), pClient), "btnMagicAttributes");
    units.Place(m_btnMagicAttributes, 180, 125, 105, 15);
    m_btnMagicAttributes->setDefault(true);
    m_stDefenseRange = label("stDefenseRange", QStringLiteral("(0-1013)"), 110, 195, 35, 12);
    m_stDurabilityRange = label("stDurabilityRange", QStringLiteral("(0- 255)"), 110, 180, 35, 12);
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
    // The lists are filled in stored order, so a row's index is its value.
    const std::pair<QComboBox*, NameList> lists[] = {
        {m_cbQuality, NameList::Quality},         {m_cbLowQuality, NameList::LowQuality},
        {m_cbUnique, NameList::Unique},           {m_cbMagicPrefix, NameList::MagicPrefix},
        {m_cbMagicSuffix, NameList::MagicSuffix}, {m_cbRarePrefix, NameList::RarePrefix},
        {m_cbRareSuffix, NameList::RareSuffix},
    };
    m_bShowing = true;
    for (const auto& [pCombo, list] : lists) {
        pCombo->addItems(names[list]);
    }
    m_bShowing = false;

    setWindowIcon(m_icon);
    FillTypeTree();

    // The selections the document starts with: "Normal", and the first row
    // of every name list (none in a list that has no rows).
    NameSelections start = m_document.Names();
    start.nQuality = kQualityNormal;
    start.nLowQuality = m_cbLowQuality->count() > 0 ? 0 : -1;
    start.nMagicPrefix = m_cbMagicPrefix->count() > 0 ? 0 : -1;
    start.nMagicSuffix = m_cbMagicSuffix->count() > 0 ? 0 : -1;
    start.nRarePrefix = m_cbRarePrefix->count() > 0 ? 0 : -1;
    start.nRareSuffix = m_cbRareSuffix->count() > 0 ? 0 : -1;
    start.nUnique = m_cbUnique->count() > 0 ? 0 : -1;
    start.nRareSuffixCount = m_cbRareSuffix->count();
    m_document.SetNames(start);
    ShowForm(false);
    m_editName->setMaxLength(static_cast<int>(kMaxPersonalName));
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
    if (!load.catalogue.Notes().Empty()) {
        m_prompts.ShowMessage(this, FromFormBytes(JoinedLines(load.catalogue.Notes().Lines("TypeID.txt"))));
    }
    m_typeCatalogue = std::move(load.catalogue);
    m_typeNodes.clear();
    // The catalogue is not changed after this, so the nodes stay where they are.
    auto add = [this](auto& self, TypeCatalogue::NodeId nNode, QTreeWidgetItem* pItem) -> void {
        pItem->setText(0, FromFormBytes(CutForDisplay(m_typeCatalogue.Label(nNode))));
        m_typeNodes.emplace(pItem, nNode);
        for (const TypeCatalogue::NodeId nChild : m_typeCatalogue.Children(nNode)) {
            self(self, nChild, new QTreeWidgetItem(pItem));
        }
    };
    // The items are built apart from the view and handed over in one step:
    // inserting them one by one would update the view for every row.
    QList<QTreeWidgetItem*> roots;
    roots.reserve(static_cast<qsizetype>(m_typeCatalogue.Roots().size()));
    for (const TypeCatalogue::NodeId root : m_typeCatalogue.Roots()) {
        roots.append(new QTreeWidgetItem);
        add(add, root, roots.back());
    }
    m_treeTypes->addTopLevelItems(roots);
}

std::optional<ItemForm> CRelicsmithDlg::ReadForm(bool bReport) {
    ItemForm form = m_document.Form();
    form.m_strTypeId = ToFormBytes(m_editTypeId->text());
    form.m_strName = ToFormBytes(m_editName->text());
    const std::pair<QCheckBox*, int32_t ItemForm::*> checks[] = {
        {m_chkStarterItem, &ItemForm::m_bStarterItem},
        {m_chkSocketed, &ItemForm::m_bSocketed},
        {m_chkAddName, &ItemForm::m_bAddName},
        {m_chkIdentified, &ItemForm::m_bIdentified},
        {m_chkEthereal, &ItemForm::m_bEthereal},
        {m_chkQuality, &ItemForm::m_bQuality},
        {m_chkRingAmuletJewelCharm, &ItemForm::m_bRingAmuletJewelCharm},
        {m_chkDurability, &ItemForm::m_bDurability},
        {m_chkDefense, &ItemForm::m_bDefense},
        {m_chkQuantity, &ItemForm::m_bQuantity},
        {m_chkAddGems, &ItemForm::m_bAddGems},
    };
    for (const auto& [pCheck, pFlag] : checks) form.*pFlag = pCheck->isChecked() ? 1 : 0;

    // The numbers in the order the form has always read them: the maximum
    // durability comes before the current one, though it stands to its
    // right. A field switched off by its check box is not written, so what
    // it holds must not stop a save: without a number in it, it keeps the
    // value it had when the form was last taken for saving (or shown from a
    // file).
    const std::tuple<QLineEdit*, int32_t ItemForm::*, int32_t ItemForm::*> numbers[] = {
        {m_editSockets, &ItemForm::m_nSockets, &ItemForm::m_bSocketed},
        {m_editGems, &ItemForm::m_nGems, &ItemForm::m_bAddGems},
        {m_editMaxDurability, &ItemForm::m_nMaxDurability, &ItemForm::m_bDurability},
        {m_editDurability, &ItemForm::m_nDurability, &ItemForm::m_bDurability},
        {m_editQuantity, &ItemForm::m_nQuantity, &ItemForm::m_bQuantity},
        {m_editDefense, &ItemForm::m_nDefense, &ItemForm::m_bDefense},
    };
    for (const auto& [pEdit, pValue, pGate] : numbers) {
        if (const std::optional<int32_t> parsed = ParseFormInteger(ToFormBytes(pEdit->text()))) {
            form.*pValue = *parsed;
            continue;
        }
        if (form.*pGate == 0) {
            if (bReport) form.*pValue = m_takenForm.*pValue;
            continue;
        }
        if (bReport) {
            m_prompts.ShowMessage(this, Latin(kMsgNotAnInteger));
            pEdit->setEnabled(true);
            pEdit->setFocus(Qt::OtherFocusReason);
            pEdit->selectAll();
            return std::nullopt;
        }
    }
    return form;
}

NameSelections CRelicsmithDlg::ReadNameSelections() const {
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

void CRelicsmithDlg::OnFormEdited() {
    if (m_bShowing) return;
    if (const std::optional<ItemForm> form = ReadForm(false)) m_document.SetForm(*form);
    m_document.SetNames(ReadNameSelections());
}

void CRelicsmithDlg::ShowForm(bool bStates) {
    m_bShowing = true;
    const ItemForm& form = m_document.Form();
    const NameSelections& names = m_document.Names();
    const std::pair<QCheckBox*, int32_t> checks[] = {
        {m_chkStarterItem, form.m_bStarterItem},
        {m_chkSocketed, form.m_bSocketed},
        {m_chkAddName, form.m_bAddName},
        {m_chkIdentified, form.m_bIdentified},
        {m_chkEthereal, form.m_bEthereal},
        {m_chkQuality, form.m_bQuality},
        {m_chkRingAmuletJewelCharm, form.m_bRingAmuletJewelCharm},
        {m_chkDurability, form.m_bDurability},
        {m_chkDefense, form.m_bDefense},
        {m_chkQuantity, form.m_bQuantity},
        {m_chkAddGems, form.m_bAddGems},
    };
    for (const auto& [pCheck, nValue] : checks) pCheck->setChecked(nValue != 0);
    const std::pair<QLineEdit*, int32_t> numbers[] = {
        {m_editSockets, form.m_nSockets},       {m_editGems, form.m_nGems},
        {m_editMaxDurability, form.m_nMaxDurability}, {m_editVariant, form.m_nVariant},
        {m_editDurability, form.m_nDurability}, {m_editQuantity, form.m_nQuantity},
        {m_editDefense, form.m_nDefense},
    };
    for (const auto& [pEdit, nValue] : numbers) pEdit->setText(FormatFormInteger(nValue));
    m_editName->setText(FromFormBytes(form.m_strName));
    const std::pair<QComboBox*, int32_t> lists[] = {
        {m_cbQuality, names.nQuality},         {m_cbLowQuality, names.nLowQuality},
        {m_cbUnique, names.nUnique},           {m_cbMagicPrefix, names.nMagicPrefix},
        {m_cbMagicSuffix, names.nMagicSuffix}, {m_cbRarePrefix, names.nRarePrefix},
        {m_cbRareSuffix, names.nRareSuffix},
    };
    for (const auto& [pCombo, nRow] : lists) {
        pCombo->setCurrentIndex(nRow >= 0 && nRow < pCombo->count() ? nRow : -1);
    }
    if (bStates) {
        m_editSockets->setEnabled(form.m_bSocketed != 0);
        m_editName->setEnabled(form.m_bAddName != 0);
        m_editDurability->setEnabled(form.m_bDurability != 0);
        m_editMaxDurability->setEnabled(form.m_bDurability != 0);
        m_editDefense->setEnabled(form.m_bDefense != 0);
        m_editQuantity->setEnabled(form.m_bQuantity != 0);
        m_cbQuality->setEnabled(form.m_bQuality != 0);
        if (form.m_bQuality != 0) {
            OnSelchangeQuality();
        } else {
            HideNameCombos();
        }
        SelectTypeOfDocument();
    }
    m_bShowing = false;
}

bool CRelicsmithDlg::SelectTypeOfDocument() {
    const std::string& strCode = m_document.Form().m_strTypeId;
    QTreeWidgetItem* pFound = nullptr;
    // The first entry in the tree's own order, as the user reads it.
    for (QTreeWidgetItemIterator it(m_treeTypes); *it && !pFound; ++it) {
        const auto node = m_typeNodes.find(*it);
        if (node != m_typeNodes.end() && !m_typeCatalogue.HasChildren(node->second) &&
            m_typeCatalogue.TypeCodeOf(node->second) == strCode) {
            pFound = *it;
        }
    }
    const bool bWasShowing = m_bShowing;
    m_bShowing = true;
    if (pFound) {
        for (QTreeWidgetItem* pParent = pFound->parent(); pParent; pParent = pParent->parent()) {
            pParent->setExpanded(true);
        }
        m_treeTypes->setCurrentItem(pFound);
        m_treeTypes->scrollToItem(pFound);
    } else {
        m_treeTypes->clearSelection();
        m_treeTypes->setCurrentItem(nullptr);
    }
    // The code the item holds, whether the tree lists it or not.
    m_editTypeId->setText(FromFormBytes(strCode));
    m_bShowing = bWasShowing;
    return pFound != nullptr;
}

void CRelicsmithDlg::ShowFileCaption() {
    const QString strFile = FromFileName(m_document.FileName());
    setWindowTitle(strFile.isEmpty() ? Latin(kFileCaption) : Latin(kFileCaption) + QStringLiteral(" - ") + strFile);
}

void CRelicsmithDlg::OnFileOpen() {
    FileDialogRequest request;
    request.strDefaultExtension = QStringLiteral("vli");
    request.strFilter = QStringLiteral("Item File (*.vli);;Any File (*)");
    request.bMustExist = true;
    const std::optional<QString> chosen = m_prompts.OpenFile(this, request);
    if (!chosen) return;

    const std::optional<std::string> error = m_document.Open(ToFileName(*chosen), m_dlgAttributes.Catalogue());
    if (error) {
        // The form keeps the item it had.
        m_prompts.ShowMessage(this, FromFileName(*error));
        return;
    }
    m_takenForm = m_document.Form();
    ShowForm(true);
    ShowFileCaption();
    if (!SelectTypeOfDocument()) {
        m_prompts.ShowMessage(this, TypeNotListedMessage(FromFormBytes(m_document.Form().m_strTypeId)));
    }
}

bool CRelicsmithDlg::ConfirmGemsLost(const std::string& strFileName) {
    const uint32_t nGems = m_document.GemsLostBySavingTo(strFileName);
    if (nGems == 0) return true;
    const QString strText =
        nGems == 1 ? QStringLiteral("This file holds 1 socketed gem after the item.\nSaving writes the item alone "
                                    "and the gem is lost.\n\nSave anyway?")
                   : QStringLiteral("This file holds %1 socketed gems after the item.\nSaving writes the item alone "
                                    "and the gems are lost.\n\nSave anyway?")
                         .arg(nGems);
    return m_prompts.AskYesNo(this, strText);
}

bool CRelicsmithDlg::TakeFormForSave() {
    // A field that holds no integer stops the save: nothing is written with
    // values the user did not enter.
    const std::optional<ItemForm> form = ReadForm(true);
    if (!form) return false;
    // The field keeps such characters out as they are typed; a name set
    // otherwise is checked by the same rule before anything is written.
    if (form->m_bAddName != 0) {
        if (const auto refusal = PersonalNameRefusal(m_editName->text().toStdU32String())) {
            m_prompts.ShowMessage(this, QStringLiteral("Name: ") + QString::fromStdString(*refusal));
            m_editName->setEnabled(true);
            m_editName->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    m_takenForm = *form;
    m_document.SetForm(*form);
    m_document.SetNames(ReadNameSelections());
    return true;
}

void CRelicsmithDlg::OnFileSave() {
    if (!TakeFormForSave()) return;
    if (!ConfirmGemsLost(m_document.FileName())) return;
    ApplySave(m_document.Save(m_seedSource()));
}

void CRelicsmithDlg::ApplySave(const DocumentSave& save) {
    for (const std::string& strMessage : save.messages) {
        m_prompts.ShowMessage(this, FromFileName(strMessage));
    }
    if (save.bRetitle) ShowFileCaption();
    // The clamped numbers show.
    if (save.bWritten) ShowForm(false);
}

QString CRelicsmithDlg::ProposedFileName() const {
    // The quality says which lists (or which fixed text) begin the name.
    QString strName;
    if (const QualityRule* pRule = QualityRuleOf(m_cbQuality->currentIndex())) {
        if (!pRule->szFileNameText.empty()) {
            strName += QString::fromUtf8(pRule->szFileNameText.data(),
                                         static_cast<qsizetype>(pRule->szFileNameText.size())) +
                       QLatin1Char(' ');
        }
        for (const NameList list : pRule->fileNameLists) strName += NameCombo(list)->currentText() + QLatin1Char(' ');
    }
    if (const std::optional<TypeCatalogue::NodeId> node = SelectedTypeNode()) {
        strName += FromFormBytes(DisplayNameOf(m_typeCatalogue.Label(*node)));
    }
    return strName;
}

std::optional<TypeCatalogue::NodeId> CRelicsmithDlg::SelectedTypeNode() const {
    const QList<QTreeWidgetItem*> selected = m_treeTypes->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const auto found = m_typeNodes.find(selected.front());
    return found != m_typeNodes.end() ? std::optional(found->second) : std::nullopt;
}

void CRelicsmithDlg::OnFileSaveAs() {
    // The code field itself is checked: it holds a code only while an entry
    // of the tree is selected, or an opened item's code.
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

    if (!TakeFormForSave()) return;
    const std::string strFileName = ToFileName(*chosen);
    if (!ConfirmGemsLost(strFileName)) return;
    ApplySave(m_document.SaveAs(strFileName, m_seedSource()));
}

void CRelicsmithDlg::OnExit() { accept(); }

void CRelicsmithDlg::OnCheckSocketed() {
    m_editSockets->setEnabled(m_chkSocketed->isChecked());
    OnFormEdited();
}

void CRelicsmithDlg::OnCheckAddName() {
    m_editName->setEnabled(m_chkAddName->isChecked());
    OnFormEdited();
}

void CRelicsmithDlg::OnCheckDurability() {
    const bool bEnabled = m_chkDurability->isChecked();
    m_editDurability->setEnabled(bEnabled);
    m_editMaxDurability->setEnabled(bEnabled);
    OnFormEdited();
}

void CRelicsmithDlg::OnCheckDefense() {
    m_editDefense->setEnabled(m_chkDefense->isChecked());
    OnFormEdited();
}

void CRelicsmithDlg::OnCheckRingAmuletJewelCharm() {
    // The picture index is drawn at random when saving; its field stays
    // hidden and disabled.
    OnFormEdited();
}

void CRelicsmithDlg::OnCheckQuality() {
    const bool bEnabled = m_chkQuality->isChecked();
    m_cbQuality->setEnabled(bEnabled);
    if (bEnabled) {
        OnSelchangeQuality();
    } else {
        // The quality keeps its row; a save still writes it.
        HideNameCombos();
    }
    OnFormEdited();
}

void CRelicsmithDlg::OnCheckQuantity() {
    m_editQuantity->setEnabled(m_chkQuantity->isChecked());
    OnFormEdited();
}

void CRelicsmithDlg::HideNameCombos() {
    for (QComboBox* pCombo : {m_cbLowQuality, m_cbMagicPrefix, m_cbMagicSuffix, m_cbRarePrefix, m_cbRareSuffix,
                              m_cbUnique}) {
        pCombo->hide();
    }
}

void CRelicsmithDlg::OnSelchangeQuality() {
    HideNameCombos();
    // Hidden lists keep their selections for when their quality comes back.
    if (const QualityRule* pRule = QualityRuleOf(m_cbQuality->currentIndex())) {
        for (const NameList list : pRule->lists) NameCombo(list)->show();
    }
}

QComboBox* CRelicsmithDlg::NameCombo(NameList list) const {
    switch (list) {
    case NameList::Quality: return m_cbQuality;
    case NameList::LowQuality: return m_cbLowQuality;
    case NameList::Unique: return m_cbUnique;
    case NameList::MagicPrefix: return m_cbMagicPrefix;
    case NameList::MagicSuffix: return m_cbMagicSuffix;
    case NameList::RarePrefix: return m_cbRarePrefix;
    case NameList::RareSuffix: return m_cbRareSuffix;
    }
    return m_cbQuality;
}

void CRelicsmithDlg::OnSelchangedTypeTree() {
    if (m_bShowing) return;
    m_editTypeId->setText(FromFormBytes(m_typeCatalogue.TypeCodeOf(SelectedTypeNode())));
    OnFormEdited();
}

void CRelicsmithDlg::OnMagicAttributes() {
    if (m_dlgAttributes.isHidden()) {
        m_dlgAttributes.EnsureControls();
        MoveBeside(&m_dlgAttributes, this, Side::Right);
    }
    m_dlgAttributes.show();
    m_dlgAttributes.raise();
    m_dlgAttributes.activateWindow();
}

void CRelicsmithDlg::OnShowRecord() {
    if (!m_pRecordView) {
        m_pRecordView = std::make_unique<CRecordViewDlg>(m_document, this);
    }
    if (m_pRecordView->isHidden()) {
        MoveBeside(m_pRecordView.get(), this, Side::Left);
    }
    m_pRecordView->show();
    m_pRecordView->raise();
    m_pRecordView->activateWindow();
}

void CRelicsmithDlg::OnAddGems() {
    // Modal: the form is disabled while the socketing window runs, and the
    // window starts afresh at every opening. It takes only the catalogue,
    // to count the sockets of the item it loads.
    CAddGemsDlg dlg(m_prompts, this);
    dlg.SetCatalogue(&m_dlgAttributes.Catalogue());
    dlg.exec();
}

}  // namespace relicsmith
