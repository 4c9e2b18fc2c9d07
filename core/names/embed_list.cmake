# Turns one list file (one row a line) into a C++ source that holds its bytes
# as an array. Run at build time: cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=...
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _length)
math(EXPR _bytes "${_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _array "${_hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " _array "${_array}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by embed_list.cmake; do not edit.
#include <cstddef>
namespace relicsmith::detail {
extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}Size;
const unsigned char ${SYMBOL}[] = {
    ${_array}0};
const std::size_t ${SYMBOL}Size = ${_bytes};
}  // namespace relicsmith::detail
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
