#!/usr/bin/env bash
# Times our yEnc encoder and decoder against peers on the same 100 MiB random file, in one run,
# and prints ratios (peer time / our time: above 1 means ours is faster).
#   bench/yenc/peers.sh [BUILD_DIR]      (default: $BUILD or build)
# Peers: node with the npm package yencode (bench/yenc/node_modules, `npm install --prefix
# bench/yenc`), uudeview/uuenview when installed. A missing peer is reported and skipped.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-${BUILD:-build}}"
[[ "$build" = /* ]] || build="$root/$build"
driver="$build/bench/yenc/yenc_file_bench"
runs=5
size_mib="${YENC_BENCH_MIB:-100}"

if [ ! -x "$driver" ]; then
  echo "yenc peers: $driver is missing (cmake --build $build --target benchmarks)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/ours" "$work/peer"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$work/in/data.bin"
head -c $((1024 * 1024)) /dev/urandom > "$work/in/small.bin"

have_node=0
if command -v node >/dev/null &&
   NODE_PATH="$here/node_modules" node -e 'require("yencode")' 2>/dev/null; then
  have_node=1
fi

# Median wall time in seconds of $runs runs of the given command.
median() {
  local times=() t0 t1
  for ((r = 0; r < runs; r++)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

ratio() { printf "%.2f" "$(echo "$1 / $2" | bc -l)"; }

report() {  # label, peer seconds, our seconds
  printf '  %-44s %6sx\n' "$1" "$(ratio "$2" "$3")"
}

echo "yEnc, ${size_mib} MiB random file, whole processes, median of $runs (peer time / our time):"

ours_enc=$(median "$driver" encode "$work/in/data.bin" "$work/ours/data.ync")
if [ $have_node = 1 ]; then
  node_enc=$(median env NODE_PATH="$here/node_modules" node "$here/yencode_post.js" \
    "$work/in/data.bin" "$work/peer/data.ync")
  report "encode: node yencode post()" "$node_enc" "$ours_enc"
else
  echo "  encode: node yencode not installed, skipped"
fi
if command -v uuenview >/dev/null; then
  uu_enc=$(median sh -c "uuenview -y '$work/in/data.bin' > '$work/peer/data.uuy'")
  report "encode: uuenview -y" "$uu_enc" "$ours_enc"
fi

ours_dec=$(median "$driver" decode "$work/ours/data.ync")
# The whole command-line decode of the same posting (inspection, decode, check, naming).
cli="$build/bin/mimkelv-cli"
if [ -x "$cli" ]; then
  # An empty output folder for each run, emptied outside the timing as decenc/peers.sh does.
  times=()
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/cli" && mkdir "$work/cli"
    t0=$EPOCHREALTIME
    "$cli" decode -d "$work/cli" "$work/ours/data.ync" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  cli_dec=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
  rm -rf "$work/cli"
fi
if [ $have_node = 1 ]; then
  node_dec=$(median env NODE_PATH="$here/node_modules" node "$here/yencode_unpost.js" \
    "$work/ours/data.ync" "$work/peer/data.bin")
  report "decode: node yencode from_post()" "$node_dec" "$ours_dec"
  [ -n "${cli_dec:-}" ] && report "mimkelv-cli decode vs node yencode from_post()" "$node_dec" "$cli_dec"
else
  echo "  decode: node yencode not installed, skipped"
fi
if command -v uudeview >/dev/null; then
  mkdir -p "$work/uu"
  uu_dec=$(median uudeview -i -o -q -p "$work/uu" "$work/ours/data.ync")
  report "decode: uudeview" "$uu_dec" "$ours_dec"
  [ -n "${cli_dec:-}" ] && report "mimkelv-cli decode vs uudeview" "$uu_dec" "$cli_dec"
fi

if [ $have_node = 1 ]; then
  echo "yEnc kernels in memory, 1 MiB random data, best of many rounds (our speed / peer speed):"
  # Alternating runs, best of each, so that a busy moment does not favour either side.
  best() { awk -v key="$1" '$1 == key && $2 > m { m = $2 } END { print m }'; }
  # Both sides on the same core (YENC_BENCH_CPU, default the last one) where taskset exists, so
  # that neither gets a quieter core than the other on a loaded machine.
  pin=()
  command -v taskset >/dev/null && pin=(taskset -c "${YENC_BENCH_CPU:-$(($(nproc) - 1))}")
  ours_mem="" node_mem=""
  for ((r = 0; r < 3; r++)); do
    ours_mem+=$("${pin[@]}" "$driver" memory "$work/in/small.bin" 1000)$'\n'
    node_mem+=$(NODE_PATH="$here/node_modules" "${pin[@]}" node "$here/yencode_memory.js" \
      "$work/in/small.bin" 1000)$'\n'
  done
  our_mem_enc=$(best encode <<<"$ours_mem")
  our_mem_dec=$(best decode <<<"$ours_mem")
  node_mem_enc=$(best encode <<<"$node_mem")
  node_mem_dec=$(best decode <<<"$node_mem")
  printf '  %-44s %6sx\n' "encode: ours / yencode encodeTo" "$(ratio "$our_mem_enc" "$node_mem_enc")"
  printf '  %-44s %6sx\n' "decode: ours / yencode decodeTo" "$(ratio "$our_mem_dec" "$node_mem_dec")"
fi
