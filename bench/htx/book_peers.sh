#!/usr/bin/env bash
# A book of 1,000 pages with titles and 200 pictures, in one run:
#  - the program opening it from its command line to the first painted page (whole process,
#    offscreen) against "unzip -q" extracting the same book (goal: no more than 1.3x unzip);
#  - the contents listing of its 1,000 pages (htx_bench, on the pages of that book) against that
#    opening (goal: under a tenth of it);
#  - the link finder on a page of 5,000 links against python's html.parser collecting the same
#    values in-process (a ratio above 1 means ours is faster).
# Median wall time of RUNS runs (5). The machine may be loaded by others: compare ratios only.
# Usage: bench/htx/book_peers.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
opener=$build/bench/htx/htx-first-page
bench=$build/bench/htx/htx_bench
for t in "$opener" "$bench"; do
  [ -x "$t" ] || { echo "book_peers.sh: $t is not built" >&2; exit 2; }
done
for t in zip unzip python3; do
  command -v $t >/dev/null 2>&1 || { echo "book_peers.sh: no $t" >&2; exit 2; }
done
runs=${RUNS:-5}

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-book-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export MIMKELV_APPDIR=$work/app QT_QPA_PLATFORM=offscreen

echo "making a book of 1,000 pages and 200 pictures in $work"
mkdir src
python3 - <<'PY'
import os, random
random.seed(13)
words = "trip beach harbour picture evening morning walk town market hill".split()
for i in range(1, 1001):
    text = " ".join(random.choice(words) for _ in range(300))
    with open(f"src/{i:04d}.htm", "w") as f:
        f.write(f"<html>\n<head>\n<title>Day {i} of the trip</title>\n</head>\n<body>\n"
                f"<p>{text}</p>\n<img src=\"p{i % 200:03d}.jpg\">\n"
                f"<a href=\"{i % 1000 + 1:04d}.htm\">next</a>\n</body>\n</html>\n")
for i in range(200):
    with open(f"src/p{i:03d}.jpg", "wb") as f:
        f.write(os.urandom(60 * 1024))
with open("links.htm", "w") as f:
    f.write("<html><head><title>Links</title></head><body>\n")
    for i in range(5000):
        f.write(f"<p><a href=\"page{i}.htm\">page {i}</a> <img src=\"p{i}.jpg\" alt=\"picture\"></p>\n")
    f.write("</body></html>\n")
PY
(cd src && zip -q -5 ../book.htx ./*)
mkdir pages && (cd pages && unzip -q ../book.htx) && cp links.htm pages/

median_of() {  # median_of SETUP CMD...
  local setup=$1 times=() i start end
  shift
  for ((i = 0; i < runs; i++)); do
    eval "$setup"
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "book_peers.sh: failed: $*" >&2; exit 1; }
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

fresh='rm -rf run app && mkdir run app && cp book.htx run/'
echo "opening to the first page, and unzip (median of $runs)"
open=$(median_of "$fresh" "$opener" /un "$work/run/book.htx")
unz=$(median_of "$fresh" unzip -q run/book.htx -d run/out)
printf '  %-30s %8.3f s\n' "open to first page" "$open" "unzip -q" "$unz"

echo "contents listing and link finder (htx_bench)"
HTX_BENCH_PAGES=$work/pages "$bench" --benchmark_format=json --benchmark_repetitions=$runs \
  --benchmark_report_aggregates_only=true 2>bench.err >bench.json ||
  { echo "book_peers.sh: htx_bench failed" >&2; cat bench.err >&2; exit 1; }
ms() {  # ms NAME: the median of a benchmark, in seconds
  python3 - "$1" <<'PY'
import json, sys
units = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
for b in json.load(open("bench.json"))["benchmarks"]:
    if b["name"] == sys.argv[1] + "_median":
        print("%.6f" % (b["real_time"] * units[b["time_unit"]]))
PY
}
contents=$(ms BM_ContentsListing)
finder=$(ms BM_LinkFinder5000)
values=$(ms BM_LinkValues5000)
parser=$(python3 - "$work/pages/links.htm" "$runs" <<'PY'
import sys, time
from html.parser import HTMLParser
class Links(HTMLParser):
    def __init__(self):
        super().__init__()
        self.values = []
    def handle_starttag(self, tag, attrs):
        for k, v in attrs:
            if k in ("src", "href", "background") and v is not None:
                self.values.append(v)
text = open(sys.argv[1], encoding="utf-8").read()
times = []
for _ in range(int(sys.argv[2])):
    t = time.perf_counter(); p = Links(); p.feed(text); p.close(); times.append(time.perf_counter() - t)
times.sort(); print("%.6f" % times[len(times) // 2])
PY
)
printf '  %-30s %8.4f s\n' "contents of 1,000 pages" "$contents" "link finder, 5,000 links" "$finder" \
  "link values alone" "$values" "python html.parser" "$parser"

echo "ratios"
awk -v o="$open" -v u="$unz" -v c="$contents" -v f="$finder" -v v="$values" -v p="$parser" 'BEGIN {
  r = o / u; printf "  %-40s %6.2fx (goal <= 1.30) %s\n", "open to first page / unzip -q", r, (r <= 1.3 ? "met" : "SHORT")
  r = c / o; printf "  %-40s %6.3f  (goal < 0.10) %s\n", "contents listing / open", r, (r < 0.1 ? "met" : "SHORT")
  printf "  %-40s %6.2fx\n", "html.parser / link values", p / v
  printf "  %-40s %6.2fx\n", "html.parser / link finder with look-ups", p / f
}'
