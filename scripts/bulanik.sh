#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (seconds,
# default 30 in all). A fault stops the script with the fuzzer's report.
set -euo pipefail
cd "$(dirname "$0")/.."
SURE=${1:-30}
DERLEME=${KR_BULANIK_DERLEME:-build-fuzz}

cmake -S . -B "$DERLEME" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR_FUZZ=ON -DKR_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$DERLEME" --target bulanik_fikir -j "${KR_IS:-$(nproc)}"

DERLEM=$(mktemp -d)
trap 'rm -rf "$DERLEM"' EXIT
cp fuzz/tohum/* "$DERLEM"/
export ASAN_OPTIONS=detect_leaks=1
"$DERLEME/bin/bulanik_fikir" -max_total_time="$SURE" -rss_limit_mb=4096 -max_len=65536 \
  -print_final_stats=1 "$DERLEM" 2>&1 | tail -n 12
