// Packing and reading an item record against a plain copy of 1024 bytes,
// measured in the same run, each for the same two records filled to their
// 8192 bits: one with 24 large attributes, one with 443 small ones from the
// default catalogue. The goals: a save (no spans) at most 8 times the copy,
// packing with every field noted as a span (the record view, --explain,
// inspect: the index the spans are listed from when shown) at most 12
// times; reading the 24-attribute record at most 15
// times, the 443-attribute one at most 120 times (lines not built).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "encoding/item_reader.h"
#include "encoding/item_record.h"
#include "ratio_reporter.h"

namespace {

// Every allocation of this program is counted, so that a benchmark can say
// how many one read makes.
size_t g_nAllocations = 0;
size_t g_nAllocatedBytes = 0;

}  // namespace

// The replacements pair malloc with free, which the compiler cannot see
// through operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t nBytes) {
    ++g_nAllocations;
    g_nAllocatedBytes += nBytes;
    if (void* p = std::malloc(nBytes == 0 ? 1 : nBytes)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t nBytes) { return operator new(nBytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace relicsmith;

// (Both buffers on cache-line boundaries: placed anywhere on the stack, the
// copy took one of two times from one run to the next.)
void BM_CopyBaseline(benchmark::State& state) {
    alignas(64) std::array<uint8_t, kRecordBytes> source{};
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31);
    alignas(64) std::array<uint8_t, kRecordBytes> target{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.data());
        std::memcpy(target.data(), source.data(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyBaseline);

void BM_PackExample(benchmark::State& state) {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    RuntimeRandom rng;
    // The record buffer is kept between saves, as the main window keeps it.
    PackResult result;
    for (auto _ : state) {
        PackItemRecordInto(inputs, 12345, result, rng);
        benchmark::DoNotOptimize(result.byRecord.data());
    }
}
BENCHMARK(BM_PackExample);

// The two records every benchmark below packs and reads, each filled to
// within a few bits of its 8192: a rare item with every option set and
// either 24 large attributes (the most the attribute window allows, about
// 327 bits each, of a catalogue with such rows) or 443 small ones of the
// default catalogue. Each keeps its catalogue's index, built once as a
// reader of many files builds it.
struct BenchRecord {
    std::vector<PropertyDef> catalogue;
    AttributeIndex index;
    EncodedAttributeList list;
    ItemInputs inputs;
    PackResult packed;

    explicit BenchRecord(std::vector<PropertyDef> rows) : catalogue(std::move(rows)), index(catalogue) {
        inputs.form.m_strTypeId = "rin";
        inputs.form.m_bAddName = 1;
        inputs.form.m_strName = "Relicsmith";
        inputs.form.m_bDefense = 1;
        inputs.form.m_nDefense = 300;
        inputs.form.m_bDurability = 1;
        inputs.form.m_nMaxDurability = 20;
        inputs.form.m_nDurability = 15;
        inputs.form.m_bQuantity = 1;
        inputs.form.m_nQuantity = 4;
        inputs.form.m_bSocketed = 1;
        inputs.form.m_nSockets = 3;
        inputs.names.nQuality = kQualityRare;
    }

    // Appends rows in the order `nextRow` gives them, with middling values,
    // while they leave room for the end marker.
    template <class NextRow>
    void Fill(NextRow nextRow, size_t nMost) {
        uint32_t nBits = 317;  // the fixed part and the options above
        for (size_t i = 0; i < nMost; ++i) {
            const PropertyDef& def = nextRow(i);
            const auto nWidth = static_cast<uint32_t>(AttributeBitCount(def));
            if (nBits + nWidth + kAttributeIdBits > kRecordBits) break;
            nBits += nWidth;
            AttributeInputs attributeInputs;
            for (std::string& strParam : attributeInputs.strParams) strParam = "7";
            attributeInputs.skill = {3, ""};
            attributeInputs.skillTab = {2, ""};
            attributeInputs.timeOfDay = {1, ""};
            list.Append(EncodeAttribute(def, attributeInputs).pNode);
        }
        inputs.pAttributes = list.Head();
        inputs.pAttributeBits = &list.Bits();
        RuntimeRandom rng;
        packed = PackItemRecord(inputs, 12345, rng);
    }

    std::span<const uint8_t> Bytes() const { return {packed.byRecord.data(), packed.ByteCount()}; }
};

// A row of four typed parameters of `nBits` bits each but the last.
PropertyDef LargeRow(uint16_t nId, uint8_t nBits, uint8_t nLastBits) {
    PropertyDef def;
    def.nId = nId;
    def.szCode = "large" + std::to_string(nId);
    def.nParams = 4;
    for (size_t j = 0; j < 4; ++j) def.params[j] = PropertyParam{0, j == 3 ? nLastBits : nBits, 0, "value"};
    def.szTemplate = "#1 #2 #3 #4";
    return def;
}

const BenchRecord& LargeAttributes() {
    static const BenchRecord record = [] {
        // 345 bits for the first, 327 for each other: 8183 bits with the end marker.
        BenchRecord built({LargeRow(300, 84, 84), LargeRow(301, 80, 78)});
        built.Fill([&built](size_t i) -> const PropertyDef& { return built.catalogue[i == 0 ? 0 : 1]; }, 24);
        return built;
    }();
    return record;
}

const BenchRecord& SmallAttributes() {
    static const BenchRecord record = [] {
        BenchRecord built(PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows());
        built.Fill([&built](size_t i) -> const PropertyDef& { return built.catalogue[(i * 7) % built.catalogue.size()]; },
                   kRecordBits);
        return built;
    }();
    return record;
}

void Pack(benchmark::State& state, const BenchRecord& record, SpanRecording spans) {
    RuntimeRandom rng;
    // The record buffer is kept between saves, as the main window keeps it.
    PackResult result;
    for (auto _ : state) {
        PackItemRecordInto(record.inputs, 12345, result, rng, spans);
        benchmark::DoNotOptimize(result.byRecord.data());
    }
    state.counters["record_bits"] = result.nRecordBits;
    state.counters["attributes"] = result.nAttributesWritten;
}

// What a save runs: the record and nothing else.
void BM_PackLargeAttributes(benchmark::State& state) { Pack(state, LargeAttributes(), SpanRecording::Skip); }
BENCHMARK(BM_PackLargeAttributes);
void BM_PackSmallAttributes(benchmark::State& state) { Pack(state, SmallAttributes(), SpanRecording::Skip); }
BENCHMARK(BM_PackSmallAttributes);
// The record with every field noted as a span, as the record view shows it.
void BM_PackLargeAttributesWithSpans(benchmark::State& state) { Pack(state, LargeAttributes(), SpanRecording::Record); }
BENCHMARK(BM_PackLargeAttributesWithSpans);
void BM_PackSmallAttributesWithSpans(benchmark::State& state) { Pack(state, SmallAttributes(), SpanRecording::Record); }
BENCHMARK(BM_PackSmallAttributesWithSpans);
// The same, then every span listed, as the record view reads them.
void BM_PackSmallAttributesListingSpans(benchmark::State& state) {
    const BenchRecord& record = SmallAttributes();
    RuntimeRandom rng;
    PackResult result;
    for (auto _ : state) {
        PackItemRecordInto(record.inputs, 12345, result, rng, SpanRecording::Record);
        uint32_t nBits = 0;
        for (const FieldSpan& span : result.spans) nBits += span.nWidth;
        benchmark::DoNotOptimize(nBits);
    }
    state.counters["spans"] = static_cast<double>(result.spans.size());
}
BENCHMARK(BM_PackSmallAttributesListingSpans);

// Reading a record back as opening a file does: the layouts tried, each
// attribute placed and checked against its row; the lines, rows' inputs
// and spans are built only when shown, so not here.
void Read(benchmark::State& state, const BenchRecord& record) {
    size_t nAttributes = 0;
    const size_t nAllocationsBefore = g_nAllocations;
    const size_t nBytesBefore = g_nAllocatedBytes;
    for (auto _ : state) {
        const ItemRead read = ReadItemRecord(record.Bytes(), record.index);
        nAttributes = read.attributes.size();
        benchmark::DoNotOptimize(read.form.m_nDefense);
    }
    const auto nReads = static_cast<double>(state.iterations());
    state.counters["record_bits"] = record.packed.nRecordBits;
    state.counters["attributes"] = static_cast<double>(nAttributes);
    // Allocations (and bytes) per read: the same for 24 attributes as for 443.
    state.counters["allocs"] = static_cast<double>(g_nAllocations - nAllocationsBefore) / nReads;
    state.counters["alloc_bytes"] = static_cast<double>(g_nAllocatedBytes - nBytesBefore) / nReads;
}
void BM_ReadLargeAttributes(benchmark::State& state) { Read(state, LargeAttributes()); }
BENCHMARK(BM_ReadLargeAttributes);
void BM_ReadSmallAttributes(benchmark::State& state) { Read(state, SmallAttributes()); }
BENCHMARK(BM_ReadSmallAttributes);

// The same, then every attribute's line, as inspect and the form show them.
void BM_ReadSmallAttributesWithLines(benchmark::State& state) {
    const BenchRecord& record = SmallAttributes();
    for (auto _ : state) {
        const ItemRead read = ReadItemRecord(record.Bytes(), record.index);
        for (const ReadAttribute attribute : read.attributes) benchmark::DoNotOptimize(attribute.Line().data());
    }
}
BENCHMARK(BM_ReadSmallAttributesWithLines);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    relicsmith::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Processor time: on a machine busy with other work it reads far more
    // steadily than the elapsed time, for the copy and the record alike.
    // With --benchmark_repetitions, the medians of the runs.
    const auto& times = reporter.CpuTimes();
    const auto timeOf = [&times](const std::string& strName) -> double {
        if (const auto it = times.find(strName + "_median"); it != times.end()) return it->second;
        const auto it = times.find(strName);
        return it != times.end() ? it->second : 0;
    };
    if (const double dBaseline = timeOf("BM_CopyBaseline"); dBaseline > 0) {
        struct Goal {
            const char* szName;
            double dGoal;  // 0: no goal
        };
        for (const Goal& goal :
             {Goal{"BM_PackExample", 0}, Goal{"BM_PackLargeAttributes", 8}, Goal{"BM_PackSmallAttributes", 8},
              Goal{"BM_PackLargeAttributesWithSpans", 12}, Goal{"BM_PackSmallAttributesWithSpans", 12},
              Goal{"BM_PackSmallAttributesListingSpans", 0},
              Goal{"BM_ReadLargeAttributes", 15}, Goal{"BM_ReadSmallAttributes", 120},
              Goal{"BM_ReadSmallAttributesWithLines", 0}}) {
            if (const double dTime = timeOf(goal.szName); dTime > 0) {
                std::printf("%-34s %8.2f x the 1024-byte copy", goal.szName, dTime / dBaseline);
                if (goal.dGoal > 0) std::printf(" (goal: at most %g)", goal.dGoal);
                std::printf("\n");
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
