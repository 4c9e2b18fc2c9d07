#include "relicsmith_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "add_gems_dlg.h"
#include "app_icon.h"
#include "catalogue_paths.h"
#include "dialog_units.h"
#include "encoding/item_text.h"
#include "form_controls.h"
#include "form_text.h"
#include "names/name_lookup.h"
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

/// How long a notice stays in the status line, in milliseconds.
constexpr int kNoticeTime = 8000;

QString Latin(const char* szText) { return QString::fromLatin1(szText); }

QString FromFileName(const std::string& strName) { return QFile::decodeName(QByteArray::fromStdString(strName)); }
std::string ToFileName(const QString& strName) { return QFile::encodeName(strName).toStdString(); }

/// The form's rows below the type tree move down to make room for the
/// captions above the name lists: 9 units for the quality row, 17 for the
/// rows below it.
int RowY(int nY) {
    if (nY >= 165) return nY + 17;
    if (nY >= 150) return nY + 9;
    return nY;
}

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

/// The warnings of a reading as a question: each line a sentence, then
/// whether to open the item all the same.
QString OpenAnywayQuestion(const QString& strFile, const std::string& strWarnings) {
    QStringList lines = FromFormBytes(strWarnings).split(QLatin1Char('\n'));
    for (QString& strLine : lines) {
        if (!strLine.isEmpty()) strLine[0] = strLine[0].toUpper();
        strLine += QLatin1Char('.');
    }
    return QStringLiteral("%1:\n%2\n\nOpen the item anyway?").arg(strFile, lines.join(QLatin1Char('\n')));
}

/// The local file a drag carries, when it carries exactly one.
std::optional<QString> DraggedFile(const QMimeData* pData) {
    if (!pData || !pData->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = pData->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    return urls.front().toLocalFile();
}

}  // namespace

CRelicsmithDlg::CRelicsmithDlg(Prompts& prompts, const NameTables& names, QWidget* pParent)
    : CRelicsmithDlg(nullptr, std::make_unique<AppSession>(prompts, names), pParent) {}

CRelicsmithDlg::CRelicsmithDlg(AppSession& session, QWidget* pParent) : CRelicsmithDlg(&session, nullptr, pParent) {}

