#!/usr/bin/env bash
# Runs the same descriptions with the same seeds through the Linux and the
# Windows relicsmith-cli (the latter under Wine) and requires byte-identical
# items, socketed files and `inspect --json` output (line ends aside), with
# non-ASCII and long names in file and folder names.
# Usage: scripts/compare-windows.sh LINUX_CLI WINDOWS_CLI_EXE
set -euo pipefail
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
long="€$(printf 'x%.0s' $(seq 245))"   # 246 characters; with ".vli" 250
names=("Ring" "Preis-€" "Schwert – neu" "指輪" "$long")
mkdir -p "$work/linux" "$work/windows"

# Descriptions: plain, every quality that saves with names, attributes by
# code and by bits, a personal name, and one with CR LF line ends.
cat > "$work/plain.json" <<'JSON'
{"type": "rin"}
JSON
cat > "$work/rare.json" <<'JSON'
{"type": "rin", "quality": 6, "rarePrefix": 3, "rareSuffix": 155, "addName": true, "name": "Ada",
 "attributes": ["111000000", {"code": "str", "params": [12]}]}
JSON
cat > "$work/magic.json" <<'JSON'
{"type": "amu", "quality": 4, "magicPrefix": 2, "magicSuffix": 1, "socketed": true, "sockets": 2,
 "defenseEnabled": true, "defense": 40, "durabilityEnabled": true, "durability": 20, "maxDurability": 30}
JSON
printf '{\r\n  "type": "jew",\r\n  "quality": 7,\r\n  "unique": 5,\r\n  "ethereal": true\r\n}\r\n' > "$work/crlf.json"

# Both run in their own folder with relative paths, so the working folder
# stays short (Windows limits it to 260 characters) while names are long.
run_both() {   # run_both ARGS...: the same command on both systems
    # Statuses 3 and 4 (written or read, with a warning) are results too;
    # both systems must give the same one.
    local linux_status=0 windows_status=0
    (cd "$work/linux" && "$linux_cli" "$@" > "$work/linux.out") || linux_status=$?
    (cd "$work/windows" && wine "$windows_cli" "$@" > "$work/windows.out") || windows_status=$?
    if [[ $linux_status -ne $windows_status || ( $linux_status -ne 0 && $linux_status -ne 3 && $linux_status -ne 4 ) ]]; then
        echo "status $linux_status on Linux, $windows_status on Windows for: $*" >&2
        exit 1
    fi
    if ! cmp -s "$work/linux.out" <(tr -d '\r' < "$work/windows.out"); then
        echo "different output for: $*" >&2
        diff <(head -c 2000 "$work/linux.out") <(tr -d '\r' < "$work/windows.out" | head -c 2000) >&2 || true
        exit 1
    fi
}
same_file() { cmp "$work/linux/$1" "$work/windows/$1"; }

checked=0
descriptions=(plain rare magic crlf)
for i in "${!names[@]}"; do
    name=${names[$i]}
    # The name as a file name (n<i>/<description>/<name>.vli) and as a
    # folder name (<name>/<description>.vli).
    for side in linux windows; do
        for description in "${descriptions[@]}"; do mkdir -p "$work/$side/n$i/$description"; done
        mkdir -p "$work/$side/$name"
    done
    seed=1
    for description in "${descriptions[@]}"; do
        seed=$((seed + 7))
        for out in "n$i/$description/$name.vli" "$name/$description.vli"; do
            run_both create "../$description.json" --out "$out" --seed "$seed"
            same_file "$out"
            run_both inspect --json "$out"
            checked=$((checked + 2))
        done
    done
    # A socketed file of the items just made.
    run_both socket "n$i/magic/$name.vli" "$name/rare.vli" "n$i/plain/$name.vli" --out "$name/gemmed $i.vli" --seed 99
    same_file "$name/gemmed $i.vli"
    run_both inspect --json "$name/gemmed $i.vli"
    checked=$((checked + 2))
done
echo "Linux and Windows agree byte for byte on $checked files and listings"
