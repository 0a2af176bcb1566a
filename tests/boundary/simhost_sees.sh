#!/usr/bin/env bash
# usage: simhost_sees.sh BUILD
# A program that the simulated host cannot see is refused by name, with the way to let it in.
set -euo pipefail
simhost=("$(dirname "$0")/../../scripts/simhost" --build "$1")
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
cp /bin/true "$outside/agent"

failures=0
# expect STATUS TEXT SIMHOST-ARGUMENT...
expect() {
  local status=0 output
  output=$("${simhost[@]}" "${@:3}" 2>&1) || status=$?
  if [[ $status != "$1" || $output != *"$2"* ]]; then
    echo "simhost ${*:3}: status $status, \"$output\"; expected status $1 and \"$2\"" >&2
    failures=$((failures + 1))
  fi
}

expect 125 "Give the folder that holds it with --share DIR" "$outside/agent"
expect 0 "" --share "$outside" "$outside/agent"
expect 0 "" --share "$outside" sh -c "cd / && $outside/agent"
expect 125 "there is no program $outside/missing" "$outside/missing"
# Its options are explained where one asks for them, however one asks, and asking is no mistake.
expect 0 "--share DIR  let the command write to this folder" --help
expect 0 "--share DIR  let the command write to this folder" -h
expect 0 "--share DIR  let the command write to this folder" help
expect 0 "--share DIR  let the command write to this folder" --build "$1" -h
expect 125 "scripts/simhost --help" -x true
((failures == 0))