CRelicsmithDlg::CRelicsmithDlg(AppSession* pSession, std::unique_ptr<AppSession> pOwnedSession, QWidget* pParent)
    : QDialog(pParent, kMainWindowFlags), m_pOwnedSession(std::move(pOwnedSession)),
      m_session(pSession ? *pSession : *m_pOwnedSession), m_prompts(m_session.GetPrompts()),
      m_document(m_session.Document()), m_dlgAttributes(m_session.Document(), m_session.GetPrompts()) {
    m_icon = AppIcon();
    CreateControls();
    CreateMenus();

    // One table binds the flags and numbers to the form's members: reading,
    // showing and switching fields on all walk it. The numbers come in the
    // order the form has always read them: the maximum durability before
    // the current one, though it stands to its right.
    m_bindings = {
        {m_chkStarterItem, &ItemForm::m_bStarterItem, nullptr, true, "Starter Item"},
        {m_chkSocketed, &ItemForm::m_bSocketed, nullptr, true, "Gesockelt"},
        {m_chkAddName, &ItemForm::m_bAddName, nullptr, true, "Name Hinzuf\u00fcgen"},
        {m_chkIdentified, &ItemForm::m_bIdentified, nullptr, true, "Identifiziert"},
        {m_chkEthereal, &ItemForm::m_bEthereal, nullptr, true, "\u00c4therisch"},
        {m_chkQuality, &ItemForm::m_bQuality, nullptr, true, "Qualit\u00e4t"},
        {m_chkRingAmuletJewelCharm, &ItemForm::m_bRingAmuletJewelCharm, nullptr, true, "Ring/Amulett/Juwel/Zauber"},
        {m_chkDurability, &ItemForm::m_bDurability, nullptr, true, "Haltbarkeit"},
        {m_chkDefense, &ItemForm::m_bDefense, nullptr, true, "Verteidigung"},
        {m_chkQuantity, &ItemForm::m_bQuantity, nullptr, true, "Anzahl"},
        {m_chkAddGems, &ItemForm::m_bAddGems, nullptr, true, "Gems Hinzuf\u00fcgen"},
        {m_editSockets, &ItemForm::m_nSockets, &ItemForm::m_bSocketed, true, "Gesockelt"},
        {m_editGems, &ItemForm::m_nGems, nullptr, true, "Gems"},
        {m_editMaxDurability, &ItemForm::m_nMaxDurability, &ItemForm::m_bDurability, true, "Haltbarkeit (max)"},
        {m_editDurability, &ItemForm::m_nDurability, &ItemForm::m_bDurability, true, "Haltbarkeit"},
        {m_editQuantity, &ItemForm::m_nQuantity, &ItemForm::m_bQuantity, true, "Anzahl"},
        {m_editDefense, &ItemForm::m_nDefense, &ItemForm::m_bDefense, true, "Verteidigung"},
        {m_editVariant, &ItemForm::m_nVariant, nullptr, false, "Bild"},
    };

    connect(m_actFileNew, &QAction::triggered, this, &CRelicsmithDlg::OnFileNew);
    connect(m_actFileOpen, &QAction::triggered, this, &CRelicsmithDlg::OnFileOpen);
    connect(m_actFileSave, &QAction::triggered, this, &CRelicsmithDlg::OnFileSave);
    connect(m_actFileSaveAs, &QAction::triggered, this, &CRelicsmithDlg::OnFileSaveAs);
    connect(m_actExit, &QAction::triggered, this, &CRelicsmithDlg::OnExit);
    connect(m_actUndo, &QAction::triggered, this, &CRelicsmithDlg::OnEditUndo);
    connect(m_actRedo, &QAction::triggered, this, &CRelicsmithDlg::OnEditRedo);
    connect(m_menuRecent, &QMenu::aboutToShow, this, &CRelicsmithDlg::FillRecentMenu);
    for (const FieldBinding& binding : m_bindings) {
        if (auto* pCheck = qobject_cast<QCheckBox*>(binding.pWidget)) {
            if (pCheck == m_chkQuality) continue;
            connect(pCheck, &QCheckBox::clicked, this, &CRelicsmithDlg::OnFlagClicked);
        } else if (auto* pEdit = qobject_cast<QLineEdit*>(binding.pWidget)) {
            // Every edit goes into the document at once, so the record view
            // follows the form while the user works.
            connect(pEdit, &QLineEdit::textChanged, this, &CRelicsmithDlg::OnFormEdited);
        }
    }
    connect(m_editName, &QLineEdit::textChanged, this, &CRelicsmithDlg::OnFormEdited);
    connect(m_chkQuality, &QCheckBox::clicked, this, &CRelicsmithDlg::OnCheckQuality);
    // `activated` comes from the user only, so the selections made at start
    // do not run the quality rule.
    connect(m_cbQuality, &QComboBox::activated, this, &CRelicsmithDlg::OnSelchangeQuality);
    for (QComboBox* pCombo : {m_cbQuality, m_cbLowQuality, m_cbUnique, m_cbMagicPrefix, m_cbMagicSuffix,
                              m_cbRarePrefix, m_cbRareSuffix}) {
        connect(pCombo, &QComboBox::currentIndexChanged, this, &CRelicsmithDlg::OnFormEdited);
    }
    connect(m_treeTypes, &TypeTreeWidget::itemSelectionChanged, this, &CRelicsmithDlg::OnSelchangedTypeTree);
    connect(m_editTypeFilter, &QLineEdit::textChanged, m_treeTypes, &TypeTreeWidget::SetFilter);
    connect(m_btnMagicAttributes, &QPushButton::clicked, this, &CRelicsmithDlg::OnMagicAttributes);
    connect(m_actShowRecord, &QAction::triggered, this, &CRelicsmithDlg::OnShowRecord);
    connect(m_actAddGems, &QAction::triggered, this, &CRelicsmithDlg::OnAddGems);
    m_nObserver = m_document.Observe([this](DocumentChange change) { OnDocumentChanged(change); });

    OnInitDialog();
}

CRelicsmithDlg::~CRelicsmithDlg() {
    m_document.Unobserve(m_nObserver);
    // The windows that observe the document go before the session that owns it.
    m_pRecordView.reset();
}

void CRelicsmithDlg::CreateMenus() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu* pFile = m_menuBar->addMenu(QStringLiteral("&Datei"));
    m_actFileNew = pFile->addAction(QStringLiteral("&Neu"));
    m_actFileOpen = pFile->addAction(QStringLiteral("\u00d6&ffnen..."));
    m_menuRecent = pFile->addMenu(QStringLiteral("&Zuletzt ge\u00f6ffnet"));
    m_menuRecent->setObjectName(QStringLiteral("menuRecent"));
    m_menuLayouts = pFile->addMenu(QStringLiteral("Also &reads as ..."));
    m_menuLayouts->setObjectName(QStringLiteral("menuLayouts"));
    m_menuLayouts->setEnabled(false);
    m_btnOtherLayouts->setMenu(m_menuLayouts);
    // "&Speichen" is spelled as the program has always shown it.
    m_actFileSave = pFile->addAction(QStringLiteral("&Speichen"));
    m_actFileSaveAs = pFile->addAction(QStringLiteral("Speichern &Als..."));
    pFile->addSeparator();
    m_actExit = pFile->addAction(QStringLiteral("E&nde"));
    QMenu* pEdit = m_menuBar->addMenu(QStringLiteral("&Bearbeiten"));
    m_actUndo = pEdit->addAction(QStringLiteral("&R\u00fcckg\u00e4ngig"));
    m_actRedo = pEdit->addAction(QStringLiteral("&Wiederherstellen"));
    QMenu* pTools = m_menuBar->addMenu(QStringLiteral("&Werkzeuge"));
    m_actAddGems = pTools->addAction(QStringLiteral("&Gems hinzuf\u00fcgen"));
    m_actShowRecord = pTools->addAction(QStringLiteral("&Datensatz anzeigen"));
    static_cast<QVBoxLayout*>(layout())->setMenuBar(m_menuBar);

    m_actFileNew->setShortcut(QKeySequence::New);
    m_actFileOpen->setShortcut(QKeySequence::Open);
    m_actFileSave->setShortcut(QKeySequence::Save);
    m_actFileSaveAs->setShortcut(QKeySequence::SaveAs);
    m_actUndo->setShortcut(QKeySequence::Undo);
    // Ctrl+Shift+Z everywhere, and the platform's own key where it differs.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(key)) redoKeys.append(key);
    }
    m_actRedo->setShortcuts(redoKeys);
    const std::pair<QAction*, const char*> actions[] = {
        {m_actFileNew, "actFileNew"},     {m_actFileOpen, "actFileOpen"}, {m_actFileSave, "actFileSave"},
        {m_actFileSaveAs, "actFileSaveAs"}, {m_actExit, "actExit"},       {m_actUndo, "actUndo"},
        {m_actRedo, "actRedo"},           {m_actAddGems, "actAddGems"},   {m_actShowRecord, "actShowRecord"},
    };
    for (const auto& [pAction, szName] : actions) {
        pAction->setObjectName(QLatin1String(szName));
        // The keys work wherever the focus is in the form.
        addAction(pAction);
    }
}

