#!/usr/bin/env bash
# A whole mailbox, timed as whole processes in one run: mimkelv-cli decode on an mbox against
# uudeview on the same mbox, and on the same messages as a Maildir against ripmime run once per
# message file on every core (xargs -P). Median wall time of 3 runs each, ratios peer/ours, and
# peak resident memory (ours: the whole process, and per worker).
# Usage: bench/mailbox/peers.sh [BUILD_DIR]
#   MIMKELV_BENCH_MB: the mailbox's size in MiB (default 256; the full run takes 1024)
#   MIMKELV_BENCH_MESSAGES: its messages (default 4000 per GiB)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-build}}
[[ $build = /* ]] || build=$root/$build
cli=$build/bin/mimkelv-cli
[ -x "$cli" ] || { echo "peers.sh: $cli not built" >&2; exit 2; }
mb=${MIMKELV_BENCH_MB:-256}
messages=${MIMKELV_BENCH_MESSAGES:-$((4000 * mb / 1024))}
runs=${MIMKELV_BENCH_RUNS:-3}
cores=$(nproc)

work=$(mktemp -d "${TMPDIR:-/tmp}/mimkelv-mailbox.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

have() { command -v "$1" >/dev/null 2>&1; }

# median_of CMD...: runs CMD $runs times in a fresh ./out, prints "seconds peak_kib".
median_of() {
  local times=() mems=() i start end
  for ((i = 0; i < runs; i++)); do
    rm -rf out && mkdir out
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o mem.txt "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    mems+=("$(tail -n 1 mem.txt)")
  done
  local t m
  t=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p")
  m=$(printf '%s\n' "${mems[@]}" | sort -g | tail -n 1)
  echo "$t $m"
}

declare -A T M N
measure() {  # measure KEY CMD...
  local key=$1
  shift
  read -r T[$key] M[$key] < <(median_of "$@")
  N[$key]=$(find out -type f | wc -l)
  printf '  %-16s %8.3f s  %8d KiB peak  %6d files\n' "$key" "${T[$key]}" "${M[$key]}" "${N[$key]}"
}

ratio() {  # ratio LABEL PEER_KEY OURS_KEY GOAL
  [ -n "${T[$2]:-}" ] && [ -n "${T[$3]:-}" ] || return 0
  awk -v l="$1" -v p="${T[$2]}" -v o="${T[$3]}" -v g="$4" \
    'BEGIN { r = p / o; printf "  %-40s %6.2fx  (goal %s) %s\n", l, r, g, (r >= g + 0 ? "met" : "SHORT") }'
}

echo "making a ${mb} MiB mailbox of ${messages} messages (mbox and Maildir) in $work"
python3 "$root/bench/mailbox/make_mailbox.py" "$work" "$mb" "$messages"
ls -l box | awk '{ printf "  mbox: %d bytes\n", $5 }'
# One ripmime per message file, its files kept apart from the others' in a folder of its own.
cat > rip.sh <<'SH'
#!/bin/sh
for f; do d="out/$(basename "$f")"; mkdir -p "$d"; ripmime -q --no-nameless -i "$f" -d "$d"; done
SH
chmod +x rip.sh

echo "decoding on $cores cores (median of $runs, whole process; the machine may be loaded)"
measure ours-mbox "$cli" decode -d out box
have uudeview && measure uudeview uudeview -i -q -p out box
measure ours-maildir "$cli" decode -d out maildir
have ripmime && measure ripmime-xargs sh -c \
  "find maildir/cur maildir/new -type f -print0 | xargs -0 -n 16 -P $cores ./rip.sh"

echo "ratios (peer time / our time)"
ratio "mbox: uudeview -i -p / ours" uudeview ours-mbox 20
ratio "Maildir: ripmime, xargs -P $cores / ours" ripmime-xargs ours-maildir 3
awk -v m="${M[ours-mbox]}" -v c="$cores" \
  'BEGIN { printf "  peak memory of ours on the mbox: %d KiB, %.1f MiB per worker (goal < 64)\n", m, m / c / 1024 }'
