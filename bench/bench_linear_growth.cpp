// Work that must grow in step with its input: listing a catalogue of rows
// (what `relicsmith-cli attributes` does) and reading a description that
// appends attributes given by code (what `relicsmith-cli create` does). Each
// runs at 1x and 10x its input in the same run; the ratio of the two times
// is about 10 when the work is linear and about 100 when it grows with the
// square of the input.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

#include "catalogue/property_catalogue.h"
#include "catalogue_listing.h"
#include "description/item_description.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
using namespace relicsmith;

constexpr int kRows = 4000;
constexpr int kAttributes = 800;

// Everything written to it is dropped, as a listing piped to nowhere.
class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize nCount) override { return nCount; }
};

// A scratch folder holding a catalogue of `nRows` rows coded code0, code1, ...
class CatalogueFolder {
public:
    explicit CatalogueFolder(int nRows) {
        std::random_device device;
        m_path = fs::temp_directory_path() / ("relicsmith-bench-" + std::to_string(device()));
        fs::create_directories(m_path);
        std::ofstream file(m_path / "Properties.txt", std::ios::binary);
        file << "id\tcode\tname\tparams\n";
        for (int i = 0; i < nRows; ++i) {
            file << "000000111\tcode" << i << "\tAttribute " << i
                 << "\t1\t0\t-32\t8\tValue\t\t\t\t\t\t\t\t\t\t\t\t\t+#1 attribute\n";
        }
    }
    ~CatalogueFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

void BM_ListAttributes(benchmark::State& state) {
    const CatalogueFolder folder(static_cast<int>(state.range(0)));
    DiscardBuffer discard;
    std::ostream out(&discard);
    for (auto _ : state) {
        const PropertyCatalogue catalogue = PropertyCatalogue::Open(folder.Path() / "Properties.txt");
        benchmark::DoNotOptimize(cli::ListAttributeRows(catalogue, out));
    }
}
BENCHMARK(BM_ListAttributes)->Arg(kRows)->Arg(10 * kRows)->Unit(benchmark::kMillisecond);

// Attributes given by code, spread over the whole catalogue, each appended
// to the item's list.
void BM_AppendAttributes(benchmark::State& state) {
    const CatalogueFolder folder(1000);
    std::string strText = R"({"type": "amu", "quality": 4, "attributes": [)";
    for (int64_t i = 0; i < state.range(0); ++i) {
        strText += (i ? ", " : "") + std::string(R"({"code": "code)") + std::to_string(i * 7 % 1000) +
                   R"(", "params": [5]})";
    }
    strText += "]}";
    const CatalogueLocator catalogues = CatalogueLocator::InFolder(folder.Path());
    for (auto _ : state) {
        const ItemDescription item = ParseItemDescriptionText(strText, "bench.json", catalogues);
        if (!item.strError.empty()) state.SkipWithError(item.strError.c_str());
        benchmark::DoNotOptimize(item.attributes.Head());
    }
}
BENCHMARK(BM_AppendAttributes)->Arg(kAttributes)->Arg(10 * kAttributes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    relicsmith::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.Times();
    auto ratio = [&](const std::string& strName, int nSmall) {
        const auto small = times.find(strName + "/" + std::to_string(nSmall));
        const auto large = times.find(strName + "/" + std::to_string(10 * nSmall));
        if (small == times.end() || large == times.end() || small->second <= 0) return;
        std::printf("%-20s %6.2f x for 10 x the input (linear: about 10; square: about 100)\n", strName.c_str(),
                    large->second / small->second);
    };
    ratio("BM_ListAttributes", kRows);
    ratio("BM_AppendAttributes", kAttributes);
    benchmark::Shutdown();
    return 0;
}