void CRelicsmithDlg::CreateControls() {
    setFont(DialogFont());
    setAcceptDrops(true);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);

    auto* pClient = new QWidget(this);
    pClient->setObjectName(QStringLiteral("client"));
    const DialogUnits units(font());
    pClient->setFixedSize(units.Size(299, RowY(213)));

    // The notice spans the form above its controls and takes the height its
    // words need; hidden, the form is as tall as ever.
    auto* pNotice = new QFrame(this);
    pNotice->setObjectName(QStringLiteral("wndLayoutNotice"));
    pNotice->setFrameShape(QFrame::StyledPanel);
    pNotice->setFixedWidth(pClient->width());
    pNotice->setAutoFillBackground(true);
    pNotice->setBackgroundRole(QPalette::AlternateBase);
    auto* pNoticeLayout = new QHBoxLayout(pNotice);
    pNoticeLayout->setContentsMargins(units.X(4), units.Y(2), units.X(4), units.Y(2));
    auto* pIcon = new QLabel(pNotice);
    const int nIconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    pIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(nIconSize, nIconSize));
    pNoticeLayout->addWidget(pIcon, 0, Qt::AlignTop);
    m_stLayoutNotice = new QLabel(pNotice);
    m_stLayoutNotice->setObjectName(QStringLiteral("stLayoutNotice"));
    m_stLayoutNotice->setWordWrap(true);
    m_stLayoutNotice->setTextFormat(Qt::PlainText);
    pNoticeLayout->addWidget(m_stLayoutNotice, 1);
    m_btnOtherLayouts = new QToolButton(pNotice);
    m_btnOtherLayouts->setObjectName(QStringLiteral("btnOtherLayouts"));
    m_btnOtherLayouts->setText(QStringLiteral("Also reads as ..."));
    m_btnOtherLayouts->setPopupMode(QToolButton::InstantPopup);
    m_btnOtherLayouts->setToolTip(QStringLiteral("Show the record read with other numbers, before it is edited"));
    pNoticeLayout->addWidget(m_btnOtherLayouts, 0, Qt::AlignVCenter);
    pNotice->hide();
    m_wndLayoutNotice = pNotice;
    pLayout->addWidget(pNotice);
    pLayout->addWidget(pClient);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(false);
    pLayout->addWidget(m_statusBar);

    // Each control is named for the tests and tools that look it up.
    auto named = [](auto* pWidget, const char* szName) {
        pWidget->setObjectName(QLatin1String(szName));
        return pWidget;
    };
    auto edit = [&](const char* szName, int nX, int nY, int nWidth, int nHeight) {
        auto* pEdit = named(new QLineEdit(pClient), szName);
        units.Place(pEdit, nX, RowY(nY), nWidth, nHeight);
        return pEdit;
    };
    auto check = [&](const char* szName, const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pCheck = named(new QCheckBox(strText, pClient), szName);
        units.Place(pCheck, nX, RowY(nY), nWidth, nHeight);
        return pCheck;
    };
    auto combo = [&](const char* szName, int nX, int nY, int nWidth, int nHeight) {
        return named(MakeComboBox(pClient, units, nX, RowY(nY), nWidth, nHeight), szName);
    };
    auto label = [&](const char* szName, const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pLabel = named(new QLabel(strText, pClient), szName);
        units.Place(pLabel, nX, nY, nWidth, nHeight);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return pLabel;
    };

    // Creation order is the tab order. The filter sits above the tree, which
    // gives it the room.
    m_editTypeFilter = named(new QLineEdit(pClient), "editTypeFilter");
    units.Place(m_editTypeFilter, 5, 5, 170, 12);
    m_editTypeFilter->setPlaceholderText(QStringLiteral("Suchen (Name oder Code)"));
    m_editTypeFilter->setClearButtonEnabled(true);
    m_editTypeFilter->installEventFilter(this);
    m_treeTypes = named(new TypeTreeWidget(pClient), "treeTypes");
    units.Place(m_treeTypes, 5, 19, 170, 128);
    m_editTypeId = edit("editTypeId", 215, 5, 25, 12);
    m_editTypeId->setReadOnly(true);
    m_chkStarterItem = check("chkStarterItem", QStringLiteral("Starter Item"), 180, 20, 65, 10);
    m_chkIdentified = check("chkIdentified", QStringLiteral("Identifiziert"), 180, 35, 55, 10);
    m_chkEthereal = check("chkEthereal", QStringLiteral("\u00c4therisch"), 180, 50, 45, 10);
    m_chkSocketed = check("chkSocketed", QStringLiteral("Gesockelt (0-15)"), 180, 65, 75, 12);
    m_editSockets = edit("editSockets", 260, 65, 25, 12);
    m_chkAddGems = check("chkAddGems", QStringLiteral("Gems Hinzuf\u00fcgen"), 180, 80, 65, 12);
    m_chkAddGems->setEnabled(false);
    m_editGems = edit("editGems", 260, 80, 25, 12);
    m_chkAddName = check("chkAddName", QStringLiteral("Name Hinzuf\u00fcgen"), 180, 95, 105, 12);
    m_editName = edit("editName", 180, 110, 105, 12);
    m_editName->setEnabled(false);
    m_editName->installEventFilter(this);
    m_chkDurability = check("chkDurability", QStringLiteral("Haltbarkeit"), 2, 180, 55, 12);
    m_editDurability = edit("editDurability", 60, 180, 20, 12);
    m_editMaxDurability = edit("editMaxDurability", 90, 180, 20, 12);
    m_chkRingAmuletJewelCharm =
        check("chkRingAmuletJewelCharm", QStringLiteral("Ring/Amulett/Juwel/Zauber"), 145, 180, 110, 12);
    m_editVariant = edit("editVariant", 260, 180, 25, 12);
    m_editVariant->hide();
    m_chkDefense = check("chkDefense", QStringLiteral("Verteidigung"), 1, 195, 54, 12);
    m_editDefense = edit("editDefense", 60, 195, 50, 12);
    m_chkQuantity = check("chkQuantity", QStringLiteral("Anzahl (0-511)"), 145, 195, 75, 12);
    m_editQuantity = edit("editQuantity", 245, 195, 40, 12);
    m_chkQuality = check("chkQuality", QStringLiteral("Qualit\u00e4t"), 5, 150, 40, 12);
    m_cbQuality = combo("cbQuality", 50, 150, 45, 85);
    m_cbLowQuality = combo("cbLowQuality", 100, 150, 60, 85);
    m_stTypeId = label("stTypeId", QStringLiteral("Typen ID"), 180, 5, 30, 12);
    m_stSlash = label("stSlash", QStringLiteral("/"), 80, RowY(180), 10, 12);
    m_stSlash->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_cbUnique = combo("cbUnique", 100, 150, 115, 140);
    m_cbMagicPrefix = combo("cbMagicPrefix", 100, 150, 90, 140);
    m_cbMagicSuffix = combo("cbMagicSuffix", 195, 150, 90, 140);
    m_cbRarePrefix = combo("cbRarePrefix", 100, 165, 90, 140);
    m_cbRareSuffix = combo("cbRareSuffix", 195, 165, 90, 140);
    // Each name list has its caption just above it, shown with it.
    const std::tuple<QComboBox*, const char*, QString> captions[] = {
        {m_cbLowQuality, "stLowQuality", QStringLiteral("Qualit\u00e4t")},
        {m_cbUnique, "stUnique", QStringLiteral("Unique")},
        {m_cbMagicPrefix, "stMagicPrefix", QStringLiteral("Pr\u00e4fix")},
        {m_cbMagicSuffix, "stMagicSuffix", QStringLiteral("Suffix")},
        {m_cbRarePrefix, "stRarePrefix", QStringLiteral("Vorname")},
        {m_cbRareSuffix, "stRareSuffix", QStringLiteral("Nachname")},
    };
    for (const auto& [pCombo, szName, strCaption] : captions) {
        QLabel* pCaption = named(new QLabel(strCaption, pClient), szName);
        const QRect box = pCombo->geometry();
        pCaption->setGeometry(box.left(), box.top() - units.Y(9), box.width(), units.Y(9));
        pCaption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        pCaption->setBuddy(pCombo);
        m_nameCaptions.emplace_back(pCombo, pCaption);
    }
    m_btnMagicAttributes =
        named(new QPushButton(QStringLiteral("Magische Attribute \u00c4ndern"), pClient), "btnMagicAttributes");
    units.Place(m_btnMagicAttributes, 180, 125, 105, 15);
    m_btnMagicAttributes->setDefault(true);
    m_stDefenseRange = label("stDefenseRange", QStringLiteral("(0-1013)"), 110, RowY(195), 35, 12);
    m_stDurabilityRange = label("stDurabilityRange", QStringLiteral("(0- 255)"), 110, RowY(180), 35, 12);
    HideNameCombos();
    WidenCaptionsToFit(pClient);

    // Menus take no keyboard focus; everything else is tabbed through in
    // the order above, disabled and hidden controls skipped.
    QWidget* const tabOrder[] = {
        m_editTypeFilter, m_treeTypes,     m_editTypeId,        m_chkStarterItem, m_chkIdentified,
        m_chkEthereal,    m_chkSocketed,   m_editSockets,       m_chkAddGems,     m_editGems,
        m_chkAddName,     m_editName,      m_chkDurability,     m_editDurability, m_editMaxDurability,
        m_chkRingAmuletJewelCharm,         m_editVariant,       m_chkDefense,     m_editDefense,
        m_chkQuantity,    m_editQuantity,  m_chkQuality,        m_cbQuality,      m_cbLowQuality,
        m_cbUnique,       m_cbMagicPrefix, m_cbMagicSuffix,     m_cbRarePrefix,   m_cbRareSuffix,
        m_btnMagicAttributes,
    };
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void CRelicsmithDlg::MakeNameBoxSearchable(QComboBox* pCombo) {
    pCombo->setEditable(true);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    // Typing shows the rows that contain the text anywhere; each row's
    // caption is different from every other (rows alike carry their
    // number), so the row chosen is the row meant.
    auto* pCompleter = new QCompleter(pCombo->model(), pCombo);
    pCompleter->setFilterMode(Qt::MatchContains);
    pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    pCompleter->setCompletionMode(QCompleter::PopupCompletion);
    pCompleter->setMaxVisibleItems(pCombo->maxVisibleItems());
    pCombo->setCompleter(pCompleter);
    // Text that names no row does not stay: the box shows its row again.
    connect(pCombo->lineEdit(), &QLineEdit::editingFinished, pCombo, [pCombo] {
        const QString strRow = pCombo->itemText(pCombo->currentIndex());
        if (pCombo->lineEdit()->text() != strRow) pCombo->lineEdit()->setText(strRow);
    });
}

