#!/usr/bin/env bash
# Runs every whole-process peer comparison below bench/ and prints their ratios.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
status=0
for script in "$here"/*/peers.sh; do
  [ -x "$script" ] || continue
  echo "== ${script#"$here"/}"
  "$script" "$@" || status=1
done
exit $status
