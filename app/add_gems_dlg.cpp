/*
 * Runs the modal socketing window: it lays out its controls in dialog units and wires each button
 * to a handler. Each handler passes a chosen file path or the selected row to the SocketingModel,
 * then redraws the list and caption from that model. Refusals come back either as a
 * SocketingResult or as an optional string, are shown through Prompts, and stop the redraw. The
 * model is rebuilt from the stored seams and generator when the window is constructed and again on
 * every show the program asks for, so each opening starts empty. Saving checks the model first,
 * then the socket count, and only then asks for a path.
 */
#include "add_gems_dlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <filesystem>

#include "dialog_units.h"
#include "io/pipe_ends.h"
#include "prompts.h"
#include "socketing/socket_check.h"

namespace relicsmith {

namespace {

// The size is passed explicitly, so the whole string converts, including any embedded NUL bytes.
QString FromUtf8(const std::string& strText) { return QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size())); }

// The path is built from UTF-16, so non-ASCII characters in a chosen name are converted as Unicode
// rather than through a narrow encoding.
std::filesystem::path PathOf(const QString& strPath) { return {strPath.toStdU16String()}; }

/// The open dialog of an item or gem file.
FileDialogRequest OpenRequest(const QString& strKind) {
    FileDialogRequest request;
    request.strDefaultExtension = QStringLiteral("vli");
    // For "Gem File" this gives "Gem File (*.vli *.itm *.item);;Any File (*)". The second filter
    // lets any file be picked, and bMustExist keeps the dialog from returning a name that is not
    // on disk.
    request.strFilter = strKind + QStringLiteral(" (*.vli *.itm *.item);;Any File (*)");
    request.bMustExist = true;
    return request;
}

}  // namespace

// m_model is built from m_seams after the move, which works only because the header declares
// m_seams before m_model.
CAddGemsDlg::CAddGemsDlg(Prompts& prompts, QWidget* pParent, SocketingSeams seams, RuntimeRandom& rng)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_prompts(prompts),
      m_seams(std::move(seams)),
      m_pRandom(&rng),
      m_model(m_seams, rng) {
    // The buttons must exist before they are connected; until CreateControls runs, their pointers
    // are null.
    CreateControls();

    // Button clicks.
    connect(m_btnOpenItem, &QPushButton::clicked, this, &CAddGemsDlg::OnOpenItem);
    connect(m_btnAddGem, &QPushButton::clicked, this, &CAddGemsDlg::OnAddGem);
    connect(m_btnDeleteGem, &QPushButton::clicked, this, &CAddGemsDlg::OnDeleteGem);
    connect(m_btnSaveItem, &QPushButton::clicked, this, &CAddGemsDlg::OnSaveItem);
    connect(m_btnDuplicateGem, &QPushButton::clicked, this, &CAddGemsDlg::OnDuplicateGem);
    connect(m_btnClose, &QPushButton::clicked, this, &CAddGemsDlg::OnCloseButton);

    // Fills the list and caption before the first show; showEvent does this again on each
    // requested show.
    OnInitDialog();
}

CAddGemsDlg::~CAddGemsDlg() = default;

