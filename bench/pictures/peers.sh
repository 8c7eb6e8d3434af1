#!/usr/bin/env bash
# PICS files and pictures against their peers, side by side in one run:
#  - "pics pack" and "pics unpack" of TOTAL_MB (1024) of pictures without thumbnails against
#    "cat" of the same files into one file and "cp" of them into a folder (goal: at most 1.2x);
#  - "pics pack --thumbnails" over PHOTOS (300) JPEG photos of 4000 x 3000 against vipsthumbnail
#    run by "xargs -P $(nproc)" and python PIL draft() + thumbnail() in a pool of $(nproc)
#    processes (goal: at least 1.2x the faster peer's pictures per second);
#  - opening one of those photos in a picture window to its first paint, offscreen (in-process,
#    pics-open-bench) against djpeg decoding it in full (goal: at most 1.5x djpeg).
# The photos are made once with ImageMagick's plasma fractal and kept in PHOTO_DIR. Median wall
# time of RUNS (3) runs; the machine may be loaded by others, so only the ratios mean anything.
# Usage: bench/pictures/peers.sh [BUILD_DIR]      (peers: scripts/install-deps)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
cli=$build/bin/mimkelv-cli
opener=$build/bench/pictures/pics-open-bench
for t in "$cli" "$opener"; do
  [ -x "$t" ] || { echo "peers.sh: $t is not built" >&2; exit 2; }
done
for t in convert vipsthumbnail djpeg python3; do
  command -v $t >/dev/null 2>&1 || { echo "peers.sh: no $t (scripts/install-deps)" >&2; exit 2; }
done
# The Debian python3-pil of install-deps may not be the python3 first on the PATH.
py=
for p in ${PYTHON:-} python3 /usr/bin/python3; do
  if "$p" -c 'import PIL' 2>/dev/null; then py=$p; break; fi
done
[ -n "$py" ] || { echo "peers.sh: no python with PIL" >&2; exit 2; }
runs=${RUNS:-3}
total_mb=${TOTAL_MB:-1024}
photos=${PHOTOS:-300}
cores=$(nproc)
photo_dir=${PHOTO_DIR:-${TMPDIR:-/tmp}/mimkelv-bench-photos}

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-pics-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen MIMKELV_APPDIR=$work/app

median_of() {  # median_of SETUP CMD...
  local setup=$1 times=() i start end
  shift
  for ((i = 0; i < runs; i++)); do
    eval "$setup"
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "peers.sh: failed: $*" >&2; exit 1; }
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}
declare -A T
measure() {  # measure KEY SETUP CMD...
  local key=$1
  shift
  T[$key]=$(median_of "$@")
  printf '  %-28s %8.3f s\n' "$key" "${T[$key]}"
}