void CRelicsmithDlg::OnInitDialog() {
    // The lists are filled in stored order, so a row's index is its value.
    // The name lists show each row's caption: rows alike and empty rows
    // carry their number.
    const NameTables& names = m_session.Names();
    const std::pair<QComboBox*, NameList> lists[] = {
        {m_cbQuality, NameList::Quality},         {m_cbLowQuality, NameList::LowQuality},
        {m_cbUnique, NameList::Unique},           {m_cbMagicPrefix, NameList::MagicPrefix},
        {m_cbMagicSuffix, NameList::MagicSuffix}, {m_cbRarePrefix, NameList::RarePrefix},
        {m_cbRareSuffix, NameList::RareSuffix},
    };
    m_bShowing = true;
    for (const auto& [pCombo, list] : lists) {
        if (list == NameList::Quality) {
            pCombo->addItems(names[list]);
            continue;
        }
        pCombo->setModel(new NameListModel(names[list], pCombo));
    }
    m_bShowing = false;

    setWindowIcon(m_icon);
    if (const auto& error = m_session.TypesError()) m_prompts.ShowMessage(this, FromFormBytes(*error));
    // Lines of TypeID.txt that were skipped are named, once.
    if (const CatalogueNotes& notes = m_session.Types().Notes(); !notes.Empty()) {
        m_prompts.ShowMessage(this, FromFormBytes(JoinedLines(notes.Lines("TypeID.txt"))));
    }
    m_treeTypes->SetCatalogue(m_session.Types());

    ShowForm(true);
    ShowTitle();
    ShowLayoutNotice(true);
    m_editName->setMaxLength(static_cast<int>(kMaxPersonalName));
    auto* pValidator = new PersonalNameValidator(m_editName);
    pValidator->SetRefusalReport([this](const QString& strWhy) { ShowRefusal(m_editName, strWhy); });
    m_editName->setValidator(pValidator);
    // The quality list is short: it drops down whole, where the height its
    // neighbours share would cut off its last row.
    m_cbQuality->setMaxVisibleItems(std::max(m_cbQuality->count(), 1));

    m_dlgAttributes.Create(this, m_session.Properties());
    m_treeTypes->setFocus();
}

