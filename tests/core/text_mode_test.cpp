/*
 * Tests the size-limited reading behind the catalogue files. ReadTextFile and ReadFileLimited
 * report an oversized file with a bTooLarge flag rather than failing. TextModeReader cuts long
 * lines and treats a CR before the end of the file as part of the line end. The two catalogue
 * loaders turn these results into messages that name the file. The FIFO tests use named pipes,
 * some fed without end, to check that readers stop at their limit, or report a pipe with no writer
 * instead of blocking; they skip where FIFOs are unavailable.
 */
#include "io/text_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "endless_fifo.h"
#include "catalogue/property_catalogue.h"
#include "catalogue/type_catalogue.h"
#include "io/file_reading.h"
#include "io/file_handle.h"
#include "temp_folder.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

class TextModeFile : public testing::Test {
protected:
    // Returns the written path so a test can hand it straight to a reader.
    fs::path Write(const std::string& strName, const std::string& strText) const {
        return m_scratch.WriteText(strName, strText);
    }

    testing_support::TempFolder m_scratch{"relicsmith-text-mode"};
    // Declared after m_scratch because members initialise in declaration order, so the folder
    // exists before Path is asked for.
    const fs::path m_folder = m_scratch.Path();
};

TEST_F(TextModeFile, LimitAcceptsItsOwnSizeAndRefusesOneByteMore) {
    const std::string strText(1000, 'a');
    // 1000 bytes against a limit of 1000 is not over it, so the whole text comes back.
    const auto atLimit = ReadTextFile(Write("a.txt", strText), 1000);
    ASSERT_TRUE(atLimit);
    EXPECT_FALSE(atLimit->bTooLarge);
    EXPECT_EQ(atLimit->text, strText);
    // 1001 bytes against 1000: the call still succeeds, but it sets bTooLarge and returns no text.
    const auto over = ReadTextFile(Write("b.txt", strText + "b"), 1000);
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->bTooLarge);
    EXPECT_EQ(over->text, "");
    // A missing path and a folder both give an empty result, which is distinct from the too-large
    // case.
    EXPECT_FALSE(ReadTextFile(m_folder / "none.txt", 1000));
    EXPECT_FALSE(ReadTextFile(m_folder, 1000)) << "a folder is not a text file";
}

TEST_F(TextModeFile, LongLinesAreCutWhereAskedAndTheRestSkipped) {
    // Written in binary mode so the CR bytes reach the file unchanged: 40000 bytes, CR LF, "next",
    // then a final CR.
    std::ofstream(m_folder / "lines.txt", std::ios::binary) << std::string(40000, 'x') << "\r\nnext\r";
    const FilePtr pFile = OpenFile(m_folder / "lines.txt", "rb");
    // The limit of 1000000 is far above the file's 40007 bytes, so only the per-line cut of 10 is
    // exercised here.
    TextModeReader reader(pFile.get(), 1000000);
    std::string strLine;
    // The line is cut to 10 characters, and the other 39990 bytes up to the CR LF are skipped
    // instead of coming back as further lines.
    ASSERT_TRUE(reader.ReadLine(strLine, 10));
    EXPECT_EQ(strLine, std::string(10, 'x'));
    ASSERT_TRUE(reader.ReadLine(strLine, 10));
    EXPECT_EQ(strLine, "next") << "a CR before the end of the file belongs to the line end";
    EXPECT_FALSE(reader.ReadLine(strLine, 10));
}

// Both catalogues read through the one reader: a CR before the end of the
// file is dropped by both, where the type tree used to keep it in a label.
TEST_F(TextModeFile, BothCataloguesDropACrBeforeTheEndOfTheFile) {
    // The entry line ends in a CR that is the last byte of the file.
    const TypeCatalogueLoad types = LoadTypeCatalogue(Write("TypeID.txt", "<Rings>\nrin Ring\r"));
    const TypeCatalogue& tree = types.catalogue;
    ASSERT_EQ(tree.Roots().size(), 1u);
    ASSERT_EQ(tree.Children(tree.Roots()[0]).size(), 1u);
    EXPECT_EQ(tree.Label(tree.Children(tree.Roots()[0])[0]), "rin Ring");

    // The row has 3 tabs here and 17 more below, so the template is its 21st tab-separated field.
    std::string strRow = "000000001\tstr\tStrength\t0";
    for (int i = 0; i < 17; ++i) strRow += '\t';
    strRow += "+#1 Strength\r";
    // The first line is a header: one row follows it, and Count expects exactly one.
    const PropertyCatalogue properties = PropertyCatalogue::Open(Write("Properties.txt", "header\n" + strRow));
    ASSERT_EQ(properties.Count(), 1);
    EXPECT_EQ(properties.ReadPropertyRow(0)->szTemplate, "+#1 Strength");
}