echo "pack and unpack: $total_mb MB in 4 MB pictures (median of $runs)"
mkdir big
count=$(((total_mb + 3) / 4))
for ((i = 0; i < count; i++)); do head -c $((4 << 20)) /dev/urandom >"big/p$(printf %04d "$i").jpg"; done
# Each timed step starts with nothing left to write back, so none pays for an earlier one.
sync
measure pics_pack "rm -f out.pics; sync" "$cli" pics pack -o out.pics big/*.jpg
measure cat "rm -f out.bin; sync" sh -c 'cat big/*.jpg >out.bin'
# A reference that waits for the disk, as a PICS file that replaces a placeholder does.
measure cat_sync "rm -f out.bin; sync" sh -c 'cat big/*.jpg >out.bin && sync out.bin'
"$cli" pics pack -o packed.pics big/*.jpg >/dev/null
measure pics_unpack "rm -rf out && mkdir out && sync" "$cli" pics unpack -d out packed.pics
measure cp "rm -rf out && mkdir out && sync" cp big/*.jpg out/
rm -rf big out out.bin out.pics packed.pics

echo "photos: $photos of 4000 x 3000 in $photo_dir"
mkdir -p "$photo_dir"
bases=8
for ((b = 0; b < bases; b++)); do
  [ -s "$photo_dir/base$b.jpg" ] || echo "$b"
done | xargs -r -P 4 -I{} convert -seed {} -size 4000x3000 plasma:fractal -quality 90 \
  "$photo_dir/base{}.jpg"
for ((i = 0; i < photos; i++)); do
  f=$photo_dir/photo$(printf %04d "$i").jpg
  [ -s "$f" ] || ln "$photo_dir/base$((i % bases)).jpg" "$f" 2>/dev/null || cp "$photo_dir/base$((i % bases)).jpg" "$f"
done
mkdir -p set && for ((i = 0; i < photos; i++)); do
  ln -sf "$photo_dir/photo$(printf %04d "$i").jpg" set/
done

echo "thumbnails of $photos photos ($cores cores)"
measure pics_thumbnails "rm -f out.pics; sync" "$cli" pics pack --thumbnails -o out.pics set/*.jpg
measure vipsthumbnail "rm -rf th && mkdir th" sh -c \
  "ls set/*.jpg | xargs -P $cores -n 4 vipsthumbnail -s 100x80 -o '$work/th/%s.jpg'"
cat >pil_thumbs.py <<'PY'
import os, sys
from multiprocessing import Pool
from PIL import Image
def one(path):
    with Image.open(path) as im:
        im.draft("RGB", (100, 80))
        im.thumbnail((100, 80))
        im.convert("RGB").save(os.path.join("th", os.path.basename(path) + ".bmp"))
if __name__ == "__main__":
    with Pool(int(sys.argv[1])) as pool:
        pool.map(one, sys.argv[2:], chunksize=4)
PY
measure pil_pool "rm -rf th && mkdir th" "$py" pil_thumbs.py "$cores" set/*.jpg
rm -rf th out.pics

echo "opening one photo (median of $runs)"
photo=$photo_dir/photo0000.jpg
opened=$("$opener" "$photo" "$runs" 2>/dev/null)
T[open_window]=$(sed -n 1p <<<"$opened")
T[read_alone]=$(sed -n 2p <<<"$opened")
printf '  %-28s %8.3f s\n' open_window "${T[open_window]}" "(of it: the read)" "${T[read_alone]}"
measure djpeg ":" djpeg -outfile /dev/null "$photo"

echo "ratios"
awk -v pp="${T[pics_pack]}" -v c="${T[cat]}" -v cs="${T[cat_sync]}" -v pu="${T[pics_unpack]}" -v cp="${T[cp]}" \
    -v th="${T[pics_thumbnails]}" -v vi="${T[vipsthumbnail]}" -v pil="${T[pil_pool]}" \
    -v n="$photos" -v ow="${T[open_window]}" -v rd="${T[read_alone]}" -v dj="${T[djpeg]}" 'BEGIN {
  r = pp / c;  printf "  %-44s %6.2fx (goal <= 1.20) %s\n", "pics pack / cat", r, (r <= 1.2 ? "met" : "SHORT")
  printf "  %-44s %6.2fx\n", "pics pack / cat then sync", pp / cs
  r = pu / cp; printf "  %-44s %6.2fx (goal <= 1.20) %s\n", "pics unpack / cp", r, (r <= 1.2 ? "met" : "SHORT")
  best = vi < pil ? vi : pil; who = vi < pil ? "vipsthumbnail" : "PIL pool"
  printf "  %-44s %6.1f / %.1f / %.1f\n", "pictures/s: ours / vipsthumbnail / PIL pool", n / th, n / vi, n / pil
  r = best / th; printf "  %-44s %6.2fx vs %s (goal >= 1.20) %s\n", "thumbnails: ours vs the faster peer", r, who, (r >= 1.2 ? "met" : "SHORT")
  r = ow / dj; printf "  %-44s %6.2fx (goal <= 1.50) %s\n", "open in a window / djpeg", r, (r <= 1.5 ? "met" : "SHORT")
  printf "  %-44s %6.2fx\n", "the read alone / djpeg", rd / dj
}'
