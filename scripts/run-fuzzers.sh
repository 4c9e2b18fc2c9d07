#!/usr/bin/env bash
# Runs every fuzz target in a folder for a number of seconds each, starting
# from its seed corpus in fuzz/corpus/<target>/ and replaying the regression
# inputs in fuzz/regressions/<target>/ first.
# Usage: scripts/run-fuzzers.sh BIN_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
bin_dir=$1
seconds=$2
shopt -s nullglob
targets=("$bin_dir"/fuzz_*)
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "no fuzz targets built"
    exit 0
fi
passed=0
failed=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=fuzz/corpus/$name
    regressions=(fuzz/regressions/"$name"/*)
    work=$(mktemp -d)
    echo "-- $name: ${seconds}s"
    ok=1
    if [[ ${#regressions[@]} -gt 0 ]]; then
        "$target" "${regressions[@]}" >"$work/regressions.log" 2>&1 || ok=0
    fi
    if [[ $ok -eq 1 ]]; then
        mkdir -p "$corpus"
        # New inputs go to a scratch folder; the seed corpus in the repo stays as it is.
        "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$work/" "$work" "$corpus" >"$work/fuzz.log" 2>&1 || ok=0
    fi
    if [[ $ok -eq 1 ]]; then
        grep -E 'stat::number_of_executed_units' "$work/fuzz.log" || true
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        tail -n 60 "$work"/*.log
        ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null || true
        failed=$((failed + 1))
    fi
    rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
