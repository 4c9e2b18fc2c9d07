#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "catalogue/type_catalogue.h"
#include "encoding/item_file.h"
#include "encoding/item_form.h"
#include "encoding/item_record.h"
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

class Prompts;
class TypeTreeWidget;

inline constexpr const char* kMainCaption = "Vorlund Relicsmith BETA 1.2 -=modified by Orsek=-";
inline constexpr const char* kMsgNotAnInteger = "Please enter an integer.";
inline constexpr const char* kMsgErrorTypeId = "Error TypeID!";

/// The item form: the type tree, flags, numbers, quality and names of one
/// item, and the menus that save it. It reads its widgets, hands the values
/// to the core and shows what comes back.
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

    /// Moves the form's values into the widgets (false) or back (true). A
    /// number field whose check box is clear and that holds no integer is
    /// passed over: it keeps its last value, which no save writes. Any other
    /// field that holds no integer is reported, enabled and given the focus,
    /// and stops the transfer; the fields before it keep their new values.
    /// Returns false then.
    bool DoDataExchange(bool bSaveAndValidate);

    /// Where each save takes its seed from; the clock by default.
    void SetSeedSource(std::function<uint32_t()> seedSource) { m_seedSource = std::move(seedSource); }

    /// The selections of the seven lists as a save reads them.
    NameSelections CurrentNameSelections() const;
    /// The file name Save As offers for the current choices.
    QString ProposedFileName() const;

    // Handlers, in the order the form connects them.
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
    void OnAddGems();

    /// The modeless attribute window and the list it holds.
    CMagicAttributesDlg m_dlgAttributes;

    // Controls, in template order (which is the tab order).
    TypeTreeWidget* m_treeTypes = nullptr;           // 1011
    QLineEdit* m_editTypeId = nullptr;               // 1000, read-only
    QCheckBox* m_chkStarterItem = nullptr;           // 1007
    QCheckBox* m_chkIdentified = nullptr;            // 1005
    QCheckBox* m_chkEthereal = nullptr;              // 1001
    QCheckBox* m_chkSocketed = nullptr;              // 1002
    QLineEdit* m_editSockets = nullptr;              // 1008
    QCheckBox* m_chkAddGems = nullptr;               // 1006, never enabled
    QLineEdit* m_editGems = nullptr;                 // 1010, never enabled
    QCheckBox* m_chkAddName = nullptr;               // 1003
    QLineEdit* m_editName = nullptr;                 // 1004
    QCheckBox* m_chkDurability = nullptr;            // 1016
    QLineEdit* m_editDurability = nullptr;           // 1013
    QLineEdit* m_editMaxDurability = nullptr;        // 1014
    QCheckBox* m_chkRingAmuletJewelCharm = nullptr;  // 1018
    QLineEdit* m_editVariant = nullptr;              // 1019, never shown
    QCheckBox* m_chkDefense = nullptr;               // 1012
    QLineEdit* m_editDefense = nullptr;              // 1015
    QCheckBox* m_chkQuantity = nullptr;              // 1021
    QLineEdit* m_editQuantity = nullptr;             // 1023
    QCheckBox* m_chkQuality = nullptr;               // 1022
    QComboBox* m_cbQuality = nullptr;                // 1020
    QComboBox* m_cbLowQuality = nullptr;             // 1024
    QLabel* m_stTypeId = nullptr;                    // "Typen ID"
    QLabel* m_stSlash = nullptr;                     // "/"
    QComboBox* m_cbUnique = nullptr;                 // 1025
    QComboBox* m_cbMagicPrefix = nullptr;            // 1026
    QComboBox* m_cbMagicSuffix = nullptr;            // 1027
    QComboBox* m_cbRarePrefix = nullptr;             // 1031
    QComboBox* m_cbRareSuffix = nullptr;             // 1032
    QPushButton* m_btnMagicAttributes = nullptr;     // 1035, the default button
    QLabel* m_stDefenseRange = nullptr;              // "(0-1013)"
    QLabel* m_stDurabilityRange = nullptr;           // "(0- 255)"

    QMenuBar* m_menuBar = nullptr;
    QAction* m_actFileSave = nullptr;
    QAction* m_actFileSaveAs = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actAddGems = nullptr;

    /// The form's values as last transferred.
    ItemForm m_form;
    /// The last record written and its length in bits before the padding.
    std::array<uint8_t, kRecordBytes> m_byRecord{};
    uint32_t m_nRecordBits = 0;
    /// The file Save writes; empty until a save or Save As names one.
    QString m_strFileName;
    QIcon m_hIcon;

private:
    void CreateControls();
    void OnInitDialog(const NameTables& names);
    void FillTypeTree();
    void HideNameCombos();
    /// Shows the messages, title and record a save left.
    void ApplySaveOutcome(const SaveOutcome& outcome);
    bool ExchangeNumber(bool bSaveAndValidate, QLineEdit* pEdit, const QCheckBox* pGate, int32_t& nValue);

    Prompts& m_prompts;
    std::function<uint32_t()> m_seedSource;
    TypeCatalogue m_typeCatalogue;
    std::unordered_map<const QTreeWidgetItem*, const TypeNode*> m_typeNodes;
};

}  // namespace relicsmith