void CAddGemsDlg::CreateControls() {
    setModal(true);
    setFont(DialogFont());
    const DialogUnits units(font());
    // With an average character width of 6 px and a height of 13 px, this gives 278 × 211 pixels:
    // 185·6/4 = 277.5 rounds to 278, and 130·13/8 = 211.25 rounds to 211.
    setFixedSize(units.Size(185, 130));

    auto button = [&](const QString& strText, int nX, int nY, int nWidth, int nHeight) {
        auto* pButton = new QPushButton(strText, this);
        units.Place(pButton, nX, nY, nWidth, nHeight);
        // No button is the default: Enter presses only the focused one.
        pButton->setAutoDefault(true);
        pButton->setDefault(false);
        return pButton;
    };

    // Creation order is the tab order.
    m_btnOpenItem = button(QStringLiteral("Item \u00f6ffnen"), 5, 10, 55, 15);
    m_listGems = new QListWidget(this);
    units.Place(m_listGems, 5, 50, 175, 75);
    m_listGems->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long entries stay on one line, neither wrapped nor cut short, and are reached with a scroll
    // bar that is always present and moves by pixel.
    m_listGems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_listGems->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listGems->setWordWrap(false);
    m_listGems->setTextElideMode(Qt::ElideNone);
    m_btnAddGem = button(QStringLiteral("Gem hinzuf\u00fcgen"), 65, 10, 55, 15);
    m_btnDeleteGem = button(QStringLiteral("Gem l\u00f6schen"), 125, 10, 55, 15);
    m_btnSaveItem = button(QStringLiteral("Item speichern"), 5, 30, 55, 15);
    m_btnClose = button(QStringLiteral("Schliesen"), 125, 30, 55, 15);
    m_btnDuplicateGem = button(QStringLiteral("Gem duplizieren"), 65, 30, 55, 15);
    m_stNote = new QLabel(QString::fromUtf8(kSocketingNote), this);
    units.Place(m_stNote, 5, 0, 175, 10);
    m_stNote->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QWidget* const tabOrder[] = {m_btnOpenItem, m_listGems, m_btnAddGem,      m_btnDeleteGem,
                                 m_btnSaveItem, m_btnClose, m_btnDuplicateGem};
    // The loop starts at 1 and links each widget to the one before it, so seven widgets need six
    // calls.
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    // Each control is named for the tests and tools that look it up.
    const std::pair<QWidget*, const char*> names[] = {
        {m_btnOpenItem, "btnOpenItem"}, {m_listGems, "listGems"}, {m_btnAddGem, "btnAddGem"},
        {m_btnDeleteGem, "btnDeleteGem"}, {m_btnSaveItem, "btnSaveItem"}, {m_btnClose, "btnClose"},
        {m_btnDuplicateGem, "btnDuplicateGem"}, {m_stNote, "stNote"},
    };
    for (const auto& [pWidget, szName] : names) pWidget->setObjectName(QLatin1String(szName));
}

void CAddGemsDlg::OnInitDialog() {
    // Assigning a new model drops any loaded item and gems.
    m_model = SocketingModel(m_seams, *m_pRandom);
    ShowModel(false);
}

void CAddGemsDlg::showEvent(QShowEvent* pEvent) {
    // Every opening starts afresh; a window shown again by the system (after
    // being minimised) keeps its state.
    if (!pEvent->spontaneous()) OnInitDialog();
    QDialog::showEvent(pEvent);
}

int CAddGemsDlg::SelectedEntry() const {
    const QList<QListWidgetItem*> selected = m_listGems->selectedItems();
    // The list allows only single selection, so there is at most one selected item; its row is
    // returned.
    return selected.isEmpty() ? -1 : m_listGems->row(selected.front());
}

void CAddGemsDlg::ShowModel(bool bKeepSelection) {
    // The row is read before clear(), which drops the selection.
    const int nSelected = bKeepSelection ? SelectedEntry() : -1;
    QStringList entries;
    for (const std::string& strEntry : m_model.Entries()) entries.append(FromUtf8(strEntry));
    m_listGems->clear();
    m_listGems->addItems(entries);
    // If the list has shrunk, an old row is left unselected. For example, row 3 with only three
    // entries left (rows 0 to 2) selects nothing.
    if (nSelected >= 0 && nSelected < m_listGems->count()) m_listGems->setCurrentRow(nSelected);
    setWindowTitle(FromUtf8(m_model.Caption()));
}

bool CAddGemsDlg::Report(const SocketingResult& result) {
    // Returns false once the refusal is shown; the callers redraw only on true.
    if (result.refusal) {
        m_prompts.ShowMessage(this, FromUtf8(*result.refusal));
        return false;
    }
    return true;
}

