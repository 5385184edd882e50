#!/bin/sh
# Builds one libFuzzer target with clang and runs it for a given time.
# Usage: scripts/run-fuzzers.sh TARGET SECONDS [BUILD_DIR]
# The corpus grows in BUILD_DIR/corpus/TARGET (seeded from the folders listed in
# fuzz/TARGET.seeds); crashes land in BUILD_DIR/artifacts/TARGET/.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 TARGET SECONDS [BUILD_DIR]" >&2
    exit 2
fi
target=$1
seconds=$2
src=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-/work/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1"

cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
    -DLRVZQ_FUZZ=ON -DLRVZQ_BUILD_TESTS=OFF -DLRVZQ_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" -j2 "$target"

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
seeds=""
if [ -f "$src/fuzz/$target.seeds" ]; then
    while IFS= read -r dir; do
        [ -n "$dir" ] && [ -d "$src/$dir" ] && seeds="$seeds $src/$dir"
    done < "$src/fuzz/$target.seeds"
fi
# shellcheck disable=SC2086
exec "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" $seeds
