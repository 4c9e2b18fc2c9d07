/*
 * Packs the document's inputs with a generator of its own and seed 1, recording no spans, to count
 * the bits a save would use and the attribute lines it would drop.
 */
#include "document/record_budget.h"

#include "encoding/item_record.h"
#include "encoding/runtime_random.h"

namespace relicsmith {

RecordBudget RecordBudgetOf(const ItemDocument& document) {
    ItemInputs inputs = document.Inputs();
    // Any three characters without a picture field take the same bits.
    if (inputs.form.m_strTypeId.size() != 3) inputs.form.m_strTypeId = "---";
    RuntimeRandom rng;
    PackResult pack;
    PackItemRecordInto(inputs, 1, pack, rng, SpanRecording::Skip);

    RecordBudget budget;
    if (pack.refusal) {
        budget.refusal = pack.refusal;
        return budget;
    }
    budget.nBitsUsed = pack.nRecordBits;
    // Every line from index nAttributesWritten to the list's end counts as left out.
    for (size_t nLine = pack.nAttributesWritten; nLine < document.Attributes().Size(); ++nLine) {
        budget.leftOut.push_back(nLine);
    }
    return budget;
}

}  // namespace relicsmith
