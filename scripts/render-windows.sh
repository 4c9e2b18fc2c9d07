#!/usr/bin/env bash
# Renders the real windows offscreen with relicsmith_render_windows and saves
# the pictures the README shows: main_window.png (the item form),
# attribute_window.png, socketing_window.png and record_view.png.
# Usage: scripts/render-windows.sh [build-folder [output-folder]]
#        (defaults build/render and docs/images)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/render}"
target="${2:-docs/images}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target relicsmith_render_windows
pictures=(main_window.png attribute_window.png socketing_window.png record_view.png)
# Rendered into a fresh folder first: a picture that is not rendered must not
# pass unnoticed as the old one.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! QT_QPA_PLATFORM=offscreen "$build/bin/relicsmith_render_windows" data "$out" 2>"$out/log"; then
    grep -v "^This plugin does not support" "$out/log" >&2
    exit 1
fi
missing=()
for picture in "${pictures[@]}"; do
    [[ -s "$out/$picture" ]] || missing+=("$picture")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "render-windows.sh: nothing rendered for ${missing[*]}" >&2
    exit 1
fi
mkdir -p "$target"
for picture in "${pictures[@]}"; do
    cp "$out/$picture" "$target/"
done
echo "Wrote ${pictures[*]} to $target"
