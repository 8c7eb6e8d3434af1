#!/usr/bin/env bash
# Whole-process timings of "mimkelv-cli htx album" against Info-ZIP zip packing the same
# pictures stored (-0) and deflated (-5), in one run: PICTURES pictures of SIZE_KB each (300 of
# about 2 MB by default; their bytes do not compress, as a JPEG's do not). Median wall time of
# RUNS runs; the ratio is the peer's time over ours (goal: at least 1/1.2 against zip -0).
# Usage: bench/htx/peers.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
cli=$build/bin/mimkelv-cli
[ -x "$cli" ] || { echo "peers.sh: no mimkelv-cli in $build" >&2; exit 2; }
command -v zip >/dev/null 2>&1 || { echo "peers.sh: no zip tool" >&2; exit 2; }
pictures=${PICTURES:-300}
size_kb=${SIZE_KB:-2048}
runs=${RUNS:-3}

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-htx-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir pics tmp
export TMPDIR=$work/tmp
echo "making $pictures pictures of $size_kb KB in $work"
for ((i = 0; i < pictures; i++)); do
  head -c $((size_kb * 1024)) /dev/urandom >"pics/p$(printf %04d "$i").jpg"
done

median_of() {  # median_of CMD...: removes out.* before each run
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    rm -f out.*
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

ours=$(median_of "$cli" htx album -o out.htx pics/*.jpg)
zip0=$(median_of zip -q -0 out.zip pics/*.jpg)
zip5=$(median_of zip -q -5 out.zip pics/*.jpg)
printf '  %-22s %8.3f s\n' "htx album" "$ours" "zip -q -0" "$zip0" "zip -q -5" "$zip5"
awk -v o="$ours" -v z0="$zip0" -v z5="$zip5" 'BEGIN {
  r0 = z0 / o; r5 = z5 / o
  printf "  %-34s %6.2fx (goal 0.83) %s\n", "album vs zip -q -0", r0, (r0 >= 1 / 1.2 ? "met" : "SHORT")
  printf "  %-34s %6.2fx\n", "album vs zip -q -5", r5
}'
