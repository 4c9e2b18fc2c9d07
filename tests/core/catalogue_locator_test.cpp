/*
 * Checks where CatalogueLocator finds catalogue files. The fixture builds a scratch tree with a
 * working folder, a program folder and an installed data folder, enters the working folder for
 * each test and returns to the previous one afterwards. Each test places one-character dummy
 * files, builds a locator either from a program folder or from a named folder, and compares what
 * Locate or Find returns with the expected place. Both sides go through weakly_canonical, so
 * relative and absolute spellings of the same file compare equal.
 */
#include "io/catalogue_locator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

/// The places a catalogue can lie in, in search order.
enum class Place { Work, Program, Installed, Nowhere };

/// An installed tree in a scratch folder: `prefix/bin` is the program's
/// folder, `prefix/share/relicsmith` the installed data, and `work` the
/// working folder, entered for the test's duration.
class CatalogueLocatorTest : public testing::Test {
protected:
    void SetUp() override {
        // Nowhere has no folder, so it is left out here; the working folder must exist before
        // current_path can enter it.
        for (const Place place : {Place::Work, Place::Program, Place::Installed}) fs::create_directories(Folder(place));
        // Kept so TearDown can return to it, leaving later tests unaffected by this test's working
        // folder.
        m_previous = fs::current_path();
        fs::current_path(Folder(Place::Work));
    }
    void TearDown() override { fs::current_path(m_previous); }

    // Nowhere yields an empty path, which no test creates or places files in.
    fs::path Folder(Place place) const {
        switch (place) {
            case Place::Work: return m_root / "work";
            case Place::Program: return m_root / "prefix" / "bin";
            case Place::Installed: return m_root / "prefix" / "share" / "relicsmith";
            case Place::Nowhere: break;
        }
        return {};
    }
    void Put(Place place, const fs::path& name) const {
        // Parent folders come first so nested names such as skills/skills.txt can be placed.
        fs::create_directories((Folder(place) / name).parent_path());
        std::ofstream(Folder(place) / name) << "x";
    }
    /// The file `path` names, for comparing a found path with the expected place.
    static fs::path Where(const fs::path& path) { return fs::weakly_canonical(path); }

    testing_support::TempFolder m_root{"relicsmith-locator"};
    fs::path m_previous;
};

