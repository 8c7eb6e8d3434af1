#!/usr/bin/env bash
# Times mimkelv-cli decode joining one split yEnc posting (400 parts of a 1 GiB random file,
# given in shuffled order) against peers joining the same parts, in one run, and prints ratios
# (peer time / our time: above 1 means ours is faster) and each side's peak memory.
#   bench/split/peers.sh [BUILD_DIR]      (default: $BUILD or build)
# Peers: uudeview when installed; node with the npm package yencode (bench/yenc/node_modules),
# which also makes the parts. SPLIT_BENCH_MIB and SPLIT_BENCH_PARTS change the sizes.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD:-build}}"
[[ "$build" = /* ]] || build="$root/$build"
cli="$build/bin/mimkelv-cli"
modules="$root/bench/yenc/node_modules"
runs="${SPLIT_BENCH_RUNS:-3}"
size_mib="${SPLIT_BENCH_MIB:-1024}"
parts="${SPLIT_BENCH_PARTS:-400}"

[ -x "$cli" ] || { echo "split peers: $cli is missing (make build)" >&2; exit 2; }
if ! command -v node >/dev/null || ! NODE_PATH="$modules" node -e 'require("yencode")' 2>/dev/null; then
  echo "split peers: node yencode is needed to make the parts (npm install --prefix bench/yenc)" >&2
  exit 2
fi
[ -x /usr/bin/time ] || { echo "split peers: /usr/bin/time is missing (package time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$work/data.bin"
NODE_PATH="$modules" node "$here/make_parts.js" "$work/data.bin" "$work/parts" "$parts"
# The same shuffled order for every side.
mapfile -t list < <(ls "$work/parts"/part.* | shuf --random-source=<(yes))

# Runs "$@" $runs times into an emptied $work/out (emptied outside the timing); prints the
# median seconds and the largest peak resident set in KiB; checks the joined file.
measure() {
  local times=() peak=0 t0 t1 rss
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    t0=$EPOCHREALTIME
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    times+=("$(echo "$t1 - $t0" | bc -l)")
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    ((rss > peak)) && peak=$rss
    cmp -s "$work/out/data.bin" "$work/data.bin" || { echo "  $1: wrong output" >&2; return 1; }
  done
  echo "$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p") $peak"
}

ratio() { printf "%.2f" "$(echo "$1 / $2" | bc -l)"; }

echo "split yEnc posting: ${size_mib} MiB in ${parts} parts, shuffled; whole processes, median of" \
  "$runs; the machine may be loaded by others"
read -r ours ours_rss < <(measure "$cli" decode -d "$work/out" "${list[@]}")
printf '  %-40s peak %6d MiB\n' "mimkelv-cli decode" "$((ours_rss / 1024))"
if command -v uudeview >/dev/null; then
  read -r uu uu_rss < <(measure uudeview -i -o -q -p "$work/out" "${list[@]}")
  printf '  %-40s peak %6d MiB  %8sx\n' "uudeview" "$((uu_rss / 1024))" "$(ratio "$uu" "$ours")"
else
  echo "  uudeview not installed, skipped"
fi
read -r nd nd_rss < <(measure env NODE_PATH="$modules" node "$here/join_parts.js" \
  "$work/out/data.bin" "${list[@]}")
printf '  %-40s peak %6d MiB  %8sx\n' "node yencode from_post, parts placed" "$((nd_rss / 1024))" \
  "$(ratio "$nd" "$ours")"
