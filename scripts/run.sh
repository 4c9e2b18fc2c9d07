#!/usr/bin/env bash
# Installs what is missing, builds the desktop tool and starts it in the
# folder that holds the default catalogues.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRELICSMITH_BUILD_TESTS=OFF
cmake --build build/release
cd build/release/bin
exec ./relicsmith "$@"
