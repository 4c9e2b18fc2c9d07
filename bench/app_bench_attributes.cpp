// Selecting a row of a 5,000-row Properties.txt in the attribute window and
// adding it. The window reads the row afresh from the file at selection and
// again at adding, so the cost grows with the row number; the goal is at most
// 2 ms per selection and addition on the last row. The baseline, measured in
// the same run, reads the file up to that row with fgets, as plain C would.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAbstractItemView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "magic_attributes_dlg.h"
#include "prompts.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
using relicsmith::CMagicAttributesDlg;

constexpr int kRows = 5000;

/// Answers nothing; the window asks only when the file is missing.
class SilentPrompts : public relicsmith::Prompts {
public:
    void ShowMessage(QWidget*, const QString&) override {}
    bool AskYesNo(QWidget*, const QString&) override { return false; }
    relicsmith::Answer AskYesNoCancel(QWidget*, const QString&) override { return relicsmith::Answer::Cancel; }
    std::optional<QString> OpenFile(QWidget*, const relicsmith::FileDialogRequest&) override { return {}; }
    std::optional<QString> SaveFile(QWidget*, const relicsmith::FileDialogRequest&) override { return {}; }
};

/// A catalogue of kRows rows with two typed parameters each, written once.
const fs::path& CataloguePath() {
    static const fs::path path = [] {
        const fs::path file = fs::temp_directory_path() / "relicsmith-bench-Properties.txt";
        std::ofstream out(file, std::ios::binary);
        out << "id\tcode\tname\tparams\tk1\tmin1\tbits1\tlabel1\tk2\tmin2\tbits2\tlabel2\tk3\tmin3\tbits3\tlabel3\t"
               "k4\tmin4\tbits4\tlabel4\ttemplate\n";
        for (int nRow = 0; nRow < kRows; ++nRow) {
            std::string strId;
            for (int nBit = 8; nBit >= 0; --nBit) strId += ((nRow % 512) >> nBit) & 1 ? '1' : '0';
            out << strId << "\tcode" << nRow << "\tAttribute number " << nRow
                << "\t2\t0\t-32\t8\tFirst value\t0\t0\t7\tSecond value\t0\t0\t0\t\t0\t0\t0\t\t#1 to $2 (row " << nRow
                << ")\n";
        }
        return file;
    }();
    return path;
}

/// The window, created once with the catalogue loaded.
struct Window {
    SilentPrompts prompts;
    QWidget owner;
    relicsmith::ItemDocument document;
    CMagicAttributesDlg dlg{document, prompts};

    Window() {
        dlg.Create(&owner, CataloguePath());
        dlg.EnsureControls();  // as its first showing does
    }
};

/// Lives inside main, between the application's start and end.
std::unique_ptr<Window> g_pWindow;

Window& TheWindow() { return *g_pWindow; }

void BM_FgetsToRowBaseline(benchmark::State& state) {
    const int nRow = static_cast<int>(state.range(0));
    std::FILE* pFile = std::fopen(CataloguePath().string().c_str(), "rt");
    if (!pFile) {
        state.SkipWithError("cannot open the catalogue");
        return;
    }
    char szLine[1024];
    for (auto _ : state) {
        std::rewind(pFile);
        for (int i = 0; i <= nRow + 1; ++i) {
            if (!std::fgets(szLine, sizeof szLine, pFile)) break;
        }
        benchmark::DoNotOptimize(szLine[0]);
    }
    std::fclose(pFile);
}
BENCHMARK(BM_FgetsToRowBaseline)->Arg(0)->Arg(kRows - 1)->Unit(benchmark::kMicrosecond);

void BM_SelectAndAddRow(benchmark::State& state) {
    CMagicAttributesDlg& dlg = TheWindow().dlg;
    auto* pList = dlg.findChild<QAbstractItemView*>(QStringLiteral("lvProperties"));
    if (!pList) {
        state.SkipWithError("the window has no catalogue list");
        return;
    }
    const int nRow = static_cast<int>(state.range(0));
    const QModelIndex target = pList->model()->index(nRow, 0);
    const QModelIndex other = pList->model()->index(nRow == 0 ? 1 : 0, 0);
    if (!target.isValid() || !other.isValid()) {
        state.SkipWithError("the catalogue is not listed");
        return;
    }
    int nAdded = 0;
    for (auto _ : state) {
        // Another row first (not timed), so that every timed selection is a
        // new one and runs the selection step.
        state.PauseTiming();
        pList->setCurrentIndex(other);
        if (++nAdded == 256) {
            dlg.OnRemoveAllAttributes();
            nAdded = 0;
        }
        state.ResumeTiming();
        pList->setCurrentIndex(target);
        dlg.OnAddAttribute();
    }
    benchmark::DoNotOptimize(TheWindow().document.Attributes().Head());
}
BENCHMARK(BM_SelectAndAddRow)->Arg(0)->Arg(kRows - 1)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_pWindow = std::make_unique<Window>();
    relicsmith::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_pWindow.reset();
    const auto& times = reporter.Times();
    for (const int nRow : {0, kRows - 1}) {
        std::string strArg(1, '/');
        strArg += std::to_string(nRow);
        const auto baseline = times.find("BM_FgetsToRowBaseline" + strArg);
        const auto window = times.find("BM_SelectAndAddRow" + strArg);
        if (baseline == times.end() || window == times.end() || baseline->second <= 0) continue;
        std::printf("select and add row %4d: %8.1f x reading the file to that row with fgets (%.3f ms%s)\n", nRow,
                    window->second / baseline->second, window->second / 1000.0,
                    nRow == kRows - 1 ? "; goal: at most 2 ms" : "");
    }
    benchmark::Shutdown();
    std::error_code error;
    fs::remove(CataloguePath(), error);
    return 0;
}
