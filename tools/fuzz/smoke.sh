#!/usr/bin/env bash
# A short run of every fuzz target over its seed corpus, in a clang build folder of its own
# (build-fuzz, with the sanitizers): keeps the targets building and finding nothing. A finding is
# kept in build-fuzz/findings/. Usage: tools/fuzz/smoke.sh [seconds per target, 30 unless told]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
build="$top/build-fuzz"
fuzz="$top/tools/fuzz"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DFUZZ=ON -DSANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzz_targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/findings"

# The targets run side by side; new inputs go to a scratch folder, never into the seeds (libFuzzer
# writes them into the first folder it is given, so the scratch folder comes first).
run() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    if ! "$build/tools/$name" "$work/$name" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$name-" "$@" \
        >"$work/$name.log" 2>&1; then
        tail -n 60 "$work/$name.log"
        echo "$name found a fault; the input is in $build/findings/"
        return 1
    fi
    echo "$name: $(grep -o 'number_of_executed_units: [0-9]*' "$work/$name.log" | cut -d' ' -f2)" \
        "inputs in ${seconds} s, $(grep -o 'cov: [0-9]*' "$work/$name.log" | tail -n 1)"
}
run server_fuzz -dict="$fuzz/server.dict" -max_len=1024 "$fuzz/server_corpus" &
server=$!
run client_fuzz -dict="$fuzz/client.dict" -detect_leaks=0 "$fuzz/client_corpus" &
client=$!
run receive_fuzz -dict="$fuzz/receive.dict" -max_len=70000 &
receive=$!
status=0
for job in $server $client $receive; do
    wait "$job" || status=1
done
exit $status
