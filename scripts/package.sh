#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds Release without
# the tests in build/package and writes build/package/relicsmith_<version>_<arch>.deb
# (the only .deb there: older ones are removed). Prints its path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRELICSMITH_BUILD_TESTS=OFF -DRELICSMITH_BUILD_BENCH=OFF -DRELICSMITH_BUILD_FUZZ=OFF
cmake --build build/package
rm -f build/package/relicsmith_*.deb
(cd build/package && cpack -G DEB)
ls build/package/relicsmith_*.deb
