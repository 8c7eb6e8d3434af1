#!/usr/bin/env bash
# Whole-process timings of "mimkelv-cli zip" against Info-ZIP zip/unzip, 7z and bsdtar on the same
# files in one run: listing and extracting an archive of 10,000 small items, and adding 1,000
# files. Median wall time of 5 runs each; the ratio is the fastest peer's time over ours.
# Usage: bench/archive/peers.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
cli=$build/bin/mimkelv-cli
# Until the zip subcommand is in the program's table, its own driver stands in.
if [ -x "$cli" ] && "$cli" --help 2>&1 | grep -q "zip list"; then
  zipcmd=("$cli" zip)
else
  zipcmd=("$build/bench/archive/mimkelv-zip-bench")
  [ -x "${zipcmd[0]}" ] || { echo "peers.sh: no zip command built in $build" >&2; exit 2; }
fi
runs=5

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-zip-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

have() { command -v "$1" >/dev/null 2>&1; }

# median_of SETUP CMD...: runs SETUP then CMD $runs times, prints the median seconds of CMD.
median_of() {
  local setup=$1 times=() i start end
  shift
  for ((i = 0; i < runs; i++)); do
    eval "$setup"
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p"
}

declare -A T
measure() {  # measure KEY SETUP CMD...
  local key=$1
  shift
  T[$key]=$(median_of "$@")
  printf '  %-22s %8.3f s\n' "$key" "${T[$key]}"
}

# ratio LABEL OURS_KEY PEER_KEY...: the fastest measured peer over ours (>= 1 means as fast).
ratio() {
  local label=$1 ours=$2 best= bestkey=
  shift 2
  for k in "$@"; do
    [ -n "${T[$k]:-}" ] || continue
    if [ -z "$best" ] || awk -v a="${T[$k]}" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=${T[$k]}
      bestkey=$k
    fi
  done
  [ -n "$best" ] || return 0
  awk -v l="$label" -v p="$best" -v o="${T[$ours]}" -v k="$bestkey" \
    'BEGIN { r = p / o; printf "  %-34s %6.2fx vs %-12s (goal 1.00) %s\n", l, r, k, (r >= 1 ? "met" : "SHORT") }'
}

echo "making 10,000 small files and 1,000 files to add in $work"
mkdir items add
python3 - <<'PY'
import os, random
random.seed(7)
words = [b"mail", b"news", b"attachment", b"archive", b"item", b"text", b"data", b"line"]
for i in range(10000):
    with open(f"items/item{i:05d}.txt", "wb") as f:
        f.write(b" ".join(random.choice(words) for _ in range(40 + i % 60)) + b"\n")
for i in range(1000):
    with open(f"add/file{i:04d}.dat", "wb") as f:
        f.write(b" ".join(random.choice(words) for _ in range(200 + i % 400)) + b"\n")
PY
(cd items && zip -q -5 ../big.zip ./*.txt)

echo "listing 10,000 items (median of $runs)"
measure ours_list ":" "${zipcmd[@]}" list big.zip
have unzip && measure unzip_l ":" unzip -l big.zip
have 7z && measure 7z_l ":" 7z l big.zip
have bsdtar && measure bsdtar_l ":" bsdtar -tvf big.zip

echo "extracting 10,000 items"
measure ours_extract "rm -rf out && mkdir out" "${zipcmd[@]}" extract -d out big.zip
have unzip && measure unzip_x "rm -rf out && mkdir out" unzip -q big.zip -d out
have 7z && measure 7z_x "rm -rf out && mkdir out" 7z x -y -oout big.zip
have bsdtar && measure bsdtar_x "rm -rf out && mkdir out" bsdtar -x -C out -f big.zip

echo "adding 1,000 files to a new archive (level 5)"
measure ours_add "rm -f new.zip" "${zipcmd[@]}" add new.zip add/*.dat
have zip && measure zip_5 "rm -f new.zip" zip -q -5 -j new.zip add/*.dat
have 7z && measure 7z_a "rm -f new.zip" 7z a -tzip -mx=5 new.zip ./add/*.dat
have bsdtar && measure bsdtar_a "rm -f new.zip" \
  bsdtar --format zip --options zip:compression-level=5 -cf new.zip add/*.dat

echo "ratios (fastest peer time / ours)"
ratio "list 10,000 items" ours_list unzip_l 7z_l bsdtar_l
ratio "extract 10,000 items" ours_extract unzip_x 7z_x bsdtar_x
ratio "add 1,000 files" ours_add zip_5 7z_a bsdtar_a
