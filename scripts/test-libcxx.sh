#!/usr/bin/env bash
# The libc++ stage of the test command, also runnable alone: compiles the
# core, relicsmith-cli and the core tests with clang++-14 against libc++
# (the C++ library of macOS and of clang-based toolchains), warnings as
# errors, GoogleTest built from Debian's sources with the same library,
# and runs the core tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh libcxx
jobs=$(nproc)
# A compiler cache, where there is one, shortens builds after the first.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/libcxx -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="-stdlib=libc++" \
    -DCMAKE_EXE_LINKER_FLAGS="-stdlib=libc++ -lc++abi" \
    -DRELICSMITH_WERROR=ON -DRELICSMITH_BUILD_APP=OFF -DRELICSMITH_GTEST_SOURCE_DIR=/usr/src/googletest
cmake --build build/libcxx -j "$jobs" --target relicsmith-cli relicsmith_core_tests relicsmith_cli_tests relicsmith_save_kill_test
ctest --test-dir build/libcxx --output-on-failure -j "$jobs"
