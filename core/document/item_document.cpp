#include "document/item_document.h"

#include <algorithm>
#include <utility>

#include "encoding/item_reader.h"

namespace relicsmith {

void ItemDocument::SetForm(const ItemForm& form) {
    if (form == m_form) return;
    m_form = form;
    m_bEditedSinceOpen = true;
    Notify(DocumentChange::Form);
}

void ItemDocument::SetNames(const NameSelections& names) {
    if (names == m_names) return;
    m_names = names;
    m_bEditedSinceOpen = true;
    Notify(DocumentChange::Form);
}

bool ItemDocument::AddAttribute(std::unique_ptr<EncodedAttribute> pNode, std::string strLine) {
    if (!m_attributes.Add(std::move(pNode), std::move(strLine))) return false;
    m_bEditedSinceOpen = true;
    Notify(DocumentChange::Attributes);
    return true;
}

AttributeRemoval ItemDocument::RemoveAttributeAt(std::optional<size_t> nSelected) {
    AttributeRemoval removal = m_attributes.RemoveAt(nSelected);
    if (removal.bRemoved) {
        m_bEditedSinceOpen = true;
        Notify(DocumentChange::Attributes);
    }
    return removal;
}

void ItemDocument::RemoveAllAttributes() {
    const bool bHadAny = !m_attributes.Empty();
    m_attributes.RemoveAll();
    if (bHadAny) {
        m_bEditedSinceOpen = true;
        Notify(DocumentChange::Attributes);
    }
}

ItemInputs ItemDocument::Inputs() const {
    ItemInputs inputs;
    inputs.form = m_form;
    inputs.names = m_names;
    inputs.pAttributes = m_attributes.Head();
    return inputs;
}

uint32_t ItemDocument::GemsLostBySavingTo(const std::string& strFileName) const {
    return strFileName == m_strFileName ? m_nGemsInFile : 0;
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

    const bool bFileChanged = outcome.strFileName != m_strFileName;
    if (bFileChanged) {
        m_strFileName = std::move(outcome.strFileName);
        m_nGemsInFile = 0;
    }
    if (outcome.bWritten && outcome.record) {
        // The file now holds this item alone: any gems behind it are gone.
        m_nGemsInFile = 0;
        m_byRecord = outcome.record->byRecord;
        m_nRecordBits = outcome.record->nRecordBits;
        SetForm(outcome.record->form);
    }
    if (bFileChanged) Notify(DocumentChange::FileName);
    return save;
}

DocumentSave ItemDocument::SaveAs(const std::string& strFileName, uint32_t nSeed) {
    if (strFileName != m_strFileName) {
        m_strFileName = strFileName;
        m_nGemsInFile = 0;
        Notify(DocumentChange::FileName);
    }
    return Save(nSeed);
}

void ItemDocument::Replace(const ItemForm& form, const NameSelections& names, AttributeListModel attributes,
                           std::string strFileName, uint32_t nGemsInFile) {
    PutInPlace(form, names, std::move(attributes), std::move(strFileName), nGemsInFile, std::nullopt);
}

void ItemDocument::PutInPlace(const ItemForm& form, const NameSelections& names, AttributeListModel attributes,
                              std::string strFileName, uint32_t nGemsInFile, std::optional<OpenedLayout> layout) {
    m_form = form;
    m_names = names;
    m_attributes = std::move(attributes);
    m_strFileName = std::move(strFileName);
    m_nGemsInFile = nGemsInFile;
    m_layout = std::move(layout);
    m_bEditedSinceOpen = false;
    Notify(DocumentChange::Everything);
}

std::string OpenedLayout::Description() const {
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
    if (read.error) return read.error;
    return read.item.error;
}

std::optional<std::string> ItemOpening::Warning() const {
    const std::vector<std::string> warnings = read.item.Warnings();
    if (warnings.empty()) return std::nullopt;
    std::string strText;
    for (const std::string& strWarning : warnings) strText += (strText.empty() ? "" : "\n") + strWarning;
    return strText;
}

ItemOpening ItemDocument::ReadForOpening(const std::string& strFileName, std::span<const PropertyDef> catalogue,
                                         const TypeCatalogue* pTypes) {
    ReadOptions options;
    options.pTypes = pTypes;
    return ItemOpening{strFileName, ReadItemFileAt(strFileName, catalogue, options)};
}

void ItemDocument::Open(const ItemOpening& opening) {
    const ItemRead& item = opening.read.item;
    Open(opening, OpenedLayout{item.gates, item.reason, item.typeLayout, item.otherGates});
}

void ItemDocument::Open(const ItemOpening& opening, OpenedLayout layout) {
    const ItemRead& item = opening.read.item;
    ItemForm form = item.form;
    const auto nGemsBehind = static_cast<uint32_t>(opening.read.gems.size());
    if (nGemsBehind > 0) {
        form.m_nGems = std::max<int32_t>(0, form.m_nGems - static_cast<int32_t>(nGemsBehind));
        form.m_bAddGems = form.m_nGems != 0 ? 1 : 0;
    }
    AttributeListModel attributes;
    for (const ReadAttribute& attribute : item.attributes) {
        attributes.Add(attribute.ToEncoded(), attribute.strLine);
    }
    PutInPlace(form, item.names, std::move(attributes), opening.strFileName, nGemsBehind, std::move(layout));
}

std::optional<std::string> ItemDocument::Open(const std::string& strFileName,
                                              std::span<const PropertyDef> catalogue) {
    const ItemOpening opening = ReadForOpening(strFileName, catalogue);
    if (std::optional<std::string> error = opening.Error()) return error;
    Open(opening);
    return std::nullopt;
}

std::optional<std::string> ItemDocument::SwitchLayout(const RecordGates& gates, std::span<const PropertyDef> catalogue,
                                                      const TypeCatalogue* pTypes) {
    if (!CanSwitchLayout() || std::ranges::find(m_layout->others, gates) == m_layout->others.end()) {
        return "The item has been edited since it was opened; open it again to read it another way.";
    }
    ReadOptions options;
    options.pTypes = pTypes;
    options.layout = gates;
    ItemOpening opening{m_strFileName, ReadItemFileAt(m_strFileName, catalogue, options)};
    if (std::optional<std::string> error = opening.Error()) return error;
    // Every layout the record fits stays on offer, the one shown excepted.
    OpenedLayout layout = *m_layout;
    layout.others.insert(layout.others.begin(), layout.shown);
    std::erase(layout.others, gates);
    layout.shown = gates;
    layout.reason = LayoutReason::Asked;
    Open(opening, std::move(layout));
    return std::nullopt;
}

std::optional<std::string> ItemDocument::Open(const std::string& strFileName, const PropertyCatalogue& catalogue) {
    return Open(strFileName, catalogue.ReadAllRows());
}

ItemDocument::ObserverId ItemDocument::Observe(Observer observer) {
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
        if (std::any_of(m_observers.begin(), m_observers.end(), [nId](const auto& e) { return e.first == nId; })) {
            entry.second(change);
        }
    }
}

}  // namespace relicsmith
