#!/usr/bin/env bash
# Times mimkelv-cli's PAR2 verify, create and repair against par2cmdline on the same random file,
# in one run, whole processes, and prints ratios (peer time / our time: above 1 means ours is
# faster) and each one's peak memory.
#   bench/par2/peers.sh [BUILD_DIR]      (default: $BUILD or build)
#   PAR2_BENCH_MIB=1000   the file's size (a smaller one for a quick run)
#   PAR2_BENCH_RUNS=3     runs of each, the median taken
# Slices of 768,000 bytes (fewer on a smaller file, so that there are as many), 10% recovery; the
# repair mends 50 damaged stretches of 4 KiB.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD:-build}}"
[[ "$build" = /* ]] || build="$root/$build"
cli="$build/bin/mimkelv-cli"
size_mib="${PAR2_BENCH_MIB:-1000}"
runs="${PAR2_BENCH_RUNS:-3}"
# 768,000-byte slices on 1,000 MiB; a smaller file gets smaller slices, as many as there.
slice=$((768000 * size_mib / 1000 / 4 * 4))

if [ ! -x "$cli" ]; then
  echo "par2 peers: $cli is missing (make build)" >&2
  exit 2
fi
if ! command -v par2 >/dev/null; then
  echo "par2 peers: par2 (par2cmdline) is not installed (scripts/install-deps)" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "par2 peers: /usr/bin/time is missing (scripts/install-deps)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/peer"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$work/data.bin"
ln "$work/data.bin" "$work/ours/data.bin"
ln "$work/data.bin" "$work/peer/data.bin"

# One timed run: wall seconds and peak resident KiB into the named variables.
timed() {  # wall_var rss_var command...
  local -n wall_out=$1 rss_out=$2
  shift 2
  local status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || echo "  exit $status: $*" >&2
  read -r wall_out rss_out < <(tail -n 1 "$work/time")
}

# The median of runs of a command, with a preparation before each run outside the timing;
# the largest peak memory of them.
measure() {  # wall_var rss_var prepare command...
  local -n m_wall=$1 m_rss=$2
  local prepare=$3
  shift 3
  local walls=() top=0 w r
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    timed w r "$@"
    walls+=("$w")
    ((r > top)) && top=$r
  done
  m_wall=$(printf '%s\n' "${walls[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
  m_rss=$top
}

ratio() { printf "%.2f" "$(echo "$1 / $2" | bc -l)"; }
mib() { printf "%d MiB" $(($1 / 1024)); }
report() {  # label, peer seconds, our seconds, peer KiB, our KiB
  printf '  %-28s %6sx   (par2 %6.2f s, ours %6.2f s; peak memory par2 %s, ours %s)\n' \
    "$1" "$(ratio "$2" "$3")" "$2" "$3" "$(mib "$4")" "$(mib "$5")"
}

echo "PAR2, ${size_mib} MiB random file, slices of $slice bytes, whole processes, median of $runs"
echo "  cores: $(nproc); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "  par2: $(par2 -V 2>&1 | head -1)"

clean_ours='rm -f "$work"/ours/set*.par2'
clean_peer='rm -f "$work"/peer/set*.par2'
measure peer_c peer_c_rss "$clean_peer" \
  sh -c "cd '$work/peer' && par2 create -q -q -r10 -s$slice set.par2 data.bin"
measure ours_c ours_c_rss "$clean_ours" \
  "$cli" par2 create -r 10 -s "$slice" -o "$work/ours/set.par2" "$work/ours/data.bin"
report "create 10%" "$peer_c" "$ours_c" "$peer_c_rss" "$ours_c_rss"

measure peer_v peer_v_rss : sh -c "cd '$work/peer' && par2 verify -q -q set.par2"
measure ours_v ours_v_rss : "$cli" par2 verify "$work/ours/set.par2"
report "verify (intact)" "$peer_v" "$ours_v" "$peer_v_rss" "$ours_v_rss"
"$cli" par2 verify "$work/peer/set.par2" >/dev/null || echo "  ours does not verify par2's set!"

# 50 stretches of 4 KiB overwritten at places spread over the file, the same in both.
python3 - "$work/damaged.bin" "$work/data.bin" <<'PY'
import random, shutil, sys
shutil.copyfile(sys.argv[2], sys.argv[1])
rng = random.Random(50)
with open(sys.argv[1], "r+b") as f:
    size = f.seek(0, 2)
    for k in range(50):
        at = rng.randrange(k * size // 50, (k + 1) * size // 50 - 4096)
        f.seek(at)
        f.write(bytes(rng.randrange(256) for _ in range(4096)))
PY
rm "$work/ours/data.bin" "$work/peer/data.bin"
damage_ours='rm -f "$work"/ours/data.bin*; cp "$work/damaged.bin" "$work/ours/data.bin"'
damage_peer='rm -f "$work"/peer/data.bin*; cp "$work/damaged.bin" "$work/peer/data.bin"'
measure peer_r peer_r_rss "$damage_peer" sh -c "cd '$work/peer' && par2 repair -q -q set.par2"
cmp -s "$work/peer/data.bin" "$work/data.bin" || echo "  par2's repair did not give the original!"
measure ours_r ours_r_rss "$damage_ours" "$cli" par2 repair "$work/ours/set.par2"
cmp -s "$work/ours/data.bin" "$work/data.bin" || echo "  our repair did not give the original!"
report "repair 50 x 4 KiB" "$peer_r" "$ours_r" "$peer_r_rss" "$ours_r_rss"
echo "  load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
