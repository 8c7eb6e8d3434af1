#!/usr/bin/env bash
# The preview strip over PICTURES JPEG photos of 4000 x 3000 (ImageMagick plasma fractals, made
# once into DATA) against PIL draft() + thumbnail() in a process pool of $(nproc) making the same
# thumbnails, in one run: the first page fully shown and a scroll through all pages, with the
# shared thumbnail cache cold and warm, for photos without and with a camera's Exif thumbnail.
# Also the longest stall of the interface thread. Ratios are the peer's time over ours.
# Usage: bench/strip/peers.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
bench=$build/bench/strip/strip_bench
[ -x "$bench" ] || { echo "peers.sh: no strip_bench in $build" >&2; exit 2; }
python=${PYTHON:-/usr/bin/python3}
"$python" -c 'import PIL' 2>/dev/null || { echo "peers.sh: $python has no PIL (python3-pil)" >&2; exit 2; }
pictures=${PICTURES:-300}
distinct=${DISTINCT:-8}
data=${DATA:-${TMPDIR:-/tmp}/mimkelv-strip-photos}

# The photos: DISTINCT plasma fractals, copied round to PICTURES files (decoding costs the same).
if [ ! -f "$data/plain/.complete-$pictures" ]; then
  rm -rf "$data"
  mkdir -p "$data/src" "$data/plain"
  echo "making $distinct plasma photos of 4000 x 3000 in $data"
  seq 1 "$distinct" | xargs -P 4 -I{} convert -size 4000x3000 -seed {} plasma:fractal \
    -quality 90 "$data/src/s{}.jpg"
  for ((i = 0; i < pictures; i++)); do
    cp "$data/src/s$((i % distinct + 1)).jpg" "$data/plain/p$(printf %04d "$i").jpg"
  done
  "$python" "$root/bench/strip/add_exif_thumbnail.py" "$data/plain" "$data/exif"
  touch "$data/plain/.complete-$pictures"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-strip-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A screen of 1920 x 1200: the strip's page of 13. The offscreen platform takes its size from
# a file.
cat >"$work/screen.json" <<JSON
{ "screens": [ { "name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1200,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"

value() { sed -n "s/^$1 //p" "$2"; }

echo "cores: $(nproc); the machine may be loaded by others: compare ratios, not times"
for kind in plain exif; do
  rm -rf "$work/cache" "$work/pil"
  mkdir -p "$work/pil"
  cat "$data/$kind"/*.jpg >/dev/null  # the photos in the page cache for both sides
  XDG_CACHE_HOME=$work/cache "$bench" "$data/$kind" >"$work/cold.txt"
  XDG_CACHE_HOME=$work/cache "$bench" "$data/$kind" >"$work/warm.txt"
  first=$(value page_size "$work/cold.txt")
  "$python" "$root/bench/strip/pil_thumbs.py" "$data/$kind" "$work/pil" "$first" >"$work/pil.txt"
  echo "== photos $kind ($(value pictures "$work/cold.txt") pictures, page of $first)"
  awk -v sc="$(value first_page_s "$work/cold.txt")" -v sw="$(value first_page_s "$work/warm.txt")" \
      -v tc="$(value scroll_pictures_per_s "$work/cold.txt")" \
      -v tw="$(value scroll_pictures_per_s "$work/warm.txt")" \
      -v pf="$(value first_s "$work/pil.txt")" -v pt="$(value pictures_per_s "$work/pil.txt")" \
      -v st1="$(value first_page_stall_ms "$work/cold.txt")" -v st2="$(value scroll_stall_ms "$work/cold.txt")" \
      -v st3="$(value scroll_stall_ms "$work/warm.txt")" -v made="$(value strip_made_ms "$work/cold.txt")" \
      -v ev="$(value scroll_longest_event_ms "$work/cold.txt")" \
      -v idle="$(value idle_stall_ms "$work/cold.txt")" 'BEGIN {
    printf "  first page, cold cache: PIL pool time / ours  %6.2fx (goal 1.00) %s\n", pf / sc, (pf >= sc ? "met" : "SHORT")
    printf "  scroll, cold cache:  ours / PIL pool throughput %6.2fx (goal 1.20) %s\n", tc / pt, (tc >= 1.2 * pt ? "met" : "SHORT")
    printf "  first page, warm cache: PIL pool time / ours  %6.2fx\n", pf / sw
    printf "  scroll, warm cache:  ours / PIL pool throughput %6.2fx\n", tw / pt
    printf "  longest interface stall while filling: first page %.1f ms, cold scroll %.1f ms, warm scroll %.1f ms (goal 16)\n", st1, st2, st3
    printf "  longest single event %.1f ms; making the strip (one call) %.1f ms; the strip idle for 1 s %.1f ms\n", ev, made, idle
  }'
  if [ -n "${VERBOSE:-}" ]; then cat "$work/cold.txt" "$work/warm.txt" "$work/pil.txt"; fi
done
