#pragma once

#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "catalogue/type_catalogue.h"
#include "document/item_document.h"
#include "encoding/item_form.h"
#include "encoding/item_text.h"
#include "magic_attributes_dlg.h"
#include "name_tables.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTreeWidgetItem;

namespace relicsmith {

class CRecordViewDlg;
class Prompts;
class TypeTreeWidget;

inline constexpr const char* kMainCaption = "Vorlund Relicsmith BETA 1.2 -=modified by Orsek=-";
/// The title once the form belongs to a file: this, " - " and the file.
inline constexpr const char* kFileCaption = "VRN Relicsmith BETA 1.01";
inline constexpr const char* kMsgNotAnInteger = "Please enter an integer.";
inline constexpr const char* kMsgErrorTypeId = "Error TypeID!";

/// The item form: the type tree, flags, numbers, quality and names of one
/// item, and the menus that open and save it. The item itself is an
/// ItemDocument that the form shares with the attribute window and the
/// record view; the form shows it, writes every edit into it and hands it
/// to the core to be saved.
class CRelicsmithDlg : public QDialog {
    Q_OBJECT
public:
    /// Builds the form and runs its start-up at once: the lists, the type tree
    /// from TypeID.txt (see CataloguePath), the first selections and the
    /// hidden attribute window. Missing catalogues are reported here, before
    /// the form is shown.
    explicit CRelicsmithDlg(Prompts& prompts, const NameTables& names = LoadNameTables(),
                            QWidget* pParent = nullptr);
    ~CRelicsmithDlg() override;

    /// Where each save takes its seed from; the clock by default.
    void SetSeedSource(std::function<uint32_t()> seedSource) { m_seedSource = std::move(seedSource); }

    /// The item being edited.
    const ItemDocument& Document() const { return m_document; }

    // Handlers, in the order the form connects them.
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnExit();
    void OnCheckSocketed();
    void OnCheckAddName();
    void OnCheckDurability();
    void OnCheckDefense();
    void OnCheckRingAmuletJewelCharm();
    void OnCheckQuality();
    void OnCheckQuantity();
    void OnSelchangeQuality();
    void OnSelchangedTypeTree();
    void OnMagicAttributes();
    void OnShowRecord();
    void OnAddGems();

private:
    void CreateControls();
    void OnInitDialog(const NameTables& names);
    void FillTypeTree();
    void HideNameCombos();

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
    /// Shows the document's values in the widgets. With `bStates`, the
    /// enabled fields, the quality's name lists and the type tree follow
    /// them too, as after opening a file.
    void ShowForm(bool bStates);
    /// Selects the first type tree entry with the document's type code; the
    /// code field shows the code even when there is none. False then.
    bool SelectTypeOfDocument();
    /// Asks before a save to `strFileName` would drop gems; false for No.
    bool ConfirmGemsLost(const std::string& strFileName);
    /// Shows the messages and title a save left.
    void ApplySave(const DocumentSave& save);
    void ShowFileCaption();
    /// The file name Save As offers for the current choices.
    QString ProposedFileName() const;
    std::optional<TypeCatalogue::NodeId> SelectedTypeNode() const;
    /// The combo box that shows a name list.
    QComboBox* NameCombo(NameList list) const;

    Prompts& m_prompts;
    std::function<uint32_t()> m_seedSource;
    ItemDocument m_document;
    TypeCatalogue m_typeCatalogue;
    std::unordered_map<const QTreeWidgetItem*, TypeCatalogue::NodeId> m_typeNodes;
    /// The form as last taken for a save or shown from a file: what a
    /// switched-off number field keeps.
    ItemForm m_takenForm;
    /// Set while the form shows the document, so the widgets' change
    /// signals are not taken for edits.
    bool m_bShowing = false;
    QIcon m_icon;

    /// The modeless attribute window and the record view.
    CMagicAttributesDlg m_dlgAttributes;
    std::unique_ptr<CRecordViewDlg> m_pRecordView;

    // Controls, in tab order.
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
    QPushButton* m_btnMagicAttributes = nullptr;  // the default button
    QLabel* m_stDefenseRange = nullptr;
    QLabel* m_stDurabilityRange = nullptr;

    QMenuBar* m_menuBar = nullptr;
    QAction* m_actFileOpen = nullptr;
    QAction* m_actFileSave = nullptr;
    QAction* m_actFileSaveAs = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actAddGems = nullptr;
    QAction* m_actShowRecord = nullptr;
};

}  // namespace relicsmith
