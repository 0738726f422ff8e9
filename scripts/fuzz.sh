#!/usr/bin/env bash
# Builds the libFuzzer targets (every fuzz/NAME_fuzz.cpp, compiled by clang with the address and
# undefined-behaviour sanitizers) and runs them side by side for SECONDS each (default 60).
#   bash scripts/fuzz.sh [SECONDS] [LIBFUZZER_FLAG...]    e.g. bash scripts/fuzz.sh 3600 -fork=2
# LUDO_FUZZ_TARGETS="settings_fuzz script_fuzz" runs only those. Seeds come from fuzz/corpus/NAME/
# (committed) and from the project's own files (made here); the inputs a run finds worth keeping
# go to build/fuzz/corpus/NAME/, so a later run starts from them; a crash, hang or leak leaves its
# input in build/fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
bash scripts/ensure-deps.sh fuzz

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLUDO_FUZZ=ON -DLUDO_WITH_BENCH=OFF >/dev/null

targets=()
if [[ -n "${LUDO_FUZZ_TARGETS:-}" ]]; then
    read -r -a targets <<<"$LUDO_FUZZ_TARGETS"
else
    for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j"${LUDO_JOBS:-$(nproc)}" --target "${targets[@]}"

# Seeds made from the project's own files: the screenshot script of scripts/make_screenshots.sh,
# the example in docs/script.md and the shipped level file.
mkdir -p "$build/seeds/script_fuzz" "$build/seeds/level_file_fuzz" "$build/logs" "$build/findings"
cp levels/levels.json "$build/seeds/level_file_fuzz/levels.json"
sed -n '/<<SCRIPT$/,/^SCRIPT$/p' scripts/make_screenshots.sh | sed '1d;$d' >"$build/seeds/script_fuzz/screenshots.script"
sed -n '/^## Example/,$p' docs/script.md | sed -n '/^```$/,/^```$/p' | sed '1d;$d' >"$build/seeds/script_fuzz/example.script"

echo "== fuzzing ${targets[*]} for ${seconds} s each"
pids=()
for name in "${targets[@]}"; do
    mkdir -p "$build/corpus/$name"
    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$build/findings/$name-")
    [[ -f "fuzz/$name.dict" ]] && args+=(-dict="fuzz/$name.dict")
    seeds=()
    for dir in "fuzz/corpus/$name" "$build/seeds/$name"; do [[ -d "$dir" ]] && seeds+=("$dir"); done
    "$build/$name" "${args[@]}" "$@" "$build/corpus/$name" "${seeds[@]}" >"$build/logs/$name.log" 2>&1 &
    pids+=($!)
done

failed=0
passed=0
for i in "${!targets[@]}"; do
    name="${targets[$i]}"
    log="$build/logs/$name.log"
    if wait "${pids[$i]}"; then status=clean; passed=$((passed + 1)); else status=FAILED; failed=$((failed + 1)); fi
    execs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)"
    [[ -n "$execs" ]] || execs="$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || true)"
    echo "$name: $status, ${execs:-?} executions, corpus $(find "$build/corpus/$name" -type f | wc -l) files (log $log)"
    if [[ $status == FAILED ]]; then
        tail -n 40 "$log"
        ls "$build/findings/$name-"* 2>/dev/null || true
    fi
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