// A catalogue one byte over the limit is refused with a message naming it.
TEST_F(TextModeFile, CataloguesOverTheLimitAreRefusedByName) {
    // Only the size matters here: kTypeCatalogueLimit + 1 line feeds are one byte over.
    const TypeCatalogueLoad types = LoadTypeCatalogue(Write("TypeID.txt", std::string(kTypeCatalogueLimit + 1, '\n')));
    // The expected text gives kTypeCatalogueLimit as 1 MiB, and the property message below gives
    // kPropertyCatalogueLimit as 16 MiB.
    EXPECT_EQ(types.error, "TypeID.txt is larger than 1 MiB!\nCannot open file!");
    const PropertyCatalogue properties =
        PropertyCatalogue::Open(Write("Properties.txt", std::string(kPropertyCatalogueLimit + 1, '\n')));
    EXPECT_FALSE(properties.IsOpen());
    EXPECT_EQ(properties.Error(), "Properties.txt is larger than 16 MiB!\nCannot open file!");
    // A refused property catalogue holds no rows.
    EXPECT_EQ(properties.Count(), 0);
}

// Files fed without end: each reader stops just past its limit with the
// message, instead of growing until memory runs out.
TEST_F(TextModeFile, EndlessFilesStopAtTheLimit) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    {
        // The pipe repeats this text without end, so only the size limit can stop the load.
        const testing_io::EndlessFifo fifo(m_folder / "TypeID.txt", "<Cat>\nrin Ring\n{\n");
        const TypeCatalogueLoad types = LoadTypeCatalogue(m_folder / "TypeID.txt");
        EXPECT_EQ(types.error, TooLargeMessage("TypeID.txt", kTypeCatalogueLimit));
        // When the limit is hit, the part of the tree read so far is not kept.
        EXPECT_TRUE(types.catalogue.Empty());
    }
    {
        const testing_io::EndlessFifo fifo(m_folder / "Properties.txt", "000000001\tstr\tS\t0\t\t\t\t\n");
        const PropertyCatalogue properties = PropertyCatalogue::Open(m_folder / "Properties.txt");
        EXPECT_EQ(properties.Error(), TooLargeMessage("Properties.txt", kPropertyCatalogueLimit));
        EXPECT_EQ(properties.Count(), 0);
    }
    {
        const testing_io::EndlessFifo fifo(m_folder / "item.vli", std::string(4096, '\x4A'));
        // The pipe keeps supplying 4096-byte blocks while the limit is 1024, so the read has to
        // end by passing the limit rather than by reaching an end of file.
        const auto item = ReadFileLimited(m_folder / "item.vli", 1024);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->bTooLarge);
    }
}

// FIFOs that nobody writes: each catalogue says so instead of waiting in
// open() for good (the form would never show).
TEST_F(TextModeFile, CataloguesThatArePipesWithNothingAtTheOtherEndAreNamed) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    // Nothing ever opens these pipes for writing.
    ASSERT_TRUE(testing_io::MakeFifo(m_folder / "TypeID.txt"));
    ASSERT_TRUE(testing_io::MakeFifo(m_folder / "Properties.txt"));
    const TypeCatalogueLoad types = LoadTypeCatalogue(m_folder / "TypeID.txt");
    EXPECT_EQ(types.error, "TypeID.txt is a pipe with nothing at the other end");
    const PropertyCatalogue properties = PropertyCatalogue::Open(m_folder / "Properties.txt");
    EXPECT_EQ(properties.Error(), "Properties.txt is a pipe with nothing at the other end");
    EXPECT_FALSE(properties.IsOpen());
}

// A FIFO that another program feeds is read whole, as before.
TEST_F(TextModeFile, FedPipesAreRead) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    const fs::path fifo = m_folder / "TypeID.txt";
    ASSERT_TRUE(testing_io::MakeFifo(fifo));
    // The writer's open unblocks the loader's open, and closing the stream at the end of the
    // lambda gives the reader its end of file.
    std::thread writer([&fifo] { std::ofstream(fifo, std::ios::binary) << "<Rings>\nrin Ring\n"; });
    const TypeCatalogueLoad types = LoadTypeCatalogue(fifo);
    writer.join();
    EXPECT_EQ(types.error, std::nullopt);
    // Two nodes: the category and its one entry.
    EXPECT_EQ(types.catalogue.NodeCount(), 2u);
}

TEST(TooLargeMessage, NamesTheFileAndTheLimit) {
    EXPECT_EQ(TooLargeMessage("item.json", 4 * kMiB), "item.json is larger than 4 MiB!\nCannot open file!");
    // A limit below 1 MiB, such as 1024, is given in bytes instead of MiB.
    EXPECT_EQ(TooLargeMessage("x.vli", 1024), "x.vli is larger than 1024 bytes!\nCannot open file!");
}

}  // namespace
}  // namespace relicsmith
