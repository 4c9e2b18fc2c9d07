#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <optional>

#include "attributes/attribute_decoding.h"
#include "attributes/attribute_encoding.h"
#include "attributes/typed_input.h"
#include "catalogue/property_catalogue.h"
#include "document/item_document.h"
#include "property_list_model.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace relicsmith {

class Prompts;

/// Captions and texts of the attribute window.
inline constexpr const char* kAttributesCaption = "Magische Attribute Hinzuf\u00fcgen";

/// The magic attribute window: a modeless window beside the main form in
/// which the user builds the attribute list of the item document. The main
/// form creates it hidden at start and shows it on demand; the catalogue
/// file stays open until the window goes with the form.
class CMagicAttributesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMagicAttributesDlg(ItemDocument& document, Prompts& prompts, QWidget* pParent = nullptr);
    ~CMagicAttributesDlg() override;

    /// Creates the window owned by `pOwner` and loads the catalogue (by
    /// default Properties.txt in the working folder); a missing file is
    /// reported and the window stays usable with an empty catalogue. The
    /// window is left hidden.
    void Create(QWidget* pOwner, const std::filesystem::path& propertiesPath = "Properties.txt");
    /// The same over a catalogue loaded by the caller, which must outlive
    /// the window; its failure and notes are reported as above.
    void Create(QWidget* pOwner, const PropertyCatalogue& catalogue);

    /// Builds the controls and lists the catalogue in them, once. The window
    /// does this before it is first shown: a window that may never be opened
    /// costs nothing at start-up.
    void EnsureControls();
    void setVisible(bool bVisible) override;

    /// The catalogue the window lists; opened items find their attributes'
    /// rows in it.
    const PropertyCatalogue& Catalogue() const { return *m_pCatalogue; }

    /// Where new attributes take their memory from; the heap by default.
    /// The allocator must outlive the window.
    void SetAllocator(const AttributeAllocator& allocator) { m_pAllocator = &allocator; }

    // Handlers, in the order the window connects them.
    void OnAddAttribute();
    void OnRemoveAttribute();
    void OnRemoveAllAttributes();
    void OnCloseButton();
    void OnPropertyItemChanged();
    /// The selected line of the attribute list into the inputs: its
    /// catalogue row selected, its values typed or picked.
    void OnAttributeLineSelected();
    /// The inputs replace the selected line, which keeps its place.
    void OnReplaceAttribute();
    /// The selected line one place up or down (Ctrl+Up, Ctrl+Down).
    void OnMoveAttributeUp();
    void OnMoveAttributeDown();

private:
    void CreateControls();
    void OnInitDialog(const PropertyCatalogue& catalogue);
    /// The catalogue's rows into the list view, and the drop-down lists at
    /// their first entry when there is a catalogue.
    void FillCatalogueList();
    /// The first selected catalogue row, if any.
    std::optional<int> SelectedPropertyRow() const;
    /// Parameter inputs and labels by position 0..3.
    std::array<QComboBox*, 4> ParamInputs() const { return {m_cbParam1, m_cbParam2, m_cbParam3, m_cbParam4}; }
    std::array<QLabel*, 4> ParamLabels() const { return {m_stParam1, m_stParam2, m_stParam3, m_stParam4}; }
    void ShowOnlyList(QComboBox* pList);
    /// The drop-down list that shows `list`.
    QComboBox* ListCombo(SkillList list) const;
    /// The list box's lines from the document.
    void ShowAttributeLines();
    /// Packs the selected row with the inputs; shows an allocation failure
    /// and gives nullopt then, or when no row is selected.
    std::optional<AttributeEncoding> EncodeSelectedRow();
    /// The selected line of the list box, if any.
    std::optional<size_t> SelectedLine() const;
    void MoveSelectedLine(int nDelta);
    /// The range beside input `nParam` and what an add makes of its text.
    void ShowRangeNote(size_t nParam);
    /// After an add or a change: says where a text was not stored as typed.
    void ShowStoredNotes(const std::array<std::optional<TypedInputCheck>, 4>& checks);
    /// The bits the item takes of the record, and the lines a save leaves out.
    void ShowBudget();

    ItemDocument& m_document;
    ItemDocument::ObserverId m_nObserver = 0;
    /// Set while the window changes the document itself: the list box
    /// follows those changes line by line.
    bool m_bChangingDocument = false;
    Prompts& m_prompts;
    /// The catalogue the window opened itself, when it was given none.
    PropertyCatalogue m_ownCatalogue;
    const PropertyCatalogue* m_pCatalogue = &m_ownCatalogue;
    /// The first row of each identifier, for finding a line's row.
    AttributeIndex m_index;
    AttributeAllocator m_defaultAllocator;
    const AttributeAllocator* m_pAllocator = &m_defaultAllocator;
    /// The row that was last seen both selected and current; -1 when none.
    /// The selection step runs only when a row newly reaches that state.
    int m_nSelectedFocusedRow = -1;
    bool m_bControlsBuilt = false;
    /// Set while the window fills the inputs from a selected line.
    bool m_bLoadingLine = false;
    /// The typed parameters of the selected row by position; none for list
    /// kinds and unused positions.
    std::array<std::optional<PropertyParam>, 4> m_typedParams;

    // Controls.
    QComboBox* m_cbTimeOfDay = nullptr;
    QComboBox* m_cbSkillTab = nullptr;
    QComboBox* m_cbSkill = nullptr;
    QComboBox* m_cbParam4 = nullptr;
    QLabel* m_stParam4 = nullptr;
    QTableView* m_lvProperties = nullptr;  // the catalogue
    PropertyListModel* m_pPropertyList = nullptr;
    QComboBox* m_cbParam3 = nullptr;
    QComboBox* m_cbParam2 = nullptr;
    QComboBox* m_cbParam1 = nullptr;
    QLabel* m_stParam3 = nullptr;
    QLabel* m_stParam2 = nullptr;
    QLabel* m_stParam1 = nullptr;
    QListWidget* m_lbAttributes = nullptr;

    QPushButton* m_btnAdd = nullptr;  // the default button
    QPushButton* m_btnRemove = nullptr;
    QPushButton* m_btnRemoveAll = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnReplace = nullptr;
    QPushButton* m_btnMoveUp = nullptr;
    QPushButton* m_btnMoveDown = nullptr;
    std::array<QLabel*, 4> m_stRanges{};
    QProgressBar* m_barBudget = nullptr;
    QLabel* m_stBudget = nullptr;
};

}  // namespace relicsmith
