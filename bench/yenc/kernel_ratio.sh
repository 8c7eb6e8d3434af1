#!/usr/bin/env bash
# The in-memory yEnc decode kernel against node yencode's decodeTo on the same 1 MiB of random
# data (each side decodes what its own encoder made of it, at 128-column lines), both pinned to
# one core, in many short alternating pairs of runs.
#   bench/yenc/kernel_ratio.sh [BUILD_DIR] [PAIRS] [ROUNDS]   (defaults: $BUILD or build; 31; 200)
# Each run prints its best of ROUNDS decodes in MB/s; within a pair the side that goes first
# alternates. YENC_BENCH_CPU picks the core (default: the last one). Above 1 means ours is faster.
# A shared machine runs in phases (a neighbour on the same core slows both sides alike for a
# while), so the summary gives three figures:
#   pairs   the median of the per-pair ratios: each ratio compares two runs a fraction of a
#           second apart, so mostly within one phase; the figure phases move least
#   best    each side's best run of all, divided: what each reaches in the quietest moment seen
#   medians the median of each side's runs, divided (the figure of the script's first version);
#           a phase change that hits one side's runs more than the other's moves it
# Compare ratios taken in the same run only.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD:-build}}"
[[ "$build" = /* ]] || build="$root/$build"
pairs="${2:-31}"
rounds="${3:-200}"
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
ours_run() { "${pin[@]}" "$driver" memory "$work/data.bin" "$rounds" | decode_rate; }
peer_run() {
  NODE_PATH="$here/node_modules" "${pin[@]}" node "$here/yencode_memory.js" "$work/data.bin" \
    "$rounds" | decode_rate
}
ours=() peer=() ratios=()
for ((r = 0; r < pairs; r++)); do
  if ((r % 2 == 0)); then
    o="$(ours_run)"
    p="$(peer_run)"
  else
    p="$(peer_run)"
    o="$(ours_run)"
  fi
  ours+=("$o") peer+=("$p")
  ratios+=("$(echo "$o / $p" | bc -l)")
  printf 'pair %d: ours %s MB/s, decodeTo %s MB/s, %.3f\n' $((r + 1)) "$o" "$p" "${ratios[r]}"
done
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
best() { printf '%s\n' "$@" | sort -g | tail -1; }
our_best="$(best "${ours[@]}")" peer_best="$(best "${peer[@]}")"
our_median="$(median "${ours[@]}")" peer_median="$(median "${peer[@]}")"
printf 'decode on cpu %s, %d pairs of best-of-%d runs, ours / yencode decodeTo:\n' "$cpu" \
  "$pairs" "$rounds"
printf '  pairs:   median of the per-pair ratios  %.3fx\n' "$(median "${ratios[@]}")"
printf '  best:    %s / %s MB/s                %.3fx\n' "$our_best" "$peer_best" \
  "$(echo "$our_best / $peer_best" | bc -l)"
printf '  medians: %s / %s MB/s                %.3fx\n' "$our_median" "$peer_median" \
  "$(echo "$our_median / $peer_median" | bc -l)"
