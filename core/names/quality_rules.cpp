/*
 * Maps each quality to the name lists the form shows, the lists that begin a proposed file name, a
 * fixed name text and a save refusal. The tables are indexed by quality list index, and
 * kSelections maps each NameList to its member of NameSelections. QualityRuleOf and
 * QualityRuleOfValue pick a rule, and SelectionsInTheirLists and ProposedNamePart then walk that
 * rule's lists over the selections.
 */
#include "names/quality_rules.h"

namespace relicsmith {

namespace {

constexpr std::array<NameList, 1> kLowLists{NameList::LowQuality};
constexpr std::array<NameList, 2> kMagicLists{NameList::MagicPrefix, NameList::MagicSuffix};
// Rare reads its name first, then the affixes.
constexpr std::array<NameList, 4> kRareLists{NameList::RarePrefix, NameList::RareSuffix, NameList::MagicPrefix,
                                             NameList::MagicSuffix};
constexpr std::array<NameList, 2> kRareNameLists{NameList::RarePrefix, NameList::RareSuffix};
constexpr std::array<NameList, 1> kUniqueLists{NameList::Unique};

// Each row holds, in order, the record value, the lists shown, the file name lists, the fixed text
// and the refusal, and row i is quality index i. For Rare all four lists are shown, but only the
// two rare name lists begin the file name.
constexpr std::array<QualityRule, 8> kQualityRules{{
    {1, kLowLists, kLowLists, {}, {}},
    {2, {}, {}, {}, {}},
    {3, {}, {}, "Superior", {}},
    {4, kMagicLists, kMagicLists, {}, {}},
    {5, {}, {}, {}, kMsgSetNotSupported},
    {6, kRareLists, kRareNameLists, {}, {}},
    {7, kUniqueLists, kUniqueLists, {}, {}},
    {8, {}, {}, {}, kMsgCraftedNotSupported},
}};

// Each list's selection, by NameList.
constexpr std::array<int32_t NameSelections::*, kNameListCount> kSelections{
    &NameSelections::nQuality,     &NameSelections::nLowQuality, &NameSelections::nUnique,
    &NameSelections::nMagicPrefix, &NameSelections::nMagicSuffix, &NameSelections::nRarePrefix,
    &NameSelections::nRareSuffix,
};

// This table follows NameList order, which differs from the member order of NameSelections. An
// index past the table gives -1.
int32_t SelectionOf(const NameSelections& names, NameList list) {
    const auto nList = static_cast<size_t>(list);
    return nList < kSelections.size() ? names.*kSelections[nList] : -1;
}

}  // namespace

// The quality index maps to the rule of value index + 1, so index 5 gives the rule with value 6.
const QualityRule* QualityRuleOf(int32_t nQuality) {
    if (nQuality < 0 || static_cast<size_t>(nQuality) >= kQualityRules.size()) return nullptr;
    return &kQualityRules[static_cast<size_t>(nQuality)];
}

// Record values 1 to 8 map to rows 0 to 7, and 0 or anything above 8 gives nullptr.
const QualityRule* QualityRuleOfValue(uint32_t nValue) {
    if (nValue < 1 || nValue > kQualityRules.size()) return nullptr;
    return &kQualityRules[nValue - 1];
}

int32_t NameSelectionOf(const NameSelections& names, NameList list) { return SelectionOf(names, list); }

// A quality with no lists, such as Normal, passes whenever its index is valid.
bool SelectionsInTheirLists(const NameSelections& names) {
    const QualityRule* pRule = QualityRuleOf(names.nQuality);
    if (!pRule) return false;
    const std::array<int32_t, kNameListCount>& nSizes = NameListSizes();
    bool bWithin = true;
    for (const NameList list : pRule->lists) {
        const auto nList = static_cast<size_t>(list);
        // (As unsigned numbers, negative rows are past every list's end.)
        bWithin &= static_cast<uint32_t>(names.*kSelections[nList]) < static_cast<uint32_t>(nSizes[nList]);
    }
    return bWithin;
}

// NameListRow gives an empty text for a row that does not exist, so such a selection adds only its
// blank. Selecting magic rows reading "A" and "B" gives "A B ".
std::string ProposedNamePart(const NameSelections& names) {
    const QualityRule* pRule = QualityRuleOf(names.nQuality);
    if (!pRule) return {};
    std::string strName;
    if (!pRule->szFileNameText.empty()) {
        strName += pRule->szFileNameText;
        strName += ' ';
    }
    for (const NameList list : pRule->fileNameLists) {
        strName += NameListRow(list, SelectionOf(names, list));
        strName += ' ';
    }
    return strName;
}

}  // namespace relicsmith