TEST_F(CatalogueLocatorTest, EachFileComesFromTheFirstFolderThatHoldsIt) {
    struct Case {
        const char* szName;
        std::vector<Place> typeIdIn;
        std::vector<Place> propertiesIn;
        Place typeIdFrom;
        Place propertiesFrom;
    };
    // Each case lists the folders holding each file and the place each should come from; the two
    // files are placed independently, so one file's folder never steers the other's.
    const Case cases[] = {
        {"WorkingFolderWins", {Place::Work, Place::Program, Place::Installed}, {Place::Work, Place::Installed},
         Place::Work, Place::Work},
        {"ProgramFolderBeforeInstalled", {Place::Program, Place::Installed}, {Place::Program, Place::Installed},
         Place::Program, Place::Program},
        {"InstalledDataBesideTheProgram", {Place::Installed}, {Place::Installed}, Place::Installed, Place::Installed},
        {"EachFileOnItsOwn", {Place::Installed}, {Place::Work, Place::Program}, Place::Installed, Place::Work},
        {"OneMissingEverywhere", {Place::Program}, {}, Place::Program, Place::Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Cases share the fixture's tree, so both files are removed from every folder before a
        // case places its own.
        for (const Place place : {Place::Work, Place::Program, Place::Installed}) {
            fs::remove(Folder(place) / "TypeID.txt");
            fs::remove(Folder(place) / "Properties.txt");
        }
        for (const Place place : c.typeIdIn) Put(place, "TypeID.txt");
        for (const Place place : c.propertiesIn) Put(place, "Properties.txt");

        // Built after the files are placed, so each case gets a locator for its own layout.
        const CatalogueLocator locator = CatalogueLocator::ForProgram(Folder(Place::Program));
        for (const auto& [szFile, from] : {std::pair{"TypeID.txt", c.typeIdFrom}, {"Properties.txt", c.propertiesFrom}}) {
            const fs::path located = locator.Locate(szFile);
            // Nowhere means no folder holds the file, and Locate is expected to give back just the
            // bare name.
            if (from == Place::Nowhere) {
                // The bare name in the working folder: opening it fails with the usual message.
                EXPECT_EQ(located, fs::path(szFile));
            } else {
                // The file name is streamed on failure because the case name alone doesn't say
                // which of the two files went wrong.
                EXPECT_EQ(Where(located), Where(Folder(from) / szFile)) << szFile;
            }
        }
    }
}

TEST_F(CatalogueLocatorTest, FileInTheWorkingFolderKeepsItsBareName) {
    // Found in the working folder, the result is the relative bare name rather than a path joined
    // to a folder.
    Put(Place::Work, "TypeID.txt");
    EXPECT_EQ(CatalogueLocator::ForProgram(Folder(Place::Program)).Locate("TypeID.txt"), fs::path("TypeID.txt"));
}

TEST_F(CatalogueLocatorTest, FolderWithTheFilesNameIsPassedOver) {
    // A directory named TypeID.txt in the working folder doesn't count as the file; the search
    // goes on to the installed copy.
    fs::create_directories(Folder(Place::Work) / "TypeID.txt");
    Put(Place::Installed, "TypeID.txt");
    const fs::path located = CatalogueLocator::ForProgram(Folder(Place::Program)).Locate("TypeID.txt");
    EXPECT_EQ(Where(located), Where(Folder(Place::Installed) / "TypeID.txt"));
}

TEST_F(CatalogueLocatorTest, NamedFolderReplacesTheSearch) {
    // Every search-order folder holds the file, yet InFolder searches only the named folder, which
    // is never created.
    for (const Place place : {Place::Work, Place::Program, Place::Installed}) Put(place, "TypeID.txt");
    const fs::path named = m_root / "named";
    const CatalogueLocator locator = CatalogueLocator::InFolder(named);
    // Missing there: the path in the named folder, never a file from elsewhere.
    EXPECT_EQ(locator.Locate("TypeID.txt"), named / "TypeID.txt");
    EXPECT_EQ(locator.Find({"TypeID.txt"}), std::nullopt);
}

TEST_F(CatalogueLocatorTest, WithoutAProgramFolderOnlyTheWorkingFolderIsSearched) {
    Put(Place::Installed, "TypeID.txt");
    // An empty program folder leaves one searched folder, the empty path standing for the working
    // folder, so the installed copy is not found.
    const CatalogueLocator locator = CatalogueLocator::ForProgram({});
    EXPECT_EQ(locator.Folders(), std::vector<fs::path>{fs::path()});
    EXPECT_EQ(locator.Locate("TypeID.txt"), fs::path("TypeID.txt"));
}

// The skill lists lie in skills/ or beside the catalogues: a folder searched
// earlier wins whichever of the two names it holds.
TEST_F(CatalogueLocatorTest, AlternativeNamesAreTriedFolderByFolder) {
    // First pass: Program holds only the second name and Installed only the first; Program is
    // searched earlier, so its second-name file wins over Installed's first-name one.
    const fs::path inSkills = fs::path("skills") / "skills.txt";
    Put(Place::Installed, inSkills);
    Put(Place::Program, "skills.txt");
    const CatalogueLocator locator = CatalogueLocator::ForProgram(Folder(Place::Program));
    auto found = locator.Find({inSkills, "skills.txt"});
    ASSERT_TRUE(found);
    EXPECT_EQ(Where(*found), Where(Folder(Place::Program) / "skills.txt"));

    // Second pass: once Program holds both names, the name listed first wins within that folder.
    Put(Place::Program, inSkills);
    found = locator.Find({inSkills, "skills.txt"});
    ASSERT_TRUE(found);
    EXPECT_EQ(Where(*found), Where(Folder(Place::Program) / inSkills));
}

}  // namespace
}  // namespace relicsmith
