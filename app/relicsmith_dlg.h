#pragma once

#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_session.h"
#include "document/item_document.h"
#include "encoding/item_form.h"
#include "magic_attributes_dlg.h"
#include "name_tables.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace relicsmith {

class CRecordViewDlg;
class Prompts;
class TypeTreeWidget;

inline constexpr const char* kMainCaption = "Vorlund Relicsmith BETA 1.2 -=modified by Orsek=-";
/// The title once the form belongs to a file: this, " - " and the file.
inline constexpr const char* kFileCaption = "VRN Relicsmith BETA 1.01";
inline constexpr const char* kMsgNotAnInteger = "Please enter an integer.";
inline constexpr const char* kMsgErrorTypeId = "Error TypeID!";
/// The question before unsaved changes would be lost.
inline constexpr const char* kAskSaveChanges = "\u00c4nderungen speichern?";

/// The item form: the type tree, flags, numbers, quality and names of one
/// item, and the menus that start, open and save it. The item itself is the
/// session's ItemDocument, which the form shares with the attribute window
/// and the record view: the form observes it like they do, and writes every
/// edit into it.
class CRelicsmithDlg : public QDialog {
    Q_OBJECT
public:
    /// Builds the form over `session` and runs its start-up at once: the
    /// lists, the type tree, the first selections and the hidden attribute
    /// window. Missing catalogues are reported here, before the form is
    /// shown. The session must outlive the form.
    explicit CRelicsmithDlg(AppSession& session, QWidget* pParent = nullptr);
    /// The same over a session of its own.
    explicit CRelicsmithDlg(Prompts& prompts, const NameTables& names = LoadNameTables(),
                            QWidget* pParent = nullptr);
    ~CRelicsmithDlg() override;

    /// Where each save takes its seed from; the clock by default.
    void SetSeedSource(std::function<uint32_t()> seedSource) { m_session.SetSeedSource(std::move(seedSource)); }

    /// The item being edited.
    const ItemDocument& Document() const { return m_document; }

    /// Opens an item file, as the file dialog, a recent file, the command
    /// line or a drop does: asks first when unsaved changes would be lost.
    /// False when nothing was opened.
    bool OpenPath(const QString& strPath);

    // Handlers, in the order the form connects them.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnExit();
    void OnEditUndo();
    void OnEditRedo();
    void OnCheckQuality();
    void OnSelchangeQuality();
    void OnSelchangedTypeTree();
    void OnMagicAttributes();
    void OnShowRecord();
    void OnAddGems();

    /// Escape and the close box come here: with unsaved changes the user is
    /// asked first, and Cancel keeps the form.
    void reject() override;
    void accept() override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    /// One control of the form bound to one member of the item form.
    struct FieldBinding {
        /// A QCheckBox for a flag, a QLineEdit for a number.
        QWidget* pWidget;
        int32_t ItemForm::* pMember;
        /// The flag that switches a number field on; null for a field that
        /// the form never switches on.
        int32_t ItemForm::* pGate;
        /// False for a number the form shows but never reads.
        bool bRead;
        /// What messages call the field.
        const char* szName;
    };

    /// Over `pSession`, or over `pOwnedSession` when that is null.
    CRelicsmithDlg(AppSession* pSession, std::unique_ptr<AppSession> pOwnedSession, QWidget* pParent);
    void CreateControls();
    void CreateMenus();
    void OnInitDialog();
    void HideNameCombos();
    /// Name lists filter their rows as the user types; a row keeps its index.
    void MakeNameBoxSearchable(QComboBox* pCombo);

    /// The form as the widgets hold it. A number field that holds no
    /// integer keeps the document's value; with `bReport`, a switched-off
    /// one keeps its value as last taken for saving, and any other is
    /// reported, enabled and focused, and nothing is returned.
    std::optional<ItemForm> ReadForm(bool bReport);
    /// The selections of the seven lists as a save reads them.
    NameSelections ReadNameSelections() const;
    /// Reads the form strictly and checks the personal name, reporting what
    /// is wrong; puts the form and the selections into the document. False
    /// when nothing may be saved.
    bool TakeFormForSave();
    /// Writes the widgets' state into the document as the user edits.
    void OnFormEdited();
    /// A flag's check box was clicked: its fields follow, then the document.
    void OnFlagClicked();
    /// The number fields enabled as their flags say.
    void ApplyGates();
    /// What the form does when the document changes.
    void OnDocumentChanged(DocumentChange change);
    /// Shows the document's values in the widgets. With `bStates`, the
    /// enabled fields, the quality's name lists and the type tree follow
    /// them too, as after opening a file or an undo.
    void ShowForm(bool bStates);
    /// Selects the first type tree entry with the document's type code; the
    /// code field shows the code even when there is none. False then.
    bool SelectTypeOfDocument();
    /// With unsaved changes, asks whether to save them first. False when the
    /// user cancels (or a save asked for does not happen).
    bool MayDiscardChanges();
    /// Opens an item file without asking about unsaved changes; a reading
    /// with warnings is shown only when the user still wants it. False when
    /// nothing was opened.
    bool OpenItem(const QString& strPath);
    /// Shows the opened record read with the numbers of `gates` instead.
    void OnSwitchLayout(const RecordGates& gates);
    /// The notice above the form and the menu of other layouts follow how
    /// the opened record was read; with `bLayoutsChanged` the menu's
    /// entries are made afresh.
    void ShowLayoutNotice(bool bLayoutsChanged);
    /// Asks before a save to `strFileName` would drop gems; false for No.
    bool ConfirmGemsLost(const std::string& strFileName);
    /// Shows the messages a save left and says in the status line what was
    /// written.
    void ApplySave(const DocumentSave& save);
    void ShowTitle();
    void FillRecentMenu();
    /// Says at the field why what was typed there was refused.
    void ShowRefusal(QWidget* pField, const QString& strWhy);
    /// The combo box that shows a name list.
    QComboBox* NameCombo(NameList list) const;

