#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "attributes/attribute_list_model.h"
#include "catalogue/property_catalogue.h"
#include "catalogue/type_catalogue.h"
#include "encoding/item_file.h"
#include "encoding/item_form.h"
#include "encoding/item_reader.h"
#include "encoding/item_record.h"

namespace relicsmith {

/// What a change to the document touched; observers redraw what they show.
enum class DocumentChange {
    Form,        ///< the form's values or the list selections
    Attributes,  ///< the attribute list
    FileName,    ///< the current file
    Everything,  ///< a whole item was put in place (an opened file, undo, redo, a new item)
    History,     ///< only the unsaved-changes state or the undo history changed
};

/// How many edits Undo can take back. A step holds a copy of the item (its
/// form, selections and attribute bits, at most a few kilobytes even for a
/// full record), so the history stays within a megabyte or so.
inline constexpr size_t kUndoDepth = 100;

/// What a save leaves for the windows to show.
struct DocumentSave {
    /// True when the record was written.
    bool bWritten = false;
    /// Messages to show, in order.
    std::vector<std::string> messages;
    /// True when the window's title should now name FileName(), or no file
    /// when that is empty.
    bool bRetitle = false;
    /// What was written: the file, its bytes and the bits used before the
    /// padding, and the lines of the attributes left out for space.
    std::string strFileName;
    uint32_t nBytes = 0;
    uint32_t nBits = 0;
    std::vector<std::string> leftOut;
};

/// The words a window shows after a written save: "Saved ring.vli: 23
/// bytes, 178 of 8192 bits used." and, when attributes did not fit, "Left
/// out for space: " and their lines. Empty for a save that wrote nothing.
std::string SaveSummary(const DocumentSave& save);

/// The file name Save As offers: the quality's names (see ProposedNamePart)
/// and the display name of the type's label (`typeLabel`, empty for none).
std::string ProposedFileName(const NameSelections& names, std::string_view typeLabel);

/// How an opened item's record was read: the numbers shown, why, and the
/// other layouts the same record fits.
struct OpenedLayout {
    RecordGates shown;
    LayoutReason reason = LayoutReason::FewestFirst;
    std::optional<TypeLayout> typeLayout;
    std::vector<RecordGates> others;

    /// "Shown with defence and durability, the numbers an item of this type
    /// (armour) carries."
    std::string Description() const;
};

/// An item file read for opening; the document has not changed yet.
struct ItemOpening {
    std::string strFileName;
    ItemFileRead read;

    /// The reader's message when the file cannot be read as an item.
    std::optional<std::string> Error() const;
    /// What to warn of before the item is shown (ItemRead::Warnings), one
    /// line each.
    std::optional<std::string> Warning() const;
};

/// The item being edited: the form, the selections of the quality and name
/// lists, the attribute list with one line per attribute, and the file it
/// belongs to. The main form, the attribute window and the record view each
/// show and change this one document; every change is announced to the
/// observers, so each window follows the others without reaching into them.
class ItemDocument {
public:
    using Observer = std::function<void(DocumentChange)>;
    using ObserverId = int;

    ItemDocument() = default;
    ItemDocument(const ItemDocument&) = delete;
    ItemDocument& operator=(const ItemDocument&) = delete;

    const ItemForm& Form() const { return m_form; }
    const NameSelections& Names() const { return m_names; }
    const AttributeListModel& Attributes() const { return m_attributes; }
    /// The file Save writes; empty until a save or an opening names one.
    const std::string& FileName() const { return m_strFileName; }
    /// Gems found behind the item in the opened file; a save over that file
    /// would drop them. 0 for a new item.
    uint32_t GemsInFile() const { return m_nGemsInFile; }

    /// True when the item differs from what was last opened, saved or
    /// started afresh.
    bool IsModified() const { return m_nRevision != m_nCleanRevision; }
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    /// Takes back the last edit (of the form, the selections or the
    /// attributes), or brings back the last edit taken back. False when
    /// there is none.
    bool Undo();
    bool Redo();

    /// An empty item as at start-up: the default form, `startNames`, no
    /// attributes, no file; nothing to undo and nothing unsaved.
    void Reset(const NameSelections& startNames);

    /// Replace the form or the selections; observers hear of it only when
    /// something changed. Each change is one step of the undo history.
    void SetForm(const ItemForm& form);
    void SetNames(const NameSelections& names);

    /// Appends an attribute and its line (false for a null node).
    bool AddAttribute(std::unique_ptr<EncodedAttribute> pNode, std::string strLine);
    /// Removes the attribute of a selected line (see AttributeListModel).
    AttributeRemoval RemoveAttributeAt(std::optional<size_t> nSelected);
    void RemoveAllAttributes();

    // Editing a line in place. Each change keeps the list and the record
    // in the order the list shows, and is announced as an attribute change.

    /// Replaces the attribute of line `nLine` and its text, in place; false,
    /// changing nothing, for a null node or a line that does not exist.
    bool ReplaceAttributeAt(size_t nLine, std::unique_ptr<EncodedAttribute> pNode, std::string strLine);
    /// Moves line `nFrom` to position `nTo` (see AttributeListModel::Move).
    bool MoveAttribute(size_t nFrom, size_t nTo);
    /// The attribute of line `nLine` matched to its row of `catalogue`, with
    /// the attribute window's inputs that give its bits (nullopt when there
    /// is no such line).
    std::optional<DescribedAttribute> DescribeAttributeAt(size_t nLine, std::span<const PropertyDef> catalogue) const;

