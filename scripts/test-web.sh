#!/usr/bin/env bash
# The browser version's tests: builds the page (scripts/build-web.sh), then
# checks the WebAssembly build against relicsmith-cli under node and drives
# the page in Debian's headless Chromium (playwright-core from tests/web's
# lock file; no browser is downloaded). The screenshots land in
# build/web-shots/; RELICSMITH_WEB_PICTURES=1 also copies the ones the README
# shows to docs/images/.
# RELICSMITH_CLI names the relicsmith-cli to compare with; without it one is
# built in build/web-native.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web

cli=${RELICSMITH_CLI:-}
if [[ -z "$cli" ]]; then
    cmake -S . -B build/web-native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DRELICSMITH_BUILD_APP=OFF -DRELICSMITH_BUILD_TESTS=OFF
    cmake --build build/web-native -j "${JOBS:-$(nproc)}" --target relicsmith-cli
    cli=$PWD/build/web-native/bin/relicsmith-cli
fi
scripts/build-web.sh

(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
rm -rf build/web-shots
RELICSMITH_CLI="$cli" node --test tests/web/native.test.mjs tests/web/page.test.mjs

if [[ "${RELICSMITH_WEB_PICTURES:-0}" == 1 ]]; then
    mkdir -p docs/images
    for picture in web-form.png web-open.png web-socketing.png web-budget.png web-catalogues.png web-phone.png web-german.png; do
        cp "build/web-shots/$picture" docs/images/
    done
fi
