#!/usr/bin/env bash
# usage: simhost_devices.sh BUILD
# The device nodes in the simulated host's /dev are the machine's own: nothing inside changes their mode or owner. Each
# is given the mode and owner it has, so that a node that can be reached is named and yet stays as it was.
set -euo pipefail
reached=$("$(dirname "$0")/../../scripts/simhost" --build "$1" sh -c '
  for node in /dev/*; do
    { [ -c "$node" ] && [ ! -L "$node" ]; } || continue
    ! chmod "$(stat -c %a "$node")" "$node" 2>/dev/null || echo "chmod reaches $node"
    ! chown "$(stat -c %u:%g "$node")" "$node" 2>/dev/null || echo "chown reaches $node"
  done')
[[ -z $reached ]] || {
  echo "$reached" >&2
  exit 1
}
