#!/usr/bin/env bash
# Renders the real windows offscreen and saves the pictures the README shows:
# docs/images/main_window.png (the item form), attribute_window.png and
# socketing_window.png.
# Usage: scripts/render-windows.sh [build-folder]   (default build/render)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/render}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target relicsmith_app_tests
mkdir -p docs/images
pictures=(main_window.png attribute_window.png socketing_window.png)
# Rendered into a fresh folder first: a picture that is not rendered (a test
# renamed, filtered out or skipped) must not pass unnoticed as the old one.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen RELICSMITH_RENDER_DIR="$out" \
    "$build/bin/relicsmith_app_tests" --gtest_filter='MainFormTest.RendersTheForm:AttributeWindowTest.RendersTheWindow:AddGemsTest.RendersTheWindow'
missing=()
for picture in "${pictures[@]}"; do
    [[ -s "$out/$picture" ]] || missing+=("$picture")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "render-windows.sh: nothing rendered for ${missing[*]}" >&2
    exit 1
fi
for picture in "${pictures[@]}"; do
    cp "$out/$picture" docs/images/
done
echo "Wrote docs/images/${pictures[*]}"
