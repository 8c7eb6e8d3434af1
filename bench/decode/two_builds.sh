#!/usr/bin/env bash
# Times `mimkelv-cli decode` of two builds on the same files, in one run, interleaved, and prints
# the ratio (time of A / time of B: above 1 means B is faster). Used to check that a change to the
# decode path costs no speed.
#   bench/decode/two_builds.sh CLI_A CLI_B [MIB]     (default 100 MiB per format)
# Formats: a MIME Base64 attachment, a yEnc posting, a UUE block. Median of 5 runs each.
set -euo pipefail

a=${1:?usage: two_builds.sh CLI_A CLI_B [MIB]}
b=${2:?usage: two_builds.sh CLI_A CLI_B [MIB]}
mib=${3:-100}
runs=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((mib * 1024 * 1024)) /dev/urandom > "$work/data.bin"
python3 - "$work" <<'EOF'
import base64, binascii, sys
work = sys.argv[1]
data = open(work + "/data.bin", "rb").read()
with open(work + "/mime.mim", "wb") as f:
    f.write(b"MIME-Version: 1.0\r\nContent-Type: application/octet-stream; name=\"m.bin\"\r\n"
            b"Content-Transfer-Encoding: base64\r\n\r\n")
    f.write(base64.encodebytes(data).replace(b"\n", b"\r\n"))
with open(work + "/uue.txt", "wb") as f:
    f.write(b"begin 644 u.bin\n")
    for i in range(0, len(data), 45):
        f.write(binascii.b2a_uu(data[i:i + 45]))
    f.write(b"`\nend\n")
table = bytes((x + 42) & 255 for x in range(256))
with open(work + "/yenc.txt", "wb") as f:
    f.write(b"=ybegin line=128 size=%d name=y.bin\r\n" % len(data))
    line = bytearray()
    for x in data.translate(table):
        if x in (0, 10, 13, 61):
            line += bytes((61, (x + 64) & 255))
        else:
            line.append(x)
        if len(line) >= 128:
            f.write(bytes(line) + b"\r\n")
            line.clear()
    if line:
        f.write(bytes(line) + b"\r\n")
    f.write(b"=yend size=%d crc32=%08x\r\n" % (len(data), binascii.crc32(data) & 0xFFFFFFFF))
EOF

# Seconds of one decode into an empty folder.
time_one() {
  local cli=$1 input=$2 out="$work/out"
  rm -rf "$out" && mkdir "$out"
  local start end
  start=$(date +%s.%N)
  "$cli" decode -d "$out" "$input" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for input in mime.mim yenc.txt uue.txt; do
  : > "$work/a.times"
  : > "$work/b.times"
  for _ in $(seq $runs); do
    time_one "$a" "$work/$input" >> "$work/a.times"
    time_one "$b" "$work/$input" >> "$work/b.times"
  done
  ta=$(median < "$work/a.times")
  tb=$(median < "$work/b.times")
  printf '%-9s A %.3f s  B %.3f s  A/B %.2f\n' "$input" "$ta" "$tb" "$(echo "$ta / $tb" | bc -l)"
done
