/*
 * Tests that UseSkillListFiles replaces each built-in skill list with the rows of a matching text
 * file found in a folder, keeps the built-in list where the file is absent or too large, and that
 * DescribeAttribute names skills from whichever list is in use. The lists are process-wide state,
 * so the fixture's TearDown passes std::nullopt to ReplaceSkillListRows for every list, which puts
 * the built-in rows back before the next test runs.
 */
#include "names/skill_list_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/property_catalogue.h"
#include "encoding/item_reader.h"
#include "io/file_handle.h"
#include "temp_folder.h"

namespace relicsmith {
namespace {

using testing_support::TempFolder;

// Puts the built-in lists back after each test, as the next test expects.
class SkillListFiles : public testing::Test {
protected:
    void TearDown() override {
        for (size_t i = 0; i < kSkillListCount; ++i) ReplaceSkillListRows(static_cast<SkillList>(i), std::nullopt);
    }

    // Copies the rows of one list into a vector of strings so they can be compared with EXPECT_EQ.
    static std::vector<std::string> Rows(SkillList list) {
        const auto rows = SkillListRows(list);
        return {rows.begin(), rows.end()};
    }

    TempFolder m_folder;
};

TEST_F(SkillListFiles, FilesFoundReplaceTheBuiltInListsAndOthersStay) {
    const std::vector<std::string> builtInTabs = Rows(SkillList::SkillTabs);
    ASSERT_EQ(Rows(SkillList::Skills).front(), "Attack");
    std::filesystem::create_directory(m_folder / "skills");
    // skills/ is looked in first; rows keep empty lines and lose a CR.
    m_folder.WriteText("skills/skills.txt", "Zap\r\n\r\nBolt");
    m_folder.WriteText("skills.txt", "Not this one\n");
    m_folder.WriteText("times_of_day.txt", "Dawn\nDusk\n");

    // A default-constructed SkillListErrors means that no list reported an error.
    const SkillListErrors errors = UseSkillListFiles(CatalogueLocator::InFolder(m_folder.Path()));
    EXPECT_EQ(errors, SkillListErrors{});
    EXPECT_EQ(Rows(SkillList::Skills), (std::vector<std::string>{"Zap", "", "Bolt"}));
    EXPECT_EQ(Rows(SkillList::TimesOfDay), (std::vector<std::string>{"Dawn", "Dusk"}));
    // No file for the tabs list was written, so it keeps its built-in rows.
    EXPECT_EQ(Rows(SkillList::SkillTabs), builtInTabs);
    // Index 2 is "Bolt" because the kept empty line takes index 1.
    EXPECT_EQ(SkillListRow(SkillList::Skills, 2), "Bolt");

    // Another folder without the files goes back to the built-in lists.
    const TempFolder empty;
    // The call's result is ignored here; only the fallback to the built-in rows is checked.
    UseSkillListFiles(CatalogueLocator::InFolder(empty.Path()));
    EXPECT_EQ(Rows(SkillList::Skills).front(), "Attack");
}

TEST_F(SkillListFiles, AFileOverItsLimitIsNamedAndTheBuiltInListStays) {
    // One byte past kListFileLimit, the smallest size that is refused.
    m_folder.WriteText("skills.txt", std::string(kListFileLimit + 1, 'x'));
    const SkillListErrors errors = UseSkillListFiles(CatalogueLocator::InFolder(m_folder.Path()));
    EXPECT_EQ(errors[static_cast<size_t>(SkillList::Skills)], TooLargeMessage("skills.txt", kListFileLimit));
    EXPECT_EQ(Rows(SkillList::Skills).front(), "Attack");
}

// The reader names a read skill with the list in use.
TEST_F(SkillListFiles, TheReaderNamesRowsFromTheListInUse) {
    const std::vector<PropertyDef> catalogue =
        PropertyCatalogue::Open(RELICSMITH_TEST_DATA_DIR "/attributes/Properties.txt").ReadAllRows();
    const std::vector<uint8_t> bits = {0x13, 0x00, 0x0C};  // identifier 19, skill entry 0, 3 levels
    ASSERT_NE(DescribeAttribute(bits, 21, catalogue).strLine.find("Attack"), std::string::npos);
    // With a one-row list, skill entry 0 now reads as "Zap" instead of "Attack".
    ReplaceSkillListRows(SkillList::Skills, std::vector<std::string>{"Zap"});
    EXPECT_NE(DescribeAttribute(bits, 21, catalogue).strLine.find("3 to Zap"), std::string::npos)
        << DescribeAttribute(bits, 21, catalogue).strLine;
}

}  // namespace
}  // namespace relicsmith
