#!/usr/bin/env bash
# The DC preview against libjpeg's 1/8 decode (bench/strip/jpeg_dc_bench) over photos of
# 4000 x 3000: the strip benchmark's photo (4:4:4, quality 90) and the same picture at 4:2:0 and
# 4:2:2. Prints libjpeg's time over ours for each; the machine may be loaded: ratios, not times.
# Usage: bench/strip/jpeg_dc_ratio.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
bench=$build/bench/strip/jpeg_dc_bench
[ -x "$bench" ] || { echo "jpeg_dc_ratio.sh: no jpeg_dc_bench in $build" >&2; exit 2; }
data=${DATA:-${TMPDIR:-/tmp}/mimkelv-strip-photos}
photo=$data/src/s1.jpg
[ -f "$photo" ] || { echo "jpeg_dc_ratio.sh: no $photo (bench/strip/peers.sh makes it)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-jpeg-dc.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$photo" "$work/444.jpg"
convert "$photo" -quality 90 -sampling-factor 2x2 "$work/420.jpg"
convert "$photo" -quality 90 -sampling-factor 2x1 "$work/422.jpg"

for kind in 444 420 422; do
  MIMKELV_BENCH_JPEG=$work/$kind.jpg "$bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/$kind.csv"
  awk -F, -v kind="$kind" '
    $1 ~ /BM_Libjpeg8_median/ { lj = $3 }
    $1 ~ /BM_JpegDcPreview_median/ { dc = $3 }
    END { printf "%s: libjpeg 1/8 %.1f ms, DC preview %.1f ms: %.2fx\n", kind, lj, dc, lj / dc }
  ' "$work/$kind.csv"
done
