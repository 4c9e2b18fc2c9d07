// Updating the record view after one edit of the form, painting included,
// for a rare personalised item whose attributes fill the record's 8192
// bits: 24 large attributes (the most the attribute window advises), and
// 420 small ones (a row each in the view). Two edits: a check box (one bit
// changes) and one more letter of the personal name (every field after it
// moves, so every row's first bit and most of the bytes change). The goal is
// at most 2 ms of processor time per edit (the elapsed time is printed too;
// on a machine shared with other work it mostly measures the others). The
// baseline, measured in the same run, packs the
// same record alone and lists its spans: what the view adds on top of it is
// the field table, the hex text, the budget and painting them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <array>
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

constexpr std::array<int, 2> kAttributeCounts = {24, 420};
constexpr uint32_t kEndMarkerBits = 9;

/// Counts the paint events of the view's widgets, to show that every
/// measured edit was painted.
class PaintCounter : public QObject {
public:
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) ++m_nPaints;
        return QObject::eventFilter(pWatched, pEvent);
    }
};

/// A document whose attributes fill the record, and the view that follows
/// it, shown; built once per attribute count.
struct Scene {
    ItemDocument document;
    relicsmith::CRecordViewDlg view{document};
    PaintCounter paints;
    uint32_t nRecordBits = 0;

    explicit Scene(int nAttributes) {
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

        // The attributes share what the fixed part and a name one letter
        // longer leave free, so both edits keep every attribute in.
        relicsmith::PackResult empty;
        relicsmith::RuntimeRandom rng;
        relicsmith::PackItemRecordInto(document.Inputs(), 1, empty, rng);
        const uint32_t nFree = relicsmith::kRecordBits - empty.nRecordBits - 7 - kEndMarkerBits;
        const uint32_t nEach = nFree / static_cast<uint32_t>(nAttributes);
        for (int i = 0; i < nAttributes; ++i) {
            auto pNode = relicsmith::EncodedAttribute::WithBits(static_cast<int>(nEach));
            uint32_t nCursor = 0;
            relicsmith::WriteBits(static_cast<uint32_t>(i % 500), pNode->pBits, nCursor, 9);
            document.AddAttribute(std::move(pNode), "+" + std::to_string(i) + " to Something");
        }
        view.show();
        for (QWidget* pWidget : view.findChildren<QWidget*>()) pWidget->installEventFilter(&paints);
        QApplication::processEvents();
        relicsmith::PackResult full;
        relicsmith::PackItemRecordInto(document.Inputs(), 1, full, rng);
        nRecordBits = full.nRecordBits;
    }
};

std::array<std::unique_ptr<Scene>, kAttributeCounts.size()> g_scenes;

Scene& SceneOf(const benchmark::State& state) { return *g_scenes[static_cast<size_t>(state.range(0))]; }

void BM_PackRecordBaseline(benchmark::State& state) {
    ItemDocument& document = SceneOf(state).document;
    relicsmith::PackResult result;
    relicsmith::RuntimeRandom rng;
    for (auto _ : state) {
        relicsmith::PackItemRecordInto(document.Inputs(), 1, result, rng, relicsmith::SpanRecording::Record);
        uint32_t nBits = 0;
        for (const relicsmith::FieldSpan& span : result.spans) nBits += span.nWidth;
        benchmark::DoNotOptimize(nBits);
    }
}
BENCHMARK(BM_PackRecordBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

enum Edit : int64_t { kCheckBox, kNameLetter };

void BM_RecordViewAfterOneEdit(benchmark::State& state) {
    Scene& scene = SceneOf(state);
    relicsmith::ItemForm form = scene.document.Form();
    const std::string strName = form.m_strName;
    const int nPaintsBefore = scene.paints.m_nPaints;
    for (auto _ : state) {
        // The document announces the edit and the view shows the new record;
        // the event loop then lays out and paints it, as it does between
        // two keystrokes.
        if (state.range(1) == kCheckBox) {
            form.m_bEthereal = form.m_bEthereal != 0 ? 0 : 1;
        } else {
            form.m_strName = form.m_strName.size() == strName.size() ? strName + "x" : strName;
        }
        scene.document.SetForm(form);
        QApplication::processEvents();
    }
    state.counters["paints"] = benchmark::Counter(static_cast<double>(scene.paints.m_nPaints - nPaintsBefore) /
                                                  static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RecordViewAfterOneEdit)
    ->Args({0, kCheckBox})
    ->Args({0, kNameLetter})
    ->Args({1, kCheckBox})
    ->Args({1, kNameLetter})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (size_t i = 0; i < kAttributeCounts.size(); ++i) g_scenes[i] = std::make_unique<Scene>(kAttributeCounts[i]);
    relicsmith::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.CpuTimes();
    const auto& wallTimes = reporter.Times();
    const char* const kEdits[] = {"a check box", "a letter of the name"};
    for (size_t nScene = 0; nScene < kAttributeCounts.size(); ++nScene) {
        const auto baseline = times.find("BM_PackRecordBaseline/" + std::to_string(nScene));
        for (int nEdit = kCheckBox; nEdit <= kNameLetter; ++nEdit) {
            const auto view = times.find("BM_RecordViewAfterOneEdit/" + std::to_string(nScene) + "/" +
                                         std::to_string(nEdit));
            if (baseline == times.end() || view == times.end() || baseline->second <= 0) continue;
            const double dMs = view->second / 1000.0;
            std::printf("record view, %3d attributes (%u bits), %-20s: %7.1f x packing alone, %.3f ms CPU "
                        "painted (goal: at most 2 ms) %s; %.3f ms elapsed\n",
                        kAttributeCounts[nScene], g_scenes[nScene]->nRecordBits, kEdits[nEdit],
                        view->second / baseline->second, dMs, dMs <= 2.0 ? "met" : "NOT MET",
                        wallTimes.at(view->first) / 1000.0);
        }
    }
    for (auto& pScene : g_scenes) pScene.reset();
    benchmark::Shutdown();
    return 0;
}
