#!/usr/bin/env bash
# Writes build/package/relicsmith-cli-<version>-windows-x86_64.zip: the
# static relicsmith-cli.exe, the default catalogues and skill lists beside
# it (where it looks for them from any working folder), and the README.
# Usage: scripts/package-windows.sh [WINDOWS_BUILD_DIR]   (default build/windows;
# configured and built there with the mingw-w64 toolchain when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
if [[ ! -f "$build/bin/relicsmith-cli.exe" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DRELICSMITH_WERROR=ON -DRELICSMITH_BUILD_APP=OFF -DRELICSMITH_BUILD_TESTS=OFF -DRELICSMITH_HEADER_ROOT=/usr/include
    cmake --build "$build" -j "$(nproc)" --target relicsmith-cli
fi
version=$(sed -n 's/^project(Relicsmith VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="relicsmith-cli-$version-windows-x86_64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/skills"
cp "$build/bin/relicsmith-cli.exe" data/TypeID.txt data/Properties.txt "$stage/$name/"
cp resources/skills/*.txt "$stage/$name/skills/"
# Windows editors expect CR LF in a text file opened by hand.
sed 's/$/\r/' README.md > "$stage/$name/README.txt"
mkdir -p build/package
rm -f "build/package/$name.zip"
(cd "$stage" && zip -q -r -X "$OLDPWD/build/package/$name.zip" "$name")
echo "build/package/$name.zip"
