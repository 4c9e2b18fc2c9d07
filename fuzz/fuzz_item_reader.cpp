// Feeds arbitrary bytes to the item file reader. Any input gives a reading or
// a message, never a crash; every record that reads without error packs
// back to exactly its own bytes. The corpus entry many_magic_pairs (an item
// with gem count 7 and thousands of 4A 4D behind it) keeps the search for
// record ends honest: each start is walked once.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "encoding/item_reader.h"

namespace {

using namespace relicsmith;

// The default catalogue when it is at hand, else a few rows of every kind
// of parameter, so that attributes are matched either way.
const std::vector<PropertyDef>& Catalogue() {
    static const std::vector<PropertyDef> kRows = [] {
        std::vector<PropertyDef> rows = PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
        for (const char* szLine : {
                 "000000000\tstr\tStrength\t1\t0\t-32\t8\tStrength\t\t\t\t\t\t\t\t\t\t\t\t\t#1 to Strength",
                 "101101101\tosk\tSkill\t3\t3\t0\t9\tSkill\t0\t0\t6\tLevel\t8\t0\t2\tTime\t\t\t\t\t#2 to $1 ($3)",
                 "110011001\ttab\tTab\t1\t4\t0\t5\tTab\t\t\t\t\t\t\t\t\t\t\t\t\t+1 to $1",
                 "011111111\tdmg\tDamage\t3\t2\t0\t8\tMin\t0\t0\t9\tMax\t1\t0\t7\tTime\t\t\t\t\t#1-#2 over #3",
                 "001010101\tbare\tBare\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t$1",
             }) {
            rows.push_back(ParsePropertyLine(szLine));
        }
        return rows;
    }();
    return kRows;
}

// Built once, as a reader of many files keeps it.
const AttributeIndex& Index() {
    static const AttributeIndex kIndex(Catalogue());
    return kIndex;
}

// A reading without error packs back to the record's own bytes.
void CheckRepacks(const ItemRead& read, std::span<const uint8_t> record) {
    if (!read.Ok()) return;
    const PackResult packed = RepackItemRecord(read);
    if (packed.refusal || packed.ByteCount() != record.size() ||
        !std::equal(record.begin(), record.end(), packed.byRecord.begin())) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::span<const uint8_t> bytes(pData, nSize);
    const ItemFileRead file = ReadItemFile(bytes, Index());
    if (file.Ok()) {
        size_t nOffset = 0;
        CheckRepacks(file.item, bytes.subspan(0, file.item.nRecordBytes));
        nOffset += file.item.nRecordBytes;
        for (const ItemRead& gem : file.gems) {
            if (!gem.Ok()) break;
            if (nOffset + gem.nRecordBytes > nSize) std::abort();
            CheckRepacks(gem, bytes.subspan(nOffset, gem.nRecordBytes));
            nOffset += gem.nRecordBytes;
        }
    } else if (!file.error || file.error->empty()) {
        std::abort();
    }
    // One record on its own, without the search for gem boundaries.
    const std::span<const uint8_t> record = bytes.first(std::min<size_t>(nSize, kRecordBytes));
    CheckRepacks(ReadItemRecord(record, Index()), record);
    return 0;
}
