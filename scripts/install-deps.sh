#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Usage: scripts/install-deps.sh run|package|web|windows|libcxx|test
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev fonts-dejavu-core
          nlohmann-json3-dev libcli11-dev)
# The Debian package: dpkg-shlibdeps (dpkg-dev) and file find its dependencies.
if [[ "${1:-run}" == "package" || "${1:-run}" == "test" ]]; then
    packages+=(dpkg-dev file)
fi
if [[ "${1:-run}" == "test" ]]; then
    # The fuzz build compiles with clang++-14, whose sanitizer and libFuzzer
    # runtime is libclang-rt-14-dev: the two are pinned to the same version.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev desktop-file-utils)
    # The desktop program under a real X server: the server, a window
    # manager, keys and window queries, screenshots.
    packages+=(xvfb openbox xdotool x11-utils imagemagick)
fi
# The Windows stage: the cross compiler, Wine to run what it builds,
# GoogleTest's sources to build for Windows, zip for the download.
if [[ "${1:-run}" == "windows" || "${1:-run}" == "test" ]]; then
    packages+=(mingw-w64 wine wine64 googletest zip unzip)
fi
# The libc++ stage.
if [[ "${1:-run}" == "libcxx" || "${1:-run}" == "test" ]]; then
    packages+=(clang-14 libc++-14-dev libc++abi-14-dev googletest)
fi

# The browser version: Debian's emscripten builds it; its tests run under
# node with playwright-core (from npm) driving Debian's Chromium.
if [[ "${1:-run}" == "web" || "${1:-run}" == "test" ]]; then
    packages+=(emscripten chromium)
    # A node that came with its own npm (not Debian's) is used as it is.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
