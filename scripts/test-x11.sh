#!/usr/bin/env bash
# Drives the real relicsmith under a real X server (Xvfb, a 1280x1024 screen)
# with a window manager (openbox), from the keyboard as a user does (xdotool),
# and checks what can be seen from outside: windows and their titles, where
# they lie, whether the program still runs and how it ended, and the files it
# writes (read back with relicsmith-cli inspect).
#   - A typed name, then Escape: the question comes; Cancel keeps the form,
#     No ends the program.
#   - Ctrl+Z takes back the last edit and Ctrl+Shift+Z brings it again (the
#     saved file says so); Ctrl+N empties the form after asking.
#   - The record view opens beside the form without covering it.
# Screenshots of each step go to X11_SHOTS (default build/x11-shots): look at
# them to see the question's text and the record view's "Ätherisch".
# Usage: scripts/test-x11.sh [BIN-FOLDER]   (default build/test/bin, which
#        holds relicsmith, relicsmith-cli and the catalogues beside them)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build/test/bin}" && pwd)"
shots="${X11_SHOTS:-build/x11-shots}"
mkdir -p "$shots"
shots="$(cd "$shots" && pwd)"
for tool in Xvfb openbox xdotool xprop import; do
    command -v "$tool" >/dev/null || { echo "test-x11.sh: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done

readonly kMain="Vorlund Relicsmith BETA 1.2 -=modified by Orsek=-"
# The caption once a file is saved: "VRN Relicsmith BETA 1.01 - Test.vli".
readonly kFile="VRN Relicsmith BETA 1.01"
# Message boxes carry the program's name as their caption.
readonly kBox="relicsmith"

work=$(mktemp -d)
xvfb_pid="" wm_pid="" app_pid=""
stop() {
    # Only what this script started, by its process id.
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

passed=0 failed=0
check() {  # check DESCRIPTION COMMAND...
    local what="$1"
    shift
    if "$@" >/dev/null; then
        passed=$((passed + 1))
        echo "ok   $what"
    else
        failed=$((failed + 1))
        echo "FAIL $what"
    fi
}
# Polls a command for up to ten seconds.
eventually() {
    local i
    for ((i = 0; i < 100; i++)); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
shot() { import -window root "$shots/$1.png"; }

# ---- The X server on a free display (it names the display once it accepts
# connections), then the window manager.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
eventually test -s "$work/display" || { echo "test-x11.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# Settings (recent files) and runtime files of this run only.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
eventually wm_ready || { echo "test-x11.sh: openbox did not start" >&2; exit 1; }
echo "X server $DISPLAY (1280x1024) with openbox"

# ---- Helpers over the program's windows.
mkdir -p "$work/items"
form=""
start_app() {
    (cd "$work/items" && exec "$bin/relicsmith" 2>>"$work/relicsmith.log") &
    app_pid=$!
    eventually main_window || return 1
    form=$(main_window)
    xdotool windowactivate --sync "$form"
}
main_window() { xdotool search --onlyvisible --name "^Vorlund Relicsmith BETA" | head -n1 | grep .; }
box() { xdotool search --onlyvisible --name "^$kBox\$" | head -n1 | grep .; }
no_box() { ! box >/dev/null; }
# A message box that has come up and holds the keyboard: keys go to it.
box_active() { [[ "$(xdotool getactivewindow)" == "$(box)" ]]; }
title() { xdotool getwindowname "$form"; }
title_is() { [[ "$(title)" == "$1" ]]; }
app_runs() { kill -0 "$app_pid" 2>/dev/null; }
app_ended() { ! app_runs; }
keys() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.3; }
typed() { xdotool type --delay 80 "$1"; sleep 0.3; }
ended_with() {  # ended_with STATUS: waits for the program and compares its status
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [[ $status -eq $1 ]]
}
# The item of a saved file as relicsmith-cli reads it back.
# (Its status is not asked: an armour saved without its numbers is read with a
# warning.)
saved_has() {
    local text
    text=$("$bin/relicsmith-cli" inspect --json "$work/items/Test.vli" || true)
    grep -q "$1" <<<"$text"
}
# A window's rectangle with its frame: x y width height.
frame_rect() {
    local x y width height left right top bottom
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr 'A-Z' 'a-z')"
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}
apart() {  # two rectangles that do not overlap
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    ((ax + aw <= bx || bx + bw <= ax || ay + ah <= by || by + bh <= ay))
}
# Qt places a window by the frame it was told of, which can lie a pixel off
# the frame openbox draws: one pixel over the edge is allowed.
on_screen() {
    local x y w h
    read -r x y w h <<<"$1"
    ((x >= -1 && y >= -1 && x + w <= 1281 && y + h <= 1025))
}

# ---- A typed name, then Escape: asked; Cancel keeps the form, No ends it.
echo "== The question before unsaved changes are lost"
check "the form opens under its caption" start_app
check "a new form has no unsaved changes" title_is "$kMain"
# From the type tree, six Tabs reach "Name Hinzufügen"; Space ticks it and the
# next Tab enters the name field.
keys Tab Tab Tab Tab Tab Tab space Tab
typed "Ada"
check "typing a name marks the title" eventually title_is "$kMain*"
keys Escape
check "Escape asks first" eventually box_active
shot 1-question
keys Escape
check "Cancel closes the question" eventually no_box
check "Cancel keeps the program running" app_runs
check "Cancel keeps the unsaved changes" title_is "$kMain*"
shot 2-after-cancel
keys Escape
check "Escape asks again" eventually box_active
keys alt+n
check "No ends the program" eventually app_ended
check "the program ends with status 0" ended_with 0

# ---- Undo and redo, a new form, the record view.
echo "== Undo, redo and a new form, from the keyboard"
check "the form opens again" start_app
# Shift+Tab leads from the tree to the filter above it; "Mesh" leaves the mesh
# types; back in the tree, typing "xhn" picks the mesh armour.
keys shift+Tab
typed "Mesh"
keys Tab
typed "xhn"
check "choosing a type marks the title" eventually title_is "$kMain*"
# Four Tabs from the tree reach "Ätherisch", the next one "Gesockelt".
keys Tab Tab Tab Tab space Tab space
keys ctrl+z
keys ctrl+s
check "Ctrl+S saves Test.vli" eventually test -s "$work/items/Test.vli"
check "the save names the file in the title, unmarked" eventually title_is "$kFile - Test.vli"
check "the saved item is the mesh armour" eventually saved_has '"type":"xhn"'
check "it keeps the edit before the last (ethereal)" eventually saved_has '"ethereal":true'
check "Ctrl+Z took back the last edit (socketed)" eventually saved_has '"socketed":false'
keys ctrl+shift+z
keys ctrl+s
check "Ctrl+Shift+Z brings the last edit again" eventually saved_has '"socketed":true'

echo "== The record view beside the form"
keys alt+w
keys d
record_view() { xdotool search --onlyvisible --name '^Datensatz$' | head -n1 | grep .; }
check "Werkzeuge / Datensatz anzeigen opens the record view" eventually record_view
view=$(record_view || true)
# The window manager frames the window and the program places it beside the
# form: measured once it has stopped moving.
settled() {
    local first
    first=$(frame_rect "$view")
    sleep 0.3
    [[ "$(frame_rect "$view")" == "$first" ]]
}
# On a busy machine the program's second placing (once the frame is known)
# can come after the window manager's: waited for, then measured.
beside_form() { apart "$(frame_rect "$form")" "$(frame_rect "$view")"; }
if [[ -n "$view" ]]; then
    sleep 0.3
    eventually beside_form || true
    eventually settled || true
fi
shot 3-record-view
if [[ -n "$view" ]]; then
    form_rect=$(frame_rect "$form")
    view_rect=$(frame_rect "$view")
    echo "     form at $form_rect, record view at $view_rect (x y width height, frames included);" \
        "frames $(xprop -id "$form" _NET_FRAME_EXTENTS | sed 's/.*= //') and $(xprop -id "$view" _NET_FRAME_EXTENTS | sed 's/.*= //')"
    check "the record view does not cover the form" apart "$form_rect" "$view_rect"
    check "the form lies on the screen" on_screen "$form_rect"
    check "the record view lies on the screen" on_screen "$view_rect"
    xdotool windowactivate --sync "$view"
    keys Escape
    check "Escape closes the record view" eventually bash -c "! xdotool search --onlyvisible --name '^Datensatz\$' >/dev/null"
fi

xdotool windowactivate --sync "$form"
before=$(sha256sum "$work/items/Test.vli")
# Back in the form, "Gesockelt" still has the focus: Space unticks it.
keys space
check "an edit marks the title" eventually title_is "$kFile - Test.vli*"
keys ctrl+n
check "Ctrl+N asks before the edit is lost" eventually box_active
keys alt+n
check "No gives a new form under the plain caption" eventually title_is "$kMain"
shot 4-new-form
keys ctrl+s
check "the new form has no type: the save is refused with a message" eventually box_active
shot 5-save-refused
keys Return
check "nothing was written over Test.vli" test "$(sha256sum "$work/items/Test.vli")" = "$before"
keys Escape
check "without changes Escape ends the program at once" eventually app_ended
check "the program ends with status 0" ended_with 0

echo "Screenshots in $shots"
if [[ $failed -gt 0 && -s "$work/relicsmith.log" ]]; then
    echo "What relicsmith wrote to standard error:"
    grep -v "^QStandardPaths" "$work/relicsmith.log" || true
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
