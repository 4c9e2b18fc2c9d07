// Packing and reading an item record against a plain copy of 1024 bytes,
// measured in the same run, each for two records filled to their 8192 bits:
// one with 24 large attributes, one with 443 small ones from the default
// catalogue. The packing goals: a save (no spans) at most 8 times the copy,
// packing with every field noted as a span (the record view, --explain,
// inspect) at most 12 times.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "encoding/item_reader.h"
#include "encoding/item_record.h"
#include "ratio_reporter.h"

namespace {

using namespace relicsmith;

void BM_CopyBaseline(benchmark::State& state) {
    std::array<uint8_t, kRecordBytes> source{};
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31);
    std::array<uint8_t, kRecordBytes> target{};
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

// A record filled to its 8192 bits: a rare item with every option and the
// 24 attributes the attribute window allows, about 327 bits each, so that the record ends a few bits short of 8192.
void PackFull(benchmark::State& state, SpanRecording spans) {
    EncodedAttributeList list;
    for (int i = 0; i < 24; ++i) {
        auto pNode = EncodedAttribute::WithBits(i == 0 ? 345 : 327);
        for (size_t b = 0; b < pNode->pBits.size(); ++b) pNode->pBits[b] = static_cast<uint8_t>(b * 7 + i);
        list.Append(std::move(pNode));
    }
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    inputs.form.m_bAddName = 1;
    inputs.form.m_strName = "Relicsmith";
    inputs.form.m_bDefense = 1;
    inputs.form.m_bDurability = 1;
    inputs.form.m_nMaxDurability = 20;
    inputs.form.m_bQuantity = 1;
    inputs.form.m_bSocketed = 1;
    inputs.names.nQuality = kQualityRare;
    inputs.pAttributes = list.Head();
    inputs.pAttributeBits = &list.Bits();
    RuntimeRandom rng;
    PackResult result;
    for (auto _ : state) {
        PackItemRecordInto(inputs, 12345, result, rng, spans);
        benchmark::DoNotOptimize(result.byRecord.data());
    }
    state.counters["record_bits"] = result.nRecordBits;
}

// What a save runs: the record and nothing else.
void BM_PackFullRecord(benchmark::State& state) { PackFull(state, SpanRecording::Skip); }
BENCHMARK(BM_PackFullRecord);

// The record with every field noted as a span, as the record view shows it.
void BM_PackFullRecordWithSpans(benchmark::State& state) { PackFull(state, SpanRecording::Record); }
BENCHMARK(BM_PackFullRecordWithSpans);

// A record filled close to its 8192 bits with attributes of the default
// catalogue, every option set, as a player's fullest item would be.
struct FullCatalogueRecord {
    std::vector<PropertyDef> catalogue =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    EncodedAttributeList list;
    ItemInputs inputs;
    PackResult packed;

    FullCatalogueRecord() {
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
        // Rows in turn, with middling values, while they fit.
        uint32_t nBits = 300;
        for (size_t i = 0; !catalogue.empty(); ++i) {
            const PropertyDef& def = catalogue[(i * 7) % catalogue.size()];
            const auto nWidth = static_cast<uint32_t>(AttributeBitCount(def));
            if (nBits + nWidth + 9 > kRecordBits) break;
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
};

// Packing the record of 443 small attributes, as a save and with spans.
void PackCatalogueRecord(benchmark::State& state, SpanRecording spans) {
    const FullCatalogueRecord record;
    RuntimeRandom rng;
    PackResult result;
    for (auto _ : state) {
        PackItemRecordInto(record.inputs, 12345, result, rng, spans);
        benchmark::DoNotOptimize(result.byRecord.data());
    }
    state.counters["record_bits"] = result.nRecordBits;
    state.counters["attributes"] = result.nAttributesWritten;
}
void BM_PackSmallAttributes(benchmark::State& state) { PackCatalogueRecord(state, SpanRecording::Skip); }
BENCHMARK(BM_PackSmallAttributes);
void BM_PackSmallAttributesWithSpans(benchmark::State& state) { PackCatalogueRecord(state, SpanRecording::Record); }
BENCHMARK(BM_PackSmallAttributesWithSpans);

// Reading a full record back: the gate search, every field as a span, each
// attribute matched to its catalogue row with its list line.
void BM_ReadFullRecord(benchmark::State& state) {
    const FullCatalogueRecord record;
    const std::span<const uint8_t> bytes(record.packed.byRecord.data(), record.packed.ByteCount());
    size_t nAttributes = 0;
    for (auto _ : state) {
        const ItemRead read = ReadItemRecord(bytes, record.catalogue);
        nAttributes = read.attributes.size();
        benchmark::DoNotOptimize(read.spans.data());
    }
    state.counters["record_bits"] = record.packed.nRecordBits;
    state.counters["attributes"] = static_cast<double>(nAttributes);
}
BENCHMARK(BM_ReadFullRecord);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    relicsmith::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.Times();
    const auto baseline = times.find("BM_CopyBaseline");
    if (baseline != times.end() && baseline->second > 0) {
        struct Goal {
            const char* szName;
            double dGoal;  // 0: no goal
        };
        for (const Goal& goal : {Goal{"BM_PackExample", 0}, Goal{"BM_PackFullRecord", 8},
                                 Goal{"BM_PackFullRecordWithSpans", 12}, Goal{"BM_PackSmallAttributes", 8},
                                 Goal{"BM_PackSmallAttributesWithSpans", 12}, Goal{"BM_ReadFullRecord", 10}}) {
            if (const auto it = times.find(goal.szName); it != times.end()) {
                std::printf("%-32s %8.2f x the 1024-byte copy", goal.szName, it->second / baseline->second);
                if (goal.dGoal > 0) std::printf(" (goal: at most %g)", goal.dGoal);
                std::printf("\n");
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