    /// What packing reads: the form, the selections and the attribute list.
    /// The pointer inside stays valid until the list next changes.
    ItemInputs Inputs() const;

    /// The number of gems a save to `strFileName` would drop: those behind
    /// the item in the opened file, when that is the file about to be
    /// written; 0 otherwise.
    uint32_t GemsLostBySavingTo(const std::string& strFileName) const;

    /// Saves to the current file ("Test.vli" when there is none) with the
    /// given seed. A written save keeps the clamped form, makes the file
    /// current and forgets any gems the file held; a file that cannot be
    /// created leaves no current file.
    DocumentSave Save(uint32_t nSeed);
    /// Makes `strFileName` the current file and saves to it.
    DocumentSave SaveAs(const std::string& strFileName, uint32_t nSeed);

    /// The last record written and its length in bits before the padding
    /// (0 before the first save).
    const std::array<uint8_t, kRecordBytes>& LastRecord() const { return m_byRecord; }
    uint32_t LastRecordBits() const { return m_nRecordBits; }

    /// Reads the item file `strFileName` into the document: the item's form,
    /// selections and attributes (lines from `catalogue`, the bits of an
    /// attribute without a row as 0 and 1), the file as the current one,
    /// and the gems found behind the item. Gems behind the item stay in the
    /// file, not in the document: its gem count drops by their number, so
    /// that the item saved alone does not claim gems it no longer carries.
    /// A file that cannot be read as an item gives the reader's message and
    /// leaves the document as it was.
    std::optional<std::string> Open(const std::string& strFileName, std::span<const PropertyDef> catalogue);
    std::optional<std::string> Open(const std::string& strFileName, const PropertyCatalogue& catalogue);
    std::optional<std::string> Open(const std::string& strFileName, const PropertyIndex& catalogue);
    std::optional<std::string> Open(const std::string& strFileName, const AttributeIndex& catalogue);

    /// Reads an item file as Open does, without changing the document, so
    /// that a window can warn before it shows the item. `pTypes` tells the
    /// numbers of types the built-in table does not know.
    static ItemOpening ReadForOpening(const std::string& strFileName, std::span<const PropertyDef> catalogue,
                                      const TypeCatalogue* pTypes = nullptr);
    static ItemOpening ReadForOpening(const std::string& strFileName, const AttributeIndex& catalogue,
                                      const TypeCatalogue* pTypes = nullptr);
    /// Puts a reading without error in place, as Open does.
    void Open(const ItemOpening& opening);

    /// How the opened item was read; empty for an item not read from a file.
    const std::optional<OpenedLayout>& Layout() const { return m_layout; }
    /// Whether the opened record can still be shown in another layout: it
    /// fits others and the item is as it was opened.
    bool CanSwitchLayout() const {
        return m_layout && !m_layout->others.empty() && m_nRevision == m_nOpenedRevision;
    }
    /// Reads the opened file again with the numbers of `gates` (one of the
    /// other layouts) and puts that reading in place; the message when it
    /// cannot (the item was edited, or the file changed meanwhile).
    std::optional<std::string> SwitchLayout(const RecordGates& gates, std::span<const PropertyDef> catalogue,
                                            const TypeCatalogue* pTypes = nullptr);
    std::optional<std::string> SwitchLayout(const RecordGates& gates, const AttributeIndex& catalogue,
                                            const TypeCatalogue* pTypes = nullptr);

    /// Puts a whole item in place, as an opened file gives it: form,
    /// selections, attributes with their lines, the file and the gems
    /// found behind the item there.
    void Replace(const ItemForm& form, const NameSelections& names, AttributeListModel attributes,
                 std::string strFileName, uint32_t nGemsInFile);

    /// Calls `observer` after every change until it is removed.
    ObserverId Observe(Observer observer);
    void Unobserve(ObserverId nId);

private:
    /// The item as one undo step holds it.
    struct Snapshot {
        ItemForm form;
        NameSelections names;
        std::vector<std::pair<std::vector<uint8_t>, int32_t>> attributeBits;
        std::vector<std::string> lines;
        uint64_t nRevision = 0;
    };
    Snapshot Take() const;
    void Restore(const Snapshot& snapshot);
    /// Called before every edit of the item: keeps the item as it was for
    /// Undo and forgets what Redo could bring back.
    void RememberForUndo();
    /// The item now matches its file (or a fresh start): nothing unsaved,
    /// and with `bForgetHistory` nothing to undo.
    void MarkClean(bool bForgetHistory);
    void Notify(DocumentChange change);
    void Open(const ItemOpening& opening, OpenedLayout layout);
    void PutInPlace(const ItemForm& form, const NameSelections& names, AttributeListModel attributes,
                    std::string strFileName, uint32_t nGemsInFile, std::optional<OpenedLayout> layout);

    ItemForm m_form;
    NameSelections m_names;
    AttributeListModel m_attributes;
    std::string m_strFileName;
    uint32_t m_nGemsInFile = 0;
    std::array<uint8_t, kRecordBytes> m_byRecord{};
    uint32_t m_nRecordBits = 0;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    /// Every edit gives the item a new revision; the clean one is the
    /// revision last opened, saved or started.
    uint64_t m_nRevision = 0;
    uint64_t m_nNextRevision = 1;
    uint64_t m_nCleanRevision = 0;
    /// How the opened record was read, and the revision it was opened as.
    std::optional<OpenedLayout> m_layout;
    uint64_t m_nOpenedRevision = 0;
    std::vector<std::pair<ObserverId, Observer>> m_observers;
    ObserverId m_nNextObserver = 1;
};

}  // namespace relicsmith
