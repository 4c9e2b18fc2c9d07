#include "document/item_document.h"

#include <algorithm>
#include <utility>

#include "encoding/item_reader.h"

namespace relicsmith {

void ItemDocument::SetForm(const ItemForm& form) {
    if (form == m_form) return;
    m_form = form;
    Notify(DocumentChange::Form);
}

void ItemDocument::SetNames(const NameSelections& names) {
    if (names == m_names) return;
    m_names = names;
    Notify(DocumentChange::Form);
}

bool ItemDocument::AddAttribute(std::unique_ptr<EncodedAttribute> pNode, std::string strLine) {
    if (!m_attributes.Add(std::move(pNode), std::move(strLine))) return false;
    Notify(DocumentChange::Attributes);
    return true;
}

AttributeRemoval ItemDocument::RemoveAttributeAt(std::optional<size_t> nSelected) {
    AttributeRemoval removal = m_attributes.RemoveAt(nSelected);
    if (removal.bRemoved) Notify(DocumentChange::Attributes);
    return removal;
}

void ItemDocument::RemoveAllAttributes() {
    const bool bHadAny = !m_attributes.Empty();
    m_attributes.RemoveAll();
    if (bHadAny) Notify(DocumentChange::Attributes);
}

ItemInputs ItemDocument::Inputs() const {
    ItemInputs inputs;
    inputs.form = m_form;
    inputs.names = m_names;
    inputs.pAttributes = m_attributes.Head();
    inputs.pAttributeBits = &m_attributes.Attributes().Bits();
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
    m_form = form;
    m_names = names;
    m_attributes = std::move(attributes);
    m_strFileName = std::move(strFileName);
    m_nGemsInFile = nGemsInFile;
    Notify(DocumentChange::Everything);
}

std::optional<std::string> ItemDocument::Open(const std::string& strFileName,
                                              std::span<const PropertyDef> catalogue) {
    const ItemFileRead read = ReadItemFileAt(strFileName, catalogue);
    if (read.error) return read.error;
    if (read.item.error) return read.item.error;

    ItemForm form = read.item.form;
    const auto nGemsBehind = static_cast<uint32_t>(read.gems.size());
    if (nGemsBehind > 0) {
        form.m_nGems = std::max<int32_t>(0, form.m_nGems - static_cast<int32_t>(nGemsBehind));
        form.m_bAddGems = form.m_nGems != 0 ? 1 : 0;
    }
    AttributeListModel attributes;
    for (const ReadAttribute& attribute : read.item.attributes) {
        attributes.Add(attribute.ToEncoded(), attribute.strLine);
    }
    Replace(form, read.item.names, std::move(attributes), strFileName, nGemsBehind);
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
