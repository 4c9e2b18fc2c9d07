#include "document/record_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "document/item_document.h"

namespace relicsmith {
namespace {

const PreviewRow* RowAt(const RecordPreview& preview, uint32_t nFirstBit) {
    for (const PreviewRow& row : preview.rows) {
        if (row.nFirstBit == nFirstBit) return &row;
    }
    return nullptr;
}

// Both constant fields are named "fixed"; each must be explained by its own
// description, not by the first field of that name.
TEST(RecordPreview, EachFixedFieldShowsItsOwnMeaning) {
    ItemDocument document;
    ItemForm form;
    form.m_strTypeId = "rin";
    document.SetForm(form);
    RecordPreviewer previewer;
    const RecordPreview& preview = previewer.Update(document);
    ASSERT_FALSE(preview.refusal);

    struct Case {
        uint32_t nFirstBit;
        const char* szValue;
        const char* szMeaning;
    };
    for (const Case& c : {Case{41, "12800", "12800"}, Case{73, "1", "1"}}) {
        const PreviewRow* pRow = RowAt(preview, c.nFirstBit);
        ASSERT_NE(pRow, nullptr) << c.nFirstBit;
        EXPECT_EQ(pRow->strField, "fixed");
        EXPECT_EQ(pRow->strValue, c.szValue);
        EXPECT_EQ(pRow->strMeaning, c.szMeaning) << "bit " << c.nFirstBit;
    }
}

}  // namespace
}  // namespace relicsmith
