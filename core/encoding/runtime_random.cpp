/*
 * Holds the process-wide generator, created on first call and shared afterwards.
 */
#include "encoding/runtime_random.h"

namespace relicsmith {

RuntimeRandom& ProcessRandom() {
    static RuntimeRandom s_random;
    return s_random;
}

}  // namespace relicsmith
