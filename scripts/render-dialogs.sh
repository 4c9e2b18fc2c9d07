#!/usr/bin/env bash
# Renders the real attribute window and socketing window offscreen and saves
# them as docs/images/attribute_window.png and docs/images/socketing_window.png.
# Usage: scripts/render-dialogs.sh [build-folder]   (default build/render)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/render}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target relicsmith_app_tests
mkdir -p docs/images
QT_QPA_PLATFORM=offscreen RELICSMITH_RENDER_DIR="$PWD/docs/images" \
    "$build/bin/relicsmith_app_tests" --gtest_filter='AttributeWindowTest.RendersTheWindow:AddGemsTest.RendersTheWindow'
echo "Wrote docs/images/attribute_window.png and docs/images/socketing_window.png"
