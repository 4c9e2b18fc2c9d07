#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten and gathers the page in
# build/web/: a folder of static files any web server can serve
# (python3 -m http.server in that folder serves it at http://localhost:8000).
# Usage: scripts/build-web.sh [BUILD_DIR]   (default build/wasm)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/wasm}
out=build/web

# Debian's emscripten finds its JavaScript packages through Debian's node
# folder, also when another node comes first on the PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Its cache must be writable; the system one is not for a plain user.
export EM_CACHE=${EM_CACHE:-$PWD/build/emcache}
mkdir -p "$EM_CACHE"
if [[ ! -d "$EM_CACHE/sysroot" && -d /usr/share/emscripten/cache/sysroot ]]; then
    cp -r /usr/share/emscripten/cache/. "$EM_CACHE/"
fi

# The JSON reader throws, so exceptions are on, as WebAssembly's own exceptions
# (the emulated ones make every call that may throw a detour through
# JavaScript, ten times slower); -Os keeps the module small.
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_CXX_FLAGS="-fwasm-exceptions" -DRELICSMITH_BUILD_APP=OFF -DRELICSMITH_BUILD_TESTS=OFF \
    -DRELICSMITH_WERROR=ON
cmake --build "$build" -j "${JOBS:-2}" --target relicsmith_web

rm -rf "$out"
mkdir -p "$out"
cp "$build"/bin/relicsmith.mjs "$build"/bin/relicsmith.wasm "$out"/
cp web/index.html web/*.css web/*.js "$out"/
echo "The page is in $out"