bool CAddGemsDlg::RefuseUnlessFile(const QString& strPath) {
    // Items and gems are files: a FIFO or a device is named, never waited on.
    const std::optional<std::string> refusal = NotAFileRefusal(PathOf(strPath));
    if (refusal) m_prompts.ShowMessage(this, FromUtf8(*refusal));
    // True means refused, so callers return on true.
    return refusal.has_value();
}

void CAddGemsDlg::OnOpenItem() {
    const std::optional<QString> chosen = m_prompts.OpenFile(this, OpenRequest(QStringLiteral("Item File")));
    if (!chosen) return;
    if (RefuseUnlessFile(*chosen)) return;
    // The leading lines change, so a kept selection would point at another gem.
    if (Report(m_model.OpenItem(PathOf(*chosen)))) ShowModel(false);
}

void CAddGemsDlg::OnAddGem() {
    // Checked before the file dialog, so the user is not asked for a gem that could not be added.
    if (const std::optional<std::string> refusal = m_model.CheckCanAddGem()) {
        m_prompts.ShowMessage(this, FromUtf8(*refusal));
        return;
    }
    const std::optional<QString> chosen = m_prompts.OpenFile(this, OpenRequest(QStringLiteral("Gem File")));
    // Thanks to short-circuit evaluation, the file check runs only when a path was chosen.
    if (!chosen || RefuseUnlessFile(*chosen)) return;
    // The selection stays on its row after the gem is added.
    if (Report(m_model.AddGem(PathOf(*chosen)))) ShowModel(true);
}

void CAddGemsDlg::OnDeleteGem() {
    // A -1 from SelectedEntry is passed on as it is; any refusal comes back through Report. The
    // selection is dropped because the rows after the deleted one shift.
    if (Report(m_model.DeleteGem(SelectedEntry()))) ShowModel(false);
}

void CAddGemsDlg::OnSaveItem() {
    if (const std::optional<std::string> refusal = m_model.CheckCanSave()) {
        m_prompts.ShowMessage(this, FromUtf8(*refusal));
        return;
    }
    // The socket check comes before the save dialog; declining it ends the save.
    if (!ConfirmGemsFitSockets()) return;
    FileDialogRequest request;
    request.strDefaultExtension = QStringLiteral("vli");
    request.strInitialName = FromUtf8(m_model.DefaultSaveName());
    request.strFilter = QStringLiteral("Item File (*.vli);;Any File (*)");
    // Choosing an existing file asks before overwriting it.
    request.bOverwritePrompt = true;
    const std::optional<QString> chosen = m_prompts.SaveFile(this, request);
    if (!chosen) return;
    // Only a refusal is shown here; the list and caption are left as they are.
    Report(m_model.SaveItem(PathOf(*chosen)));
}

bool CAddGemsDlg::ConfirmGemsFitSockets() {
    // Without a catalogue, an empty AttributeIndex is passed.
    const AttributeIndex index = m_pCatalogue ? AttributeIndex(m_pCatalogue->Index()) : AttributeIndex();
    const std::optional<SocketShortfall> shortfall = GemsBeyondSockets(m_model, index);
    if (!shortfall) return true;
    QString strText = FromUtf8(GemsBeyondSocketsText(*shortfall));
    // The first character is raised to upper case because the text opens the sentence.
    strText[0] = strText[0].toUpper();
    // Yes saves anyway; No returns false and the save stops.
    return m_prompts.AskYesNo(this, strText + QStringLiteral(".\nSave all the gems anyway?"));
}

void CAddGemsDlg::OnDuplicateGem() {
    if (Report(m_model.DuplicateGem(SelectedEntry()))) ShowModel(true);
}

// Closes the modal window with a rejected result.
void CAddGemsDlg::OnCloseButton() { reject(); }

}  // namespace relicsmith