std::optional<ItemForm> CRelicsmithDlg::ReadForm(bool bReport) {
    ItemForm form = m_document.Form();
    form.m_strTypeId = ToFormBytes(m_editTypeId->text());
    form.m_strName = ToFormBytes(m_editName->text());
    for (const FieldBinding& binding : m_bindings) {
        if (auto* pCheck = qobject_cast<QCheckBox*>(binding.pWidget)) form.*binding.pMember = pCheck->isChecked() ? 1 : 0;
    }
    // A field switched off by its check box is not written, so what it
    // holds must not stop a save: without a number in it, it keeps the value
    // it had when the form was last taken for saving (or shown from a file).
    for (const FieldBinding& binding : m_bindings) {
        auto* pEdit = qobject_cast<QLineEdit*>(binding.pWidget);
        if (!pEdit || !binding.bRead) continue;
        if (const std::optional<int32_t> parsed = ParseFormInteger(ToFormBytes(pEdit->text()))) {
            form.*binding.pMember = *parsed;
            continue;
        }
        if (!binding.pGate || form.*binding.pGate == 0) {
            if (bReport) form.*binding.pMember = m_takenForm.*binding.pMember;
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
    m_bEditing = true;
    if (const std::optional<ItemForm> form = ReadForm(false)) m_document.SetForm(*form);
    m_document.SetNames(ReadNameSelections());
    m_bEditing = false;
}

void CRelicsmithDlg::OnFlagClicked() {
    ApplyGates();
    OnFormEdited();
}

void CRelicsmithDlg::ApplyGates() {
    for (const FieldBinding& binding : m_bindings) {
        if (!qobject_cast<QLineEdit*>(binding.pWidget)) continue;
        // Switching a field off leaves its text as it is.
        const QCheckBox* pGate = nullptr;
        for (const FieldBinding& flag : m_bindings) {
            if (binding.pGate && flag.pMember == binding.pGate) pGate = qobject_cast<QCheckBox*>(flag.pWidget);
        }
        binding.pWidget->setEnabled(pGate && pGate->isChecked());
    }
    m_editName->setEnabled(m_chkAddName->isChecked());
}

void CRelicsmithDlg::OnDocumentChanged(DocumentChange change) {
    const bool bShowValues = change == DocumentChange::Form || change == DocumentChange::Everything;
    if (bShowValues && !m_bEditing) ShowForm(change == DocumentChange::Everything);
    // A whole item put in place brings its file's title; a save says itself
    // whether the title changes (a refused save keeps it).
    if (change == DocumentChange::Everything) {
        if (!m_document.FileName().empty()) m_bFileTitle = true;
        ShowTitle();
    }
    setWindowModified(m_document.IsModified());
    m_actUndo->setEnabled(m_document.CanUndo());
    m_actRedo->setEnabled(m_document.CanRedo());
    ShowLayoutNotice(change == DocumentChange::Everything);
}

void CRelicsmithDlg::ShowLayoutNotice(bool bLayoutsChanged) {
    const std::optional<OpenedLayout>& layout = m_document.Layout();
    const bool bOthers = layout && !layout->others.empty();
    if (bLayoutsChanged) {
        // An entry may be the one whose choice brought this change: it goes
        // once its signal is done.
        for (QAction* pAction : m_menuLayouts->actions()) {
            m_menuLayouts->removeAction(pAction);
            pAction->deleteLater();
        }
        if (bOthers) {
            for (const RecordGates& gates : layout->others) {
                QAction* pAction = m_menuLayouts->addAction(QString::fromStdString(LayoutText(gates)));
                connect(pAction, &QAction::triggered, this, [this, gates] { OnSwitchLayout(gates); });
            }
        }
    }
    const bool bCanSwitch = bOthers && m_document.CanSwitchLayout();
    m_menuLayouts->setEnabled(bCanSwitch);
    m_btnOtherLayouts->setEnabled(bCanSwitch);
    if (bOthers) {
        QString strText =
            QString::fromStdString(layout->Description()) + QLatin1Char(' ') + QString::fromStdString(layout->OthersText());
        if (!bCanSwitch) strText += QStringLiteral(" To read it another way, open the file again.");
        m_stLayoutNotice->setText(strText);
    }
    m_wndLayoutNotice->setVisible(bOthers);
}

void CRelicsmithDlg::OnSwitchLayout(const RecordGates& gates) {
    if (const std::optional<std::string> error = m_session.SwitchLayout(gates)) {
        m_prompts.ShowMessage(this, FromFileName(*error));
        return;
    }
    m_takenForm = m_document.Form();
    m_statusBar->showMessage(QStringLiteral("Shown with %1.").arg(QString::fromStdString(LayoutText(gates))),
                             kNoticeTime);
}

void CRelicsmithDlg::ShowForm(bool bStates) {
    const bool bWasShowing = m_bShowing;
    m_bShowing = true;
    const ItemForm& form = m_document.Form();
    const NameSelections& names = m_document.Names();
    for (const FieldBinding& binding : m_bindings) {
        if (auto* pCheck = qobject_cast<QCheckBox*>(binding.pWidget)) {
            pCheck->setChecked(form.*binding.pMember != 0);
        } else if (auto* pEdit = qobject_cast<QLineEdit*>(binding.pWidget)) {
            pEdit->setText(FormatFormInteger(form.*binding.pMember));
        }
    }
    if (m_editName->text() != FromFormBytes(form.m_strName)) m_editName->setText(FromFormBytes(form.m_strName));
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
        ApplyGates();
        m_cbQuality->setEnabled(form.m_bQuality != 0);
        if (form.m_bQuality != 0) {
            OnSelchangeQuality();
        } else {
            HideNameCombos();
        }
        SelectTypeOfDocument();
    }
    m_bShowing = bWasShowing;
}

bool CRelicsmithDlg::SelectTypeOfDocument() {
    const std::string& strCode = m_document.Form().m_strTypeId;
    const bool bWasShowing = m_bShowing;
    m_bShowing = true;
    const bool bFound = m_treeTypes->SelectFirstEntryWithCode(strCode);
    if (m_treeTypes->Filter().isEmpty() && !m_editTypeFilter->text().isEmpty()) {
        // The tree cleared its filter to show the item's type.
        const QSignalBlocker blocker(m_editTypeFilter);
        m_editTypeFilter->clear();
    }
    // The code the item holds, whether the tree lists it or not.
    m_editTypeId->setText(FromFormBytes(strCode));
    m_bShowing = bWasShowing;
    return bFound;
}

void CRelicsmithDlg::ShowTitle() {
    const QString strFile = FromFileName(m_document.FileName());
    QString strTitle = !m_bFileTitle      ? Latin(kMainCaption)
                       : strFile.isEmpty() ? Latin(kFileCaption)
                                           : Latin(kFileCaption) + QStringLiteral(" - ") + strFile;
    // Qt shows "*" in place of "[*]" while there are unsaved changes.
    setWindowTitle(strTitle + QStringLiteral("[*]"));
    setWindowModified(m_document.IsModified());
}

bool CRelicsmithDlg::MayDiscardChanges() {
    if (!m_document.IsModified()) return true;
    switch (m_prompts.AskYesNoCancel(this, QString::fromUtf8(kAskSaveChanges))) {
    case Answer::No: return true;
    case Answer::Cancel: return false;
    case Answer::Yes: break;
    }
    // A form that never had a file asks where to save it.
    if (m_document.FileName().empty()) {
        OnFileSaveAs();
    } else {
        OnFileSave();
    }
    return !m_document.IsModified();
}

void CRelicsmithDlg::reject() {
    if (!MayDiscardChanges()) return;
    QDialog::reject();
}

void CRelicsmithDlg::accept() {
    if (!MayDiscardChanges()) return;
    QDialog::accept();
}

void CRelicsmithDlg::OnFileNew() {
    if (!MayDiscardChanges()) return;
    m_bFileTitle = false;
    m_takenForm = ItemForm{};
    {
        const QSignalBlocker blocker(m_editTypeFilter);
        m_editTypeFilter->clear();
    }
    m_treeTypes->SetFilter(QString());
    m_document.Reset(m_session.StartNames());
    m_statusBar->clearMessage();
    m_treeTypes->setFocus();
}

bool CRelicsmithDlg::OpenPath(const QString& strPath) {
    if (!MayDiscardChanges()) return false;
    return OpenItem(strPath);
}

bool CRelicsmithDlg::OpenItem(const QString& strPath) {
    const ItemOpening opening = m_session.ReadItem(ToFileName(strPath));
    // The form keeps the item it had when the file is no item, or when the
    // user would rather not see a reading that may be wrong.
    if (const std::optional<std::string> error = opening.Error()) {
        m_prompts.ShowMessage(this, FromFileName(*error));
        return false;
    }
    if (const std::optional<std::string> warning = opening.Warning()) {
        if (!m_prompts.AskYesNo(this, OpenAnywayQuestion(QFileInfo(strPath).fileName(), *warning))) return false;
    }
    m_document.Open(opening);
    m_takenForm = m_document.Form();
    m_session.Recent().Add(QFileInfo(strPath).absoluteFilePath());
    m_statusBar->showMessage(QStringLiteral("Opened %1.").arg(QFileInfo(strPath).fileName()), kNoticeTime);
    if (m_treeTypes->SelectedCode() != m_document.Form().m_strTypeId || m_document.Form().m_strTypeId.empty()) {
        m_prompts.ShowMessage(this, TypeNotListedMessage(FromFormBytes(m_document.Form().m_strTypeId)));
    }
    return true;
}

void CRelicsmithDlg::OnFileOpen() {
    if (!MayDiscardChanges()) return;
    FileDialogRequest request;
    request.strDefaultExtension = QStringLiteral("vli");
    request.strFilter = QStringLiteral("Item File (*.vli);;Any File (*)");
    request.bMustExist = true;
    const std::optional<QString> chosen = m_prompts.OpenFile(this, request);
    if (!chosen) return;
    OpenItem(*chosen);
}

void CRelicsmithDlg::FillRecentMenu() {
    m_menuRecent->clear();
    const QStringList files = m_session.Recent().Files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString strPath = files[i];
        QAction* pAction = m_menuRecent->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(strPath).fileName().replace(QLatin1Char('&'),
                                                                                          QStringLiteral("&&"))));
        pAction->setToolTip(strPath);
        pAction->setData(strPath);
        connect(pAction, &QAction::triggered, this, [this, strPath] {
            if (!QFileInfo::exists(strPath)) {
                m_session.Recent().Remove(strPath);
                m_prompts.ShowMessage(this, QStringLiteral("%1\nis no longer there; it is taken off the recent files.")
                                                .arg(strPath));
                return;
            }
            OpenPath(strPath);
        });
    }
    if (files.isEmpty()) m_menuRecent->addAction(QStringLiteral("(keine)"))->setEnabled(false);
}

