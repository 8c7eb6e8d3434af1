#!/usr/bin/env bash
# Makes the JPEG fixtures of the DC preview tests with other encoders (ImageMagick, cjpeg of
# libjpeg-turbo-progs, PIL): each kind of file the preview takes, and some it refuses.
set -euo pipefail
cd "$(dirname "$0")"
src=$(mktemp --suffix=.ppm)
big=$(mktemp --suffix=.ppm)
trap 'rm -f "$src" "$big"' EXIT
convert -size 203x157 -seed 7 plasma:fractal "$src"
convert -size 1001x777 -seed 5 plasma:fractal -blur 0x6 "$big"
convert "$src" -quality 85 -sampling-factor 1x1 magick-444.jpg
convert "$src" -quality 85 -sampling-factor 2x1 magick-422.jpg
convert "$src" -quality 85 -sampling-factor 2x2 magick-420.jpg
convert "$src" -quality 85 -sampling-factor 1x2 magick-440.jpg
convert "$src" -quality 85 -colorspace Gray magick-grey.jpg
convert "$big" -quality 60 -sampling-factor 2x2 magick-420-1001x777.jpg
cjpeg -quality 85 -restart 1 -outfile cjpeg-restart-rows.jpg "$src"
cjpeg -quality 85 -sample 2x2 -optimize -restart 3B -outfile cjpeg-restart-blocks.jpg "$src"
cjpeg -quality 85 -rgb -outfile cjpeg-rgb.jpg "$src"
/usr/bin/python3 - "$src" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.save("pil-420-optimized.jpg", quality=80, subsampling=2, optimize=True)
im.save("pil-422.jpg", quality=90, subsampling=1)
PY
# Refused: the reader decodes these.
convert "$src" -quality 85 -interlace Plane refused-progressive.jpg
convert "$src" -quality 85 -colorspace CMYK refused-cmyk.jpg
cjpeg -quality 85 -arithmetic -outfile refused-arithmetic.jpg "$src"
