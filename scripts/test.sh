#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test suite twice
# (a Release build with warnings as errors; then under AddressSanitizer and
# UndefinedBehaviorSanitizer) with the saves-killed test, the desktop program
# under a real X server (scripts/test-x11.sh), the browser version's tests,
# the Windows stage (scripts/test-windows.sh) and the libc++ stage
# (scripts/test-libcxx.sh) between the two, runs each fuzz target for a
# while, then builds the Debian package and checks it
# (scripts/check-package.sh).
# FUZZ_SECONDS sets how long each fuzz target runs (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Release, as shipped: GCC warns of the most when it optimises the most, and
# those warnings fail the build too. Assertions are off here as they would be
# in RelWithDebInfo; the sanitizer build below is the Debug one.
echo "== Build and test (Release, warnings are errors)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DRELICSMITH_WERROR=ON -DRELICSMITH_BUILD_BENCH=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# ---- Saves killed at random moments: after every kill the file holds the
# old item, the new item, or bytes the reader refuses; never another item.
echo "== Saves killed at random moments (in place and replacing)"
build/test/bin/relicsmith_save_kill_test 300

# ---- The desktop program under a real X server: Xvfb at 1280x1024 with
# openbox, driven from the keyboard with xdotool (scripts/test-x11.sh); then
# the README's pictures rendered into a scratch folder, so that a change to the
# windows that breaks the render program shows here.
echo "== Desktop program under a real X server (Xvfb, openbox, xdotool)"
timeout 300 scripts/test-x11.sh build/test/bin
scratch_pictures=$(mktemp -d)
scripts/render-windows.sh build/test "$scratch_pictures"
rm -rf "$scratch_pictures"

echo "== Browser version: WebAssembly build against relicsmith-cli, the page in headless Chromium"
RELICSMITH_CLI="$PWD/build/test/bin/relicsmith-cli" JOBS="$jobs" scripts/test-web.sh

echo "== Windows: cross-built with mingw-w64, core and command-line tests under Wine, same bytes as Linux, the zip"
scripts/test-windows.sh build/test/bin/relicsmith-cli

# ---- libc++ (the C++ library of macOS): core, relicsmith-cli and their
# tests built with clang++-14 -stdlib=libc++, warnings as errors, and run.
echo "== libc++: core and command-line tests built with clang++-14 -stdlib=libc++"
scripts/test-libcxx.sh

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRELICSMITH_WERROR=ON -DRELICSMITH_SANITIZE=ON
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== Fuzz targets"
# clang++-14: the version whose runtime install-deps.sh installs.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DRELICSMITH_BUILD_FUZZ=ON -DRELICSMITH_BUILD_APP=OFF -DRELICSMITH_BUILD_TESTS=OFF
cmake --build build/fuzz -j "$jobs"
scripts/run-fuzzers.sh build/fuzz/bin "${FUZZ_SECONDS:-30}"

echo "== Debian package: build it and check what it installs"
scripts/check-package.sh