void CRelicsmithDlg::dragEnterEvent(QDragEnterEvent* pEvent) {
    if (DraggedFile(pEvent->mimeData())) pEvent->acceptProposedAction();
}

void CRelicsmithDlg::dropEvent(QDropEvent* pEvent) {
    const std::optional<QString> file = DraggedFile(pEvent->mimeData());
    if (!file) return;
    pEvent->acceptProposedAction();
    OpenPath(*file);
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
    m_bEditing = true;
    m_document.SetForm(*form);
    m_document.SetNames(ReadNameSelections());
    m_bEditing = false;
    return true;
}

void CRelicsmithDlg::OnFileSave() {
    if (!TakeFormForSave()) return;
    if (!ConfirmGemsLost(m_document.FileName())) return;
    ApplySave(m_document.Save(m_session.NextSeed()));
}

void CRelicsmithDlg::ApplySave(const DocumentSave& save) {
    for (const std::string& strMessage : save.messages) {
        m_prompts.ShowMessage(this, FromFileName(strMessage));
    }
    if (save.bRetitle) {
        m_bFileTitle = true;
        ShowTitle();
    }
    if (save.bWritten) {
        // Numbers show as written (a sign or blanks typed around them go).
        ShowForm(false);
        m_takenForm = m_document.Form();
        m_session.Recent().Add(QFileInfo(FromFileName(m_document.FileName())).absoluteFilePath());
        m_statusBar->showMessage(FromFileName(SaveSummary(save)));
    }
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
    request.strInitialName = FromFormBytes(ProposedFileName(ReadNameSelections(), m_treeTypes->SelectedLabel()));
    request.strFilter = QStringLiteral("Item File (*.vli);;Any File (*)");
    request.bOverwritePrompt = true;
    const std::optional<QString> chosen = m_prompts.SaveFile(this, request);
    if (!chosen) return;

    if (!TakeFormForSave()) return;
    const std::string strFileName = ToFileName(*chosen);
    if (!ConfirmGemsLost(strFileName)) return;
    ApplySave(m_document.SaveAs(strFileName, m_session.NextSeed()));
}

