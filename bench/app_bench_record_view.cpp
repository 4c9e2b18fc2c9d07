// Updating the record view after one edit of the form, for a rare
// personalised item with 24 attributes (the most the attribute window
// advises). The goal is at most 2 ms per update. The baseline, measured in
// the same run, packs the same record alone, spans included: what the view
// adds on top of it is the field table, the hex text and the budget.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/item_document.h"
#include "bits/bit_stream.h"
#include "ratio_reporter.h"
#include "record_view_dlg.h"

namespace {

using relicsmith::ItemDocument;

constexpr int kAttributes = 24;

/// The document and the view that follows it, built once.
struct Scene {
    ItemDocument document;
    relicsmith::CRecordViewDlg view{document};

    Scene() {
        relicsmith::ItemForm form;
        form.m_strTypeId = "rin";
        form.m_bAddName = 1;
        form.m_strName = "Adalbrand";
        form.m_bDefense = 1;
        form.m_nDefense = 120;
        document.SetForm(form);
        relicsmith::NameSelections names;
        names.nQuality = relicsmith::kQualityRare;
        names.nRarePrefix = 19;
        names.nRareSuffix = 155;
        document.SetNames(names);
        for (int i = 0; i < kAttributes; ++i) {
            // Identifier, then a parameter: 20 to 43 bits, as catalogue rows have.
            const int nBits = 20 + i;
            auto pNode = relicsmith::EncodedAttribute::WithBits(nBits);
            uint32_t nCursor = 0;
            relicsmith::WriteBits(static_cast<uint32_t>(i), pNode->pBits, nCursor, 9);
            document.AddAttribute(std::move(pNode), "+" + std::to_string(i) + " to Something");
        }
        view.show();
        QApplication::processEvents();
    }
};

std::unique_ptr<Scene> g_pScene;

void BM_PackRecordBaseline(benchmark::State& state) {
    ItemDocument& document = g_pScene->document;
    relicsmith::PackResult result;
    relicsmith::RuntimeRandom rng;
    for (auto _ : state) {
        relicsmith::PackItemRecordInto(document.Inputs(), 1, result, rng, relicsmith::SpanRecording::Record);
        benchmark::DoNotOptimize(result.nRecordBits);
    }
}
BENCHMARK(BM_PackRecordBaseline)->Unit(benchmark::kMicrosecond);

void BM_RecordViewAfterOneEdit(benchmark::State& state) {
    ItemDocument& document = g_pScene->document;
    relicsmith::ItemForm form = document.Form();
    for (auto _ : state) {
        // One check box of the form: the document announces it and the view
        // shows the new record.
        form.m_bEthereal = form.m_bEthereal != 0 ? 0 : 1;
        document.SetForm(form);
    }
}
BENCHMARK(BM_RecordViewAfterOneEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_pScene = std::make_unique<Scene>();
    relicsmith::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_pScene.reset();
    const auto& times = reporter.Times();
    const auto baseline = times.find("BM_PackRecordBaseline");
    const auto view = times.find("BM_RecordViewAfterOneEdit");
    if (baseline != times.end() && view != times.end() && baseline->second > 0) {
        std::printf("record view after one edit (%d attributes): %6.1f x packing the record alone (%.3f ms; goal: "
                    "at most 2 ms)\n",
                    kAttributes, view->second / baseline->second, view->second / 1000.0);
    }
    benchmark::Shutdown();
    return 0;
}
