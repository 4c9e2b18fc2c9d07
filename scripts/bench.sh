#!/usr/bin/env bash
# Installs what is missing, builds Release with the benchmarks and runs every
# benchmark program: bench_* (the core), app_bench_* (the windows),
# process_bench (relicsmith-cli as whole processes) and app_startup_bench
# (start-up of the desktop tool, whole processes). Each
# prints its baseline, measured in the same run, and its ratios against it.
# Arguments are handed to app_startup_bench (e.g. --runs 31).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRELICSMITH_BUILD_BENCH=ON -DRELICSMITH_BUILD_TESTS=OFF
cmake --build build/bench -j "$(nproc)"

# The programs' own folder holds the default catalogues.
cd build/bench/bin
failed=()
for program in ./bench_* ./app_bench_*; do
    [[ -x "$program" ]] || continue
    echo "== ${program#./}"
    "$program" || failed+=("${program#./}")
done
if [[ -x ./process_bench ]]; then
    echo "== process_bench"
    ./process_bench || failed+=(process_bench)
fi
if [[ -x ./app_startup_bench ]]; then
    echo "== app_startup_bench"
    ./app_startup_bench "$@" || failed+=(app_startup_bench)
fi

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
