#!/usr/bin/env bash
# Whole-process timings of mimkelv-cli decode/encode against the peer tools, side by side in
# one run: median wall time of 5 runs each, the ratio peer/ours, and our peak resident memory.
# Usage: bench/decenc/peers.sh [BUILD_DIR]   (MIMKELV_BENCH_MB sets the data size, default 100)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
cli=$build/bin/mimkelv-cli
[ -x "$cli" ] || { echo "peers.sh: $cli not built" >&2; exit 2; }
mb=${MIMKELV_BENCH_MB:-100}
runs=5

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

have() { command -v "$1" >/dev/null 2>&1; }

# median_of CMD...: runs CMD $runs times in a fresh ./out, prints "seconds peak_kib".
median_of() {
  local times=() mems=() i start end
  for ((i = 0; i < runs; i++)); do
    rm -rf out && mkdir out
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o mem.txt "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    mems+=("$(tail -n 1 mem.txt)")
  done
  local t m
  t=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p")
  m=$(printf '%s\n' "${mems[@]}" | sort -g | tail -n 1)
  echo "$t $m"
}

declare -A T M
measure() {  # measure KEY CMD...
  local key=$1
  shift
  read -r T[$key] M[$key] < <(median_of "$@")
  printf '  %-22s %8.3f s  %8d KiB peak\n' "$key" "${T[$key]}" "${M[$key]}"
}

ratio() {  # ratio LABEL PEER_KEY OURS_KEY GOAL
  [ -n "${T[$2]:-}" ] && [ -n "${T[$3]:-}" ] || return 0
  awk -v l="$1" -v p="${T[$2]}" -v o="${T[$3]}" -v g="$4" \
    'BEGIN { r = p / o; printf "  %-46s %6.2fx  (goal %s) %s\n", l, r, g, (r >= g + 0 ? "met" : "SHORT") }'
}

echo "making ${mb} MiB of random data and the encoded inputs in $work"
head -c $((mb * 1024 * 1024)) /dev/urandom > data.bin
"$cli" encode --mime -o msg.mime data.bin >/dev/null
"$cli" encode --uue -o data.uue data.bin >/dev/null
"$cli" encode --xxe -o data.xxe data.bin >/dev/null
"$cli" encode --binhex -o data.hqx data.bin >/dev/null
base64 -w 76 data.bin > body.b64
if have python3; then
  # Quoted-printable of text-like data: printable bytes with a few 8-bit ones and blanks.
  python3 - "$mb" <<'PY'
import quopri, random, sys
random.seed(1)
n = int(sys.argv[1]) * 1024 * 1024
alphabet = bytes(range(32, 127)) * 3 + bytes(range(192, 256))
chunk = bytes(random.choice(alphabet) for _ in range(1 << 16))
lines = [chunk[i:i + 60] for i in range(0, len(chunk), 60)]
body = quopri.encodestring(b"\r\n".join(lines) + b"\r\n")
with open("text.qp", "wb") as f:
    for _ in range(n // len(chunk)):
        f.write(body)
with open("msg.qp", "wb") as f:
    f.write(b'Content-Type: text/plain; name="text.txt"\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n')
    with open("text.qp", "rb") as g:
        f.write(g.read())
PY
fi

echo "decoding (median of $runs, whole process)"
measure cp cp data.bin out/data.bin
# A copy that syncs, for reference: our outputs are synced only when they replace a file, which
# none of these runs does.
measure cp-fsync dd if=data.bin of=out/data.bin bs=1M conv=fsync status=none
measure ours-mime "$cli" decode -d out msg.mime
have munpack && measure munpack munpack -q -C out "$work/msg.mime"
have uudeview && measure uudeview-mime uudeview -i -q -p out msg.mime
measure base64-d sh -c 'base64 -d body.b64 > out/data.bin'
measure ours-uue "$cli" decode -d out data.uue
have uudecode && measure uudecode uudecode -o out/data.bin data.uue
measure ours-xxe "$cli" decode -d out data.xxe
have uudeview && measure uudeview-xxe uudeview -i -q -p out data.xxe
measure ours-binhex "$cli" decode -d out data.hqx
have uudeview && measure uudeview-binhex uudeview -i -q -p out data.hqx
have hexbin && measure hexbin sh -c 'cd out && hexbin -d ../data.hqx'
if [ -f msg.qp ]; then
  measure ours-qp "$cli" decode -d out msg.qp
  measure python-quopri sh -c 'python3 -m quopri -d < text.qp > out/text.txt'
fi
echo "encoding"
measure ours-enc-mime "$cli" encode --mime -o out/data.MME data.bin
measure base64-w76 sh -c 'base64 -w 76 data.bin > out/data.b64'
measure ours-enc-uue "$cli" encode --uue -o out/data.UUE data.bin
have uuencode && measure uuencode sh -c 'uuencode data.bin data.bin > out/data.uue'

echo "ratios (peer time / our time; for cp, our time / cp time must stay within 3)"
ratio "MIME decode vs munpack" munpack ours-mime 12
ratio "MIME decode vs uudeview" uudeview-mime ours-mime 25
ratio "MIME decode vs base64 -d (bare body)" base64-d ours-mime 4
awk -v c="${T[cp]}" -v o="${T[ours-mime]}" \
  'BEGIN { r = o / c; printf "  %-46s %6.2fx  (goal within 3) %s\n", "MIME decode / cp of the output", r, (r <= 3 ? "met" : "SHORT") }'
awk -v c="${T[cp-fsync]}" -v o="${T[ours-mime]}" \
  'BEGIN { printf "  %-46s %6.2fx  (for reference: the copy syncs, the decode does not)\n", "MIME decode / copy with fsync", o / c }'
ratio "UUE decode vs uudecode" uudecode ours-uue 3
ratio "XXE decode vs uudeview" uudeview-xxe ours-xxe 10
ratio "BinHex decode vs uudeview" uudeview-binhex ours-binhex 10
ratio "BinHex decode vs hexbin" hexbin ours-binhex 1
ratio "QP decode vs python quopri" python-quopri ours-qp 4
ratio "MIME encode vs base64 -w 76" base64-w76 ours-enc-mime 3
ratio "UUE encode vs uuencode" uuencode ours-enc-uue 3
echo "peak resident memory of our MIME decode: ${M[ours-mime]} KiB for ${mb} MiB"
