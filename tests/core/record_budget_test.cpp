#include "document/record_budget.h"

#include <gtest/gtest.h>

#include "attributes/attribute_encoding.h"
#include "encoding/item_record.h"

namespace relicsmith {
namespace {

// A 17-bit attribute (9 identifier, 8 value).
std::unique_ptr<EncodedAttribute> Attribute17() {
    auto pNode = EncodedAttribute::WithBits(17);
    pNode->pBits[0] = 1;
    return pNode;
}

TEST(RecordBudget, CountsTheRecordAndNamesTheLinesLeftOut) {
    ItemDocument document;
    ItemForm form;
    form.m_strTypeId = "rin";
    document.SetForm(form);
    EXPECT_EQ(RecordBudgetOf(document).nBitsUsed, 166u);
    EXPECT_TRUE(RecordBudgetOf(document).leftOut.empty());

    for (int i = 0; i < 500; ++i) ASSERT_TRUE(document.AddAttribute(Attribute17(), "line " + std::to_string(i)));
    RuntimeRandom rng;
    const PackResult pack = PackItemRecord(document.Inputs(), 1, rng);
    const RecordBudget budget = RecordBudgetOf(document);
    EXPECT_EQ(budget.nBitsUsed, pack.nRecordBits);
    ASSERT_EQ(budget.leftOut.size(), 500u - pack.nAttributesWritten);
    EXPECT_EQ(budget.leftOut.front(), pack.nAttributesWritten);
    EXPECT_EQ(budget.leftOut.back(), 499u);

    // Without a type code the bits are counted all the same.
    form.m_strTypeId.clear();
    document.SetForm(form);
    EXPECT_EQ(RecordBudgetOf(document).nBitsUsed, pack.nRecordBits);

    // Set cannot be packed: the refusal instead of a count.
    NameSelections names;
    names.nQuality = kQualitySet;
    document.SetNames(names);
    EXPECT_TRUE(RecordBudgetOf(document).refusal);
}

}  // namespace
}  // namespace relicsmith