    std::unique_ptr<AppSession> m_pOwnedSession;
    AppSession& m_session;
    Prompts& m_prompts;
    ItemDocument& m_document;
    ItemDocument::ObserverId m_nObserver = 0;
    /// The form as last taken for a save or shown from a file: what a
    /// switched-off number field keeps.
    ItemForm m_takenForm;
    /// Set while the form shows the document, so the widgets' change
    /// signals are not taken for edits.
    bool m_bShowing = false;
    /// Set while the form writes an edit into the document, so it does not
    /// show its own edit back.
    bool m_bEditing = false;
    /// The title names the file kind once a save or an opening happened.
    bool m_bFileTitle = false;
    QIcon m_icon;
    std::vector<FieldBinding> m_bindings;

    /// The modeless attribute window and the record view.
    CMagicAttributesDlg m_dlgAttributes;
    std::unique_ptr<CRecordViewDlg> m_pRecordView;

    // Controls, in tab order.
    QLineEdit* m_editTypeFilter = nullptr;
    TypeTreeWidget* m_treeTypes = nullptr;
    QLineEdit* m_editTypeId = nullptr;  // read-only
    QCheckBox* m_chkStarterItem = nullptr;
    QCheckBox* m_chkIdentified = nullptr;
    QCheckBox* m_chkEthereal = nullptr;
    QCheckBox* m_chkSocketed = nullptr;
    QLineEdit* m_editSockets = nullptr;
    QCheckBox* m_chkAddGems = nullptr;  // never enabled
    QLineEdit* m_editGems = nullptr;    // never enabled
    QCheckBox* m_chkAddName = nullptr;
    QLineEdit* m_editName = nullptr;
    QCheckBox* m_chkDurability = nullptr;
    QLineEdit* m_editDurability = nullptr;
    QLineEdit* m_editMaxDurability = nullptr;
    QCheckBox* m_chkRingAmuletJewelCharm = nullptr;
    QLineEdit* m_editVariant = nullptr;  // never shown
    QCheckBox* m_chkDefense = nullptr;
    QLineEdit* m_editDefense = nullptr;
    QCheckBox* m_chkQuantity = nullptr;
    QLineEdit* m_editQuantity = nullptr;
    QCheckBox* m_chkQuality = nullptr;
    QComboBox* m_cbQuality = nullptr;
    QComboBox* m_cbLowQuality = nullptr;
    QLabel* m_stTypeId = nullptr;
    QLabel* m_stSlash = nullptr;
    QComboBox* m_cbUnique = nullptr;
    QComboBox* m_cbMagicPrefix = nullptr;
    QComboBox* m_cbMagicSuffix = nullptr;
    QComboBox* m_cbRarePrefix = nullptr;
    QComboBox* m_cbRareSuffix = nullptr;
    /// The captions above the name lists, shown with their lists.
    std::vector<std::pair<QComboBox*, QLabel*>> m_nameCaptions;
    QPushButton* m_btnMagicAttributes = nullptr;  // the default button
    QLabel* m_stDefenseRange = nullptr;
    QLabel* m_stDurabilityRange = nullptr;
    QStatusBar* m_statusBar = nullptr;
    /// Shown while an opened record also reads with other numbers: how it
    /// was read, and the way to the other readings.
    QWidget* m_wndLayoutNotice = nullptr;
    QLabel* m_stLayoutNotice = nullptr;
    QToolButton* m_btnOtherLayouts = nullptr;

    QMenuBar* m_menuBar = nullptr;
    QMenu* m_menuRecent = nullptr;
    /// The other layouts the opened record fits, one entry each; the notice's
    /// button shows the same menu.
    QMenu* m_menuLayouts = nullptr;
    QAction* m_actFileNew = nullptr;
    QAction* m_actFileOpen = nullptr;
    QAction* m_actFileSave = nullptr;
    QAction* m_actFileSaveAs = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actUndo = nullptr;
    QAction* m_actRedo = nullptr;
    QAction* m_actAddGems = nullptr;
    QAction* m_actShowRecord = nullptr;
};

}  // namespace relicsmith
