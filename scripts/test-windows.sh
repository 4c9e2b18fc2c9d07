#!/usr/bin/env bash
# The Windows stage of the test command, also runnable alone: cross-builds
# the core, relicsmith-cli and their tests for x86_64 Windows (mingw-w64,
# posix threads, static, warnings as errors; GoogleTest from Debian's
# sources), runs them under Wine, checks that Linux and Windows write the
# same bytes, and checks the Windows zip from an empty folder.
# Usage: scripts/test-windows.sh [LINUX_CLI]   (default: build one in build/linux-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
jobs=$(nproc)
root=$PWD

# A Wine of our own in the build folder, without a display: works the same
# in a fresh clone and as root.
export WINEPREFIX="$root/build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# One server for the whole stage, not one per program; a server that is
# already running for this prefix (one wineboot left) is kept.
wineserver -p 600 2>/dev/null || true
wineboot -i >/dev/null 2>&1

echo "== Windows: cross-build (mingw-w64, static, warnings are errors)"
# A compiler cache, where there is one, shortens builds after the first.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DRELICSMITH_WERROR=ON -DRELICSMITH_BUILD_APP=OFF -DRELICSMITH_HEADER_ROOT=/usr/include \
    -DRELICSMITH_GTEST_SOURCE_DIR=/usr/src/googletest
cmake --build build/windows -j "$jobs" --target relicsmith-cli relicsmith_core_tests relicsmith_cli_tests

echo "== Windows: core and command-line tests under Wine"
# Every test case is a start of its test program under Wine (about a second
# with the server kept running), and the command-line tests start
# relicsmith-cli.exe hundreds of times from there (a few tenths of a second
# each): as many cases at a time as there are cores. A test program that Wine fails to start (seen
# now and then on a busy machine: no output, no result) is started again, at
# most twice.
ctest --test-dir build/windows --output-on-failure -j "$jobs" --repeat until-pass:3

echo "== Windows: the same bytes as on Linux"
linux_cli=${1:-}
if [[ -z "$linux_cli" ]]; then
    cmake -S . -B build/linux-cli -G Ninja -DCMAKE_BUILD_TYPE=Release -DRELICSMITH_WERROR=ON \
        -DRELICSMITH_BUILD_APP=OFF -DRELICSMITH_BUILD_TESTS=OFF
    cmake --build build/linux-cli -j "$jobs" --target relicsmith-cli
    linux_cli=build/linux-cli/bin/relicsmith-cli
fi
linux_cli=$(realpath "$linux_cli")
scripts/compare-windows.sh "$linux_cli" build/windows/bin/relicsmith-cli.exe

echo "== Windows: the zip, unpacked and run from an empty folder"
zip=$(scripts/package-windows.sh build/windows)
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
unzip -q "$zip" -d "$check/unpacked"
exe=$(echo "$check"/unpacked/*/relicsmith-cli.exe)
mkdir "$check/empty"
cd "$check/empty"
wine "$exe" types > types.txt
grep -q "^ *rin Ring\$" <(tr -d '\r' < types.txt) || { echo "types did not list the catalogue beside the program" >&2; exit 1; }
printf '{"type": "rin", "quality": 4, "magicPrefix": 2}' > ring.json
for name in "Preis-€.vli" "Schwert – neu.vli" "指輪.vli"; do
    wine "$exe" create ring.json --out "$name" --seed 42
    "$linux_cli" create ring.json --out linux.vli --seed 42 --catalogue-dir "$check/unpacked/$(basename "$(dirname "$exe")")"
    cmp "$name" linux.vli
done
ls
echo "The zip works from an empty folder: $zip"
wineserver -k || true
