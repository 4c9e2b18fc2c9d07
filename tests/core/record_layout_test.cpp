#include "encoding/record_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace relicsmith {
namespace {

// The documentation's tables are the description printed; a change to one
// without the other fails here, and the message holds the tables to paste.
TEST(RecordLayout, DocumentationTablesAreInStep) {
    std::ifstream file(RELICSMITH_DOCS_DIR "/record-format.md", std::ios::binary);
    ASSERT_TRUE(file) << "docs/record-format.md is missing";
    std::ostringstream text;
    text << file.rdbuf();
    const std::string strTables = RecordFormatTables();
    EXPECT_NE(text.str().find(strTables), std::string::npos)
        << "docs/record-format.md does not hold these tables:\n"
        << strTables;
}

struct PictureCase {
    const char* szType;
    bool bFlag;
    bool bPicture;
    bool bNoPicture;
};

// The picture flag decides between a 4-bit picture (typed codes only), a
// single 0 bit, or nothing at all.
TEST(RecordLayout, PictureGroupsFollowFlagAndType) {
    const PictureCase kCases[] = {
        {"rin", true, true, false}, {"jew", true, true, false}, {"cm3", true, true, false},
        {"axe", true, false, false}, {"Rin", true, false, false}, {"rin", false, false, true},
        {"axe", false, false, true},
    };
    for (const PictureCase& c : kCases) {
        RecordState state;
        state.bPictureFlag = c.bFlag;
        std::copy_n(c.szType, 3, state.typeId.begin());
        EXPECT_EQ(GroupPresent(GroupCondition::PictureTyped, state), c.bPicture) << c.szType << c.bFlag;
        EXPECT_EQ(GroupPresent(GroupCondition::PictureFlagClear, state), c.bNoPicture) << c.szType << c.bFlag;
    }
}

// The current durability needs its gate and a maximum that is not 0.
TEST(RecordLayout, CurrentDurabilityNeedsAMaximum) {
    RecordState state;
    state.nMaxDurability = 5;
    EXPECT_FALSE(GroupPresent(GroupCondition::MaxDurabilityNotZero, state));
    state.gates.bDurability = true;
    EXPECT_TRUE(GroupPresent(GroupCondition::MaxDurabilityNotZero, state));
    state.nMaxDurability = 0;
    EXPECT_FALSE(GroupPresent(GroupCondition::MaxDurabilityNotZero, state));
}

}  // namespace
}  // namespace relicsmith
