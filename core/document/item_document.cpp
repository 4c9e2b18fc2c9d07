/*
 * Holds the item being edited: its form, name selections, attribute list, file name, the count of
 * gems behind it in the file, and the last saved record. Each editing method calls RememberForUndo
 * before it changes anything and Notify afterwards. Undo and redo keep whole snapshots that carry
 * revision numbers, and MarkClean records which revision counts as saved. Opening takes two steps:
 * ReadForOpening reads the file without touching the document, then Open puts the result in place
 * through PutInPlace, which also clears the history. Save hands the inputs to SaveItemFile and
 * takes over the file name and form that it reports back.
 */
#include "document/item_document.h"

#include <algorithm>
#include <utility>

#include "encoding/item_reader.h"
#include "encoding/record_layout.h"
#include "io/file_identity.h"
#include "io/pipe_ends.h"
#include "names/quality_rules.h"

namespace relicsmith {

void ItemDocument::SetForm(const ItemForm& form) {
    // An unchanged form is a no-op: no undo entry, no new revision, no notification. SetNames
    // works the same way.
    if (form == m_form) return;
    RememberForUndo();
    m_form = form;
    Notify(DocumentChange::Form);
}

void ItemDocument::SetNames(const NameSelections& names) {
    if (names == m_names) return;
    RememberForUndo();
    m_names = names;
    Notify(DocumentChange::Form);
}

bool ItemDocument::AddAttribute(std::unique_ptr<EncodedAttribute> pNode, std::string strLine) {
    // A null node is refused before any undo entry is taken.
    if (!pNode) return false;
    RememberForUndo();
    m_attributes.Add(std::move(pNode), std::move(strLine));
    Notify(DocumentChange::Attributes);
    return true;
}

AttributeRemoval ItemDocument::RemoveAttributeAt(std::optional<size_t> nSelected) {
    // The snapshot is taken only for an index in range, and the notification is sent only when
    // RemoveAt reports a removal.
    if (nSelected && *nSelected < m_attributes.Size()) RememberForUndo();
    AttributeRemoval removal = m_attributes.RemoveAt(nSelected);
    if (removal.bRemoved) Notify(DocumentChange::Attributes);
    return removal;
}

void ItemDocument::RemoveAllAttributes() {
    if (m_attributes.Empty()) return;
    RememberForUndo();
    m_attributes.RemoveAll();
    Notify(DocumentChange::Attributes);
}

// Keeps each node's bits together with its bit count, plus the revision, so that undoing back to a
// saved state restores its revision too.
ItemDocument::Snapshot ItemDocument::Take() const {
    Snapshot snapshot;
    snapshot.form = m_form;
    snapshot.names = m_names;
    snapshot.lines = m_attributes.Lines();
    snapshot.attributeBits.reserve(m_attributes.Size());
    for (const EncodedAttribute* pNode = m_attributes.Head(); pNode; pNode = pNode->pNext.get()) {
        snapshot.attributeBits.emplace_back(pNode->pBits, pNode->nBitCount);
    }
    snapshot.nRevision = m_nRevision;
    return snapshot;
}

// The list is rebuilt up to the shorter of the two vectors. Restore sends no notification; Undo
// and Redo send it.
void ItemDocument::Restore(const Snapshot& snapshot) {
    AttributeListModel attributes;
    for (size_t i = 0; i < snapshot.attributeBits.size() && i < snapshot.lines.size(); ++i) {
        auto pNode = EncodedAttribute::WithBits(snapshot.attributeBits[i].second);
        pNode->pBits = snapshot.attributeBits[i].first;
        attributes.Add(std::move(pNode), snapshot.lines[i]);
    }
    m_form = snapshot.form;
    m_names = snapshot.names;
    m_attributes = std::move(attributes);
    m_nRevision = snapshot.nRevision;
}

// The oldest entry is dropped beyond kUndoDepth, and a new edit clears redo. Revisions come from
// m_nNextRevision and are never handed out twice.
void ItemDocument::RememberForUndo() {
    m_undo.push_back(Take());
    if (m_undo.size() > kUndoDepth) m_undo.erase(m_undo.begin());
    m_redo.clear();
    m_nRevision = m_nNextRevision++;
}

bool ItemDocument::Undo() {
    if (m_undo.empty()) return false;
    // The current state goes onto redo before it is overwritten, so that Redo can bring it back.
    // Redo mirrors this with the undo stack.
    m_redo.push_back(Take());
    Restore(m_undo.back());
    m_undo.pop_back();
    Notify(DocumentChange::Everything);
    return true;
}

bool ItemDocument::Redo() {
    if (m_redo.empty()) return false;
    m_undo.push_back(Take());
    Restore(m_redo.back());
    m_redo.pop_back();
    Notify(DocumentChange::Everything);
    return true;
}

void ItemDocument::MarkClean(bool bForgetHistory) {
    // Save passes false so the history survives a save; opening and Reset pass true.
    m_nCleanRevision = m_nRevision;
    if (bForgetHistory) {
        m_undo.clear();
        m_redo.clear();
    }
}

void ItemDocument::Reset(const NameSelections& startNames) {
    m_form = ItemForm{};
    m_names = startNames;
    m_attributes.RemoveAll();
    m_strFileName.clear();
    m_nGemsInFile = 0;
    // Even an empty document gets a new revision, so it does not share one with what was there
    // before.
    m_nRevision = m_nNextRevision++;
    MarkClean(true);
    Notify(DocumentChange::Everything);
}

std::string SaveSummary(const DocumentSave& save) {
    if (!save.bWritten) return {};
    // Both separators are accepted. For example, "dir\\ring.bin" gives "Saved ring.bin: 40 bytes,
    // 310 of 8192 bits used." with the numbers taken from the save.
    const size_t nSlash = save.strFileName.find_last_of("/\\");
    const std::string strBase = nSlash == std::string::npos ? save.strFileName : save.strFileName.substr(nSlash + 1);
    std::string strSummary = "Saved " + strBase + ": " + std::to_string(save.nBytes) + " bytes, " +
                             std::to_string(save.nBits) + " of " + std::to_string(kRecordBits) + " bits used.";
    if (!save.leftOut.empty()) {
        strSummary += " Left out for space: ";
        for (size_t i = 0; i < save.leftOut.size(); ++i) {
            if (i > 0) strSummary += "; ";
            strSummary += save.leftOut[i];
        }
        strSummary += ".";
    }
    return strSummary;
}

std::string ProposedFileName(const NameSelections& names, std::string_view typeLabel) {
    std::string strName = ProposedNamePart(names);
    if (!typeLabel.empty()) strName += DisplayNameOf(typeLabel);
    return strName;
}

bool ItemDocument::ReplaceAttributeAt(size_t nLine, std::unique_ptr<EncodedAttribute> pNode, std::string strLine) {
    // An index out of range, or a null node, is refused before any undo entry.
    if (!pNode || nLine >= m_attributes.Size()) return false;
    RememberForUndo();
    m_attributes.ReplaceAt(nLine, std::move(pNode), std::move(strLine));
    Notify(DocumentChange::Attributes);
    return true;
}

bool ItemDocument::MoveAttribute(size_t nFrom, size_t nTo) {
    if (nFrom >= m_attributes.Size() || nTo >= m_attributes.Size()) return false;
    // Moving an attribute onto its own place succeeds without an undo entry or a notification.
    if (nFrom == nTo) return true;
    RememberForUndo();
    m_attributes.Move(nFrom, nTo);
    Notify(DocumentChange::Attributes);
    return true;
}

std::optional<DescribedAttribute> ItemDocument::DescribeAttributeAt(size_t nLine,
                                                               std::span<const PropertyDef> catalogue) const {
    const EncodedAttribute* pNode = m_attributes.NodeAt(nLine);
    if (!pNode) return std::nullopt;
    return DescribeAttribute(pNode->pBits, static_cast<uint32_t>(pNode->nBitCount), catalogue);
}

ItemInputs ItemDocument::Inputs() const {
    ItemInputs inputs;
    inputs.form = m_form;
    inputs.names = m_names;
    // These pointers lead into m_attributes, so the inputs hold only while the list is unchanged.
    inputs.pAttributes = m_attributes.Head();
    inputs.pAttributeBits = &m_attributes.Attributes().Bits();
    return inputs;
}

uint32_t ItemDocument::GemsLostBySavingTo(const std::string& strFileName) const {
    // By identity, not by spelling: a linked folder, a link to the file or a
    // hard link reach the same file by another name.
    if (m_nGemsInFile == 0) return 0;
    return IsSameFile(strFileName, m_strFileName) ? m_nGemsInFile : 0;
}

DocumentSave ItemDocument::Save(uint32_t nSeed) {
    SaveRequest request;
    request.inputs = Inputs();
    request.strFileName = m_strFileName;
    request.nSeed = nSeed;
    SaveOutcome outcome = SaveItemFile(request);

    DocumentSave save;
    save.bWritten = outcome.bWritten;
    save.messages = std::move(outcome.messages);
    save.bRetitle = outcome.bRetitle;

    // SaveItemFile may report another name. The gems were counted for the old file only, so the
    // count goes to zero.
    const bool bFileChanged = outcome.strFileName != m_strFileName;
    if (bFileChanged) {
        m_strFileName = std::move(outcome.strFileName);
        m_nGemsInFile = 0;
    }
    if (outcome.bWritten && outcome.record) {
        save.strFileName = m_strFileName;
        save.nBytes = outcome.record->ByteCount();
        save.nBits = outcome.record->nRecordBits;
        const std::vector<std::string>& lines = m_attributes.Lines();
        // Attributes from nAttributesWritten onward did not fit in the record; their lines are
        // reported as left out.
        for (size_t i = outcome.record->nAttributesWritten; i < lines.size(); ++i) save.leftOut.push_back(lines[i]);
        // The file now holds this item alone: any gems behind it are gone.
        m_nGemsInFile = 0;
        m_byRecord = outcome.record->byRecord;
        m_nRecordBits = outcome.record->nRecordBits;
        // If the save changed the form, SetForm takes an undo entry and a new revision. MarkClean
        // comes after it so that the new revision is the clean one.
        SetForm(outcome.record->form);
        // The modified state is read before MarkClean, so History is sent only when the windows'
        // marks actually change.
        const bool bWasModified = IsModified();
        MarkClean(false);
        if (bFileChanged) Notify(DocumentChange::FileName);
        // The windows drop their unsaved-changes marks.
        if (bWasModified) Notify(DocumentChange::History);
        return save;
    }
    if (bFileChanged) Notify(DocumentChange::FileName);
    return save;
}

DocumentSave ItemDocument::SaveAs(const std::string& strFileName, uint32_t nSeed) {
    if (strFileName != m_strFileName) {
        // Another name for the opened file still holds its gems.
        if (m_nGemsInFile != 0 && !IsSameFile(strFileName, m_strFileName)) m_nGemsInFile = 0;
        m_strFileName = strFileName;
        Notify(DocumentChange::FileName);
    }
    return Save(nSeed);
}

void ItemDocument::Replace(const ItemForm& form, const NameSelections& names, AttributeListModel attributes,
                           std::string strFileName, uint32_t nGemsInFile) {
    // With no layout given, a replaced item offers no other readings.
    PutInPlace(form, names, std::move(attributes), std::move(strFileName), nGemsInFile, std::nullopt);
}

void ItemDocument::PutInPlace(const ItemForm& form, const NameSelections& names, AttributeListModel attributes,
                              std::string strFileName, uint32_t nGemsInFile, std::optional<OpenedLayout> layout) {
    m_form = form;
    m_names = names;
    m_attributes = std::move(attributes);
    m_strFileName = std::move(strFileName);
    m_nGemsInFile = nGemsInFile;
    // m_nOpenedRevision records the state as it was opened; later edits move m_nRevision away from
    // it.
    m_nRevision = m_nNextRevision++;
    m_layout = std::move(layout);
    m_nOpenedRevision = m_nRevision;
    MarkClean(true);
    Notify(DocumentChange::Everything);
}

std::string OpenedLayout::Description() const {
    // For example: "Shown with X, as chosen." where X is the LayoutText of the shown gates.
    std::string strText = "Shown with " + LayoutText(shown);
    switch (reason) {
    case LayoutReason::Type:
        strText += ", the numbers an item of this type (" + std::string(typeLayout->szKind) + ") carries";
        break;
    case LayoutReason::Asked: strText += ", as chosen"; break;
    case LayoutReason::FewestFirst:
        strText += typeLayout ? ": the numbers of this type (" + LayoutText(typeLayout->gates) + ") do not fit"
                              : ": the numbers of this type are not known";
        break;
    }
    return strText + ".";
}

std::optional<std::string> ItemOpening::Error() const {
    // An error for the whole file comes before an error in the item record.
    if (read.error) return read.error;
    return read.item.error;
}

std::optional<std::string> ItemOpening::Warning() const {
    const std::vector<std::string> warnings = read.item.Warnings();
    if (warnings.empty()) return std::nullopt;
    std::string strText;
    // The warnings are joined with newlines, with no trailing newline.
    for (const std::string& strWarning : warnings) strText += (strText.empty() ? "" : "\n") + strWarning;
    return strText;
}

ItemOpening ItemDocument::ReadForOpening(const std::string& strFileName, std::span<const PropertyDef> catalogue,
                                         const TypeCatalogue* pTypes) {
    return ReadForOpening(strFileName, AttributeIndex(catalogue), pTypes);
}

ItemOpening ItemDocument::ReadForOpening(const std::string& strFileName, const AttributeIndex& catalogue,
                                         const TypeCatalogue* pTypes) {
    ItemOpening opening{strFileName, {}};
    // The form opens files only: a FIFO or a device is named, never waited on.
    if (std::optional<std::string> refusal = NotAFileRefusal(strFileName)) {
        opening.read.error = std::move(refusal);
        return opening;
    }
    ReadOptions options;
    options.pTypes = pTypes;
    opening.read = ReadItemFileAt(strFileName, catalogue, options);
    return opening;
}

void ItemDocument::Open(const ItemOpening& opening) {
    const ItemRead& item = opening.read.item;
    Open(opening, OpenedLayout{item.gates, item.reason, item.typeLayout, item.otherGates});
}

void ItemDocument::Open(const ItemOpening& opening, OpenedLayout layout) {
    const ItemRead& item = opening.read.item;
    ItemForm form = item.form;
    // The gems read from the file follow the item record. The form's count is lowered by them and
    // clamped at 0, so a count of 3 with 2 gems read becomes 1, and m_bAddGems stays 1.
    const auto nGemsBehind = static_cast<uint32_t>(opening.read.gems.size());
    if (nGemsBehind > 0) {
        form.m_nGems = std::max<int32_t>(0, form.m_nGems - static_cast<int32_t>(nGemsBehind));
        form.m_bAddGems = form.m_nGems != 0 ? 1 : 0;
    }
    AttributeListModel attributes;
    for (const ReadAttribute attribute : item.attributes) {
        // Each attribute is converted to an encoded node and kept with its list line.
        attributes.Add(attribute.ToEncoded(), attribute.Line());
    }
    PutInPlace(form, item.names, std::move(attributes), opening.strFileName, nGemsBehind, std::move(layout));
}

std::optional<std::string> ItemDocument::Open(const std::string& strFileName,
                                              std::span<const PropertyDef> catalogue) {
    return Open(strFileName, AttributeIndex(catalogue));
}

std::optional<std::string> ItemDocument::Open(const std::string& strFileName, const PropertyIndex& catalogue) {
    return Open(strFileName, AttributeIndex(catalogue));
}

std::optional<std::string> ItemDocument::Open(const std::string& strFileName, const AttributeIndex& catalogue) {
    const ItemOpening opening = ReadForOpening(strFileName, catalogue);
    if (std::optional<std::string> error = opening.Error()) return error;
    Open(opening);
    return std::nullopt;
}

std::optional<std::string> ItemDocument::Open(const std::string& strFileName, const PropertyCatalogue& catalogue) {
    return Open(strFileName, catalogue.Index());
}

std::optional<std::string> ItemDocument::SwitchLayout(const RecordGates& gates, std::span<const PropertyDef> catalogue,
                                                      const TypeCatalogue* pTypes) {
    return SwitchLayout(gates, AttributeIndex(catalogue), pTypes);
}

std::optional<std::string> ItemDocument::SwitchLayout(const RecordGates& gates, const AttributeIndex& catalogue,
                                                      const TypeCatalogue* pTypes) {
    // Only layouts listed as others are accepted. The file is read again from disk; the edited
    // state is not reinterpreted.
    if (!CanSwitchLayout() || std::find(m_layout->others.begin(), m_layout->others.end(), gates) == m_layout->others.end()) {
        return "The item has been edited since it was opened; open it again to read it another way.";
    }
    ReadOptions options;
    options.pTypes = pTypes;
    options.layout = gates;
    ItemOpening opening{m_strFileName, ReadItemFileAt(m_strFileName, catalogue, options)};
    if (std::optional<std::string> error = opening.Error()) return error;
    // Every layout the record fits stays on offer, the one shown excepted.
    OpenedLayout layout = *m_layout;
    // For example, shown A with others [B, C], asking for C, gives shown C with others [A, B].
    layout.others.insert(layout.others.begin(), layout.shown);
    std::erase(layout.others, gates);
    layout.shown = gates;
    layout.reason = LayoutReason::Asked;
    Open(opening, std::move(layout));
    return std::nullopt;
}

ItemDocument::ObserverId ItemDocument::Observe(Observer observer) {
    // Ids only grow, so an id that has been removed never names a later observer.
    const ObserverId nId = m_nNextObserver++;
    m_observers.emplace_back(nId, std::move(observer));
    return nId;
}

void ItemDocument::Unobserve(ObserverId nId) {
    std::erase_if(m_observers, [nId](const auto& entry) { return entry.first == nId; });
}

void ItemDocument::Notify(DocumentChange change) {
    // An observer may remove itself or another one while it runs; work on a
    // copy so the walk stays valid.
    const auto observers = m_observers;
    for (const auto& entry : observers) {
        const ObserverId nId = entry.first;
        // Skips any observer removed by an earlier one during this walk. Observers added during
        // the walk are missing from the copy and are not called until the next change.
        if (std::any_of(m_observers.begin(), m_observers.end(), [nId](const auto& e) { return e.first == nId; })) {
            entry.second(change);
        }
    }
}

}  // namespace relicsmith