void CRelicsmithDlg::OnExit() { accept(); }

void CRelicsmithDlg::OnEditUndo() { m_document.Undo(); }

void CRelicsmithDlg::OnEditRedo() { m_document.Redo(); }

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

void CRelicsmithDlg::HideNameCombos() {
    for (const auto& [pCombo, pCaption] : m_nameCaptions) {
        pCombo->hide();
        pCaption->hide();
    }
}

void CRelicsmithDlg::OnSelchangeQuality() {
    HideNameCombos();
    // Hidden lists keep their selections for when their quality comes back.
    if (const QualityRule* pRule = QualityRuleOf(m_cbQuality->currentIndex())) {
        for (const NameList list : pRule->lists) {
            QComboBox* pCombo = NameCombo(list);
            // A list becomes searchable when it is first shown: most items
            // never show most lists, and each search costs a line edit, a
            // completer and its popup.
            if (!pCombo->isEditable()) MakeNameBoxSearchable(pCombo);
            pCombo->show();
            for (const auto& [pBox, pCaption] : m_nameCaptions) {
                if (pBox == pCombo) pCaption->show();
            }
        }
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
    m_editTypeId->setText(FromFormBytes(m_treeTypes->SelectedCode()));
    OnFormEdited();
}

void CRelicsmithDlg::ShowRefusal(QWidget* pField, const QString& strWhy) {
    // Said where the user looks, without a box to dismiss; the status line
    // keeps it a while.
    QToolTip::showText(pField->mapToGlobal(QPoint(0, pField->height())), strWhy, pField);
    m_statusBar->showMessage(strWhy, kNoticeTime);
}

bool CRelicsmithDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pWatched == m_editTypeFilter && pKey->key() == Qt::Key_Escape && !m_editTypeFilter->text().isEmpty()) {
            // Escape empties the filter first; only an empty one lets the
            // form have it.
            m_editTypeFilter->clear();
            return true;
        }
        if (pWatched == m_editName && !pKey->text().isEmpty() && pKey->text().front().isPrint() &&
            !m_editName->hasSelectedText() && m_editName->text().size() >= m_editName->maxLength()) {
            const std::u32string longer = (m_editName->text() + pKey->text()).toStdU32String();
            if (const auto refusal = PersonalNameRefusal(longer)) ShowRefusal(m_editName, QString::fromStdString(*refusal));
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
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
    const bool bPlace = m_pRecordView->isHidden();
    if (bPlace) MoveBeside(m_pRecordView.get(), this, Side::Left);
    m_pRecordView->show();
    // A window system that frames the view only once it is shown may place
    // it by a frame other than its own: placed again once the frame is known.
    if (bPlace) {
        QTimer::singleShot(100, m_pRecordView.get(), [this] {
            if (m_pRecordView->isVisible()) MoveBeside(m_pRecordView.get(), this, Side::Left);
        });
    }
    m_pRecordView->raise();
    m_pRecordView->activateWindow();
}

void CRelicsmithDlg::OnAddGems() {
    // Modal: the form is disabled while the socketing window runs, and the
    // window starts afresh at every opening. It takes nothing from the form;
    // the session's catalogue reads the item's attributes for the socket
    // check.
    CAddGemsDlg dlg(m_prompts, this);
    dlg.SetCatalogue(&m_session.Properties());
    dlg.exec();
}

}  // namespace relicsmith
