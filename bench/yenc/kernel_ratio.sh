#!/usr/bin/env bash
# The in-memory yEnc decode kernel against node yencode's decodeTo on the same 1 MiB of random
# data: both pinned to one core, alternating runs, the median of each side's per-run best.
#   bench/yenc/kernel_ratio.sh [BUILD_DIR] [RUNS]     (defaults: $BUILD or build; 9 runs)
# YENC_BENCH_CPU picks the core (default: the last one). Prints every run, then the ratio
# (our MB/s / peer MB/s: above 1 means ours is faster). On a loaded machine the runs spread
# widely; compare ratios taken in the same run only.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD:-build}}"
[[ "$build" = /* ]] || build="$root/$build"
runs="${2:-9}"
driver="$build/bench/yenc/yenc_file_bench"
cpu="${YENC_BENCH_CPU:-$(($(nproc) - 1))}"

if [ ! -x "$driver" ]; then
  echo "kernel ratio: $driver is missing (cmake --build $build --target benchmarks)" >&2
  exit 2
fi
if ! command -v node >/dev/null ||
   ! NODE_PATH="$here/node_modules" node -e 'require("yencode")' 2>/dev/null; then
  echo "kernel ratio: node yencode is missing (npm install --prefix bench/yenc)" >&2
  exit 2
fi
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
head -c $((1024 * 1024)) /dev/urandom > "$work/data.bin"

decode_rate() { awk '$1 == "decode" { print $2 }'; }
ours=() peer=()
for ((r = 0; r < runs; r++)); do
  ours+=("$("${pin[@]}" "$driver" memory "$work/data.bin" 1000 | decode_rate)")
  peer+=("$(NODE_PATH="$here/node_modules" "${pin[@]}" node "$here/yencode_memory.js" \
    "$work/data.bin" 1000 | decode_rate)")
  echo "run $((r + 1)): ours ${ours[r]} MB/s, decodeTo ${peer[r]} MB/s"
done
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
our_median="$(median "${ours[@]}")"
peer_median="$(median "${peer[@]}")"
printf 'decode, median of %d on cpu %s: ours / yencode decodeTo = %.2fx\n' "$runs" "$cpu" \
  "$(echo "$our_median / $peer_median" | bc -l)"
