#!/usr/bin/env bash
# Renders the real windows offscreen and saves the pictures the README shows:
# docs/images/main_window.png (the item form), attribute_window.png,
# socketing_window.png and record_view.png.
# Usage: scripts/render-windows.sh [build-folder]   (default build/render)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/render}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target relicsmith_app_tests
mkdir -p docs/images
QT_QPA_PLATFORM=offscreen RELICSMITH_RENDER_DIR="$PWD/docs/images" \
    "$build/bin/relicsmith_app_tests" --gtest_filter='MainFormTest.RendersTheForm:AttributeWindowTest.RendersTheWindow:AddGemsTest.RendersTheWindow:RecordViewTest.RendersTheView'
echo "Wrote docs/images/main_window.png, attribute_window.png, socketing_window.png and record_view.png"
