#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <optional>

#include "attributes/attribute_encoding.h"
#include "attributes/attribute_list_model.h"
#include "catalogue/property_catalogue.h"
#include "encoding/encoded_attribute.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace relicsmith {

class Prompts;

/// Captions and texts of the attribute window.
inline constexpr const char* kAttributesCaption = "Magische Attribute Hinzuf\u00fcgen";
inline constexpr const char* kAttributesLimitNote = "Achtung: Maximale Anzahl an Attributen ist 24!";

/// The magic attribute window: a modeless window beside the main form that
/// holds the item's attribute list. The main form creates it hidden at start
/// and shows it on demand; the list lasts while the window is hidden, and is
/// freed, with the catalogue file closed, when the window goes with the form.
class CMagicAttributesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMagicAttributesDlg(Prompts& prompts, QWidget* pParent = nullptr);
    ~CMagicAttributesDlg() override;

    /// Creates the window owned by `pOwner` and loads the catalogue (by
    /// default Properties.txt in the working folder); a missing file is
    /// reported and the window stays usable with an empty catalogue. The
    /// window is left hidden.
    void Create(QWidget* pOwner, const std::filesystem::path& propertiesPath = "Properties.txt");

    /// Builds the controls and lists the catalogue in them, once. The window
    /// does this before it is first shown: a window that may never be opened
    /// costs nothing at start-up. Until then the controls below are null.
    void EnsureControls();
    void setVisible(bool bVisible) override;

    /// The head of the attribute list, null while it is empty; the encoder
    /// reads it at every save.
    const EncodedAttribute* AttributesHead() const { return m_attributes.Head(); }
    const AttributeListModel& Attributes() const { return m_attributes; }
    const PropertyCatalogue& Catalogue() const { return m_catalogue; }

    /// Where new attributes take their memory from; the heap by default.
    /// The allocator must outlive the window.
    void SetAllocator(const AttributeAllocator& allocator) { m_pAllocator = &allocator; }

    // Handlers, in the order the window connects them.
    void OnAddAttribute();
    void OnRemoveAttribute();
    void OnRemoveAllAttributes();
    void OnCloseButton();
    void OnPropertyItemChanged();

    // Controls, in the order of the window's members.
    QComboBox* m_cbTimeOfDay = nullptr;    // 1051
    QComboBox* m_cbSkillTab = nullptr;     // 1050
    QComboBox* m_cbSkill = nullptr;        // 1049
    QComboBox* m_cbParam4 = nullptr;       // 1048
    QLabel* m_stParam4 = nullptr;          // 1047
    QTreeWidget* m_lvProperties = nullptr; // 1046, the catalogue
    QComboBox* m_cbParam3 = nullptr;       // 1045
    QComboBox* m_cbParam2 = nullptr;       // 1044
    QComboBox* m_cbParam1 = nullptr;       // 1043
    QLabel* m_stParam3 = nullptr;          // 1042
    QLabel* m_stParam2 = nullptr;          // 1040
    QLabel* m_stParam1 = nullptr;          // 1038
    QListWidget* m_lbAttributes = nullptr; // 1033

    QPushButton* m_btnAdd = nullptr;        // 1034, the default button
    QPushButton* m_btnRemove = nullptr;     // 1035
    QPushButton* m_btnRemoveAll = nullptr;  // 1036
    QPushButton* m_btnClose = nullptr;      // 1037
    QLabel* m_stLimitNote = nullptr;

private:
    void CreateControls();
    void OnInitDialog(const std::filesystem::path& propertiesPath);
    /// The catalogue's rows into the list view, and the drop-down lists at
    /// their first entry when there is a catalogue.
    void FillCatalogueList();
    /// The first selected catalogue row, if any.
    std::optional<int> SelectedPropertyRow() const;
    /// Parameter inputs and labels by position 0..3.
    std::array<QComboBox*, 4> ParamInputs() const { return {m_cbParam1, m_cbParam2, m_cbParam3, m_cbParam4}; }
    std::array<QLabel*, 4> ParamLabels() const { return {m_stParam1, m_stParam2, m_stParam3, m_stParam4}; }
    void ShowOnlyList(QComboBox* pList);

    Prompts& m_prompts;
    AttributeListModel m_attributes;
    PropertyCatalogue m_catalogue;
    AttributeAllocator m_defaultAllocator;
    const AttributeAllocator* m_pAllocator = &m_defaultAllocator;
    /// The row that was last seen both selected and current; -1 when none.
    /// The selection step runs only when a row newly reaches that state.
    int m_nSelectedFocusedRow = -1;
    bool m_bControlsBuilt = false;
};

}  // namespace relicsmith
