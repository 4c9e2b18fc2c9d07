#!/usr/bin/env bash
# Builds the Debian package and checks what it holds, unpacked into a scratch
# folder (nothing is installed): relicsmith-cli lists the default catalogue
# from an empty working folder and prints the package's version, the desktop
# entry is valid, and the desktop tool starts offscreen from an empty folder
# without a message box.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/package.sh >&2
package=$(ls build/package/relicsmith_*.deb)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$package" "$scratch/root"
mkdir "$scratch/empty"
bin="$scratch/root/usr/bin"
fail() { echo "check-package: $*" >&2; exit 1; }

grep -q 'libqt6widgets6' <<<"$(dpkg-deb -f "$package" Depends)" \
    || fail "the package does not depend on the Qt runtime it links"
version=$(dpkg-deb -f "$package" Version)
[[ "$("$bin/relicsmith-cli" --version)" == "relicsmith-cli $version" ]] \
    || fail "relicsmith-cli --version does not print the package's version $version"
[[ "$(QT_QPA_PLATFORM=offscreen "$bin/relicsmith" --version)" == "relicsmith $version" ]] \
    || fail "relicsmith --version does not print the package's version $version"

types=$(cd "$scratch/empty" && "$bin/relicsmith-cli" types) \
    || fail "relicsmith-cli types failed in an empty working folder"
grep -qx '    hax Hand Axe' <<<"$types" || fail "relicsmith-cli types did not list the default catalogue"
(cd "$scratch/empty" && "$bin/relicsmith-cli" attributes >/dev/null) \
    || fail "relicsmith-cli attributes failed in an empty working folder"

desktop="$scratch/root/usr/share/applications/relicsmith.desktop"
desktop-file-validate "$desktop"
# File managers hand a chosen .vli file to the tool: the entry takes a file
# and names the item type, which the package declares with its pattern.
grep -qx 'Exec=relicsmith %f' "$desktop" || fail "the desktop entry does not take a file (%f)"
grep -qx 'MimeType=application/x-vorlund-item;' "$desktop" || fail "the desktop entry names no item file type"
mime="$scratch/root/usr/share/mime/packages/relicsmith.xml"
[[ -f "$mime" ]] || fail "the package does not declare the item file type ($mime missing)"
grep -q 'type="application/x-vorlund-item"' "$mime" && grep -q '<glob pattern="\*.vli"/>' "$mime" \
    || fail "the item file type is not application/x-vorlund-item for *.vli"
if command -v xmllint >/dev/null; then
    xmllint --noout "$mime" || fail "the item file type declaration is not well-formed XML"
fi
QT_QPA_PLATFORM=offscreen "$bin/relicsmith" --help | grep -q 'FILE' \
    || fail "relicsmith --help does not print its usage"

# The tool closes itself once its form is painted; a message box on the way
# is written to standard error and makes it exit with status 1.
status=0
(cd "$scratch/empty" && QT_QPA_PLATFORM=offscreen RELICSMITH_QUIT_WHEN_SHOWN=1 \
    timeout 60 "$bin/relicsmith" 2>"$scratch/stderr") || status=$?
if [[ $status -ne 0 ]] || grep -q '^message box:' "$scratch/stderr"; then
    cat "$scratch/stderr" >&2
    fail "the installed desktop tool did not start cleanly from an empty folder (status $status)"
fi
echo "check-package: $package is sound"
