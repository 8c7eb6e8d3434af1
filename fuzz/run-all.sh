#!/usr/bin/env bash
# Runs every libFuzzer target of BUILD_DIR for SECONDS each. New interesting inputs go to the
# target's corpus folder fuzz/<area>/corpus/<target>/; the test fixtures seed every target.
# Usage: fuzz/run-all.sh BUILD_DIR SECONDS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run-all.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run-all.sh BUILD_DIR SECONDS}
[[ $build = /* ]] || build=$root/$build
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
failed=0
found=0
# Whole malloc stacks, so that the suppressions can name the library frames.
export ASAN_OPTIONS=fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan-suppressions.txt
while IFS= read -r bin; do
  found=$((found + 1))
  area=$(basename "$(dirname "$bin")")
  name=$(basename "$bin")
  corpus=$root/fuzz/$area/corpus/${name%_fuzz}
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/tests/data/$area" ] && seeds+=("$root/tests/data/$area")
  echo "== $name: $seconds s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -artifact_prefix="$artifacts/$name-" "$corpus" "${seeds[@]}" 2>"$build/$name.log"; then
    echo "!! $name failed; see $build/$name.log and $artifacts" >&2
    tail -n 30 "$build/$name.log" >&2
    failed=1
  else
    tail -n 1 "$build/$name.log"
  fi
done < <(find "$build/fuzz" -type f -name '*_fuzz' -perm -u+x | sort)
[ "$found" -gt 0 ] || { echo "run-all.sh: no fuzz targets under $build/fuzz" >&2; exit 2; }
exit $failed
