#include "encoding/bit_stream.h"

#include <gtest/gtest.h>

TEST(Placeholder, Builds) { SUCCEED(); }
