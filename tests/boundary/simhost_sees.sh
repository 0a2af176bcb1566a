#!/usr/bin/env bash
# usage: simhost_sees.sh BUILD
# A program that the simulated host cannot see is refused by name, with the way to let it in; so is a command that its
# path does not hold, an option that simhost lacks or that lacks its folder, and another user on a host that has none.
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
expect 125 "there is no option --bogus." --bogus true
for option in --build --share --root; do
  expect 125 "$option takes a folder, and none follows it." "$option"
done
expect 125 "there is no command to run." --
expect 0 "" -- true
expect 127 "the simulated host finds no command nosuchprog on its path" nosuchprog
# A folder without libraries may be a build or an installation.
expect 125 "--build takes a build folder that scripts/build has filled, such as build/release, or the prefix of an \
installation." --build "$outside" true

# Only a host that root starts has its other user; elsewhere setpriv is told why it cannot become that user.
if "${simhost[@]}" awk '$1 <= 1000 && 1000 < $1 + $3 { mapped = 1 } END { exit !mapped }' /proc/self/uid_map; then
  expect 0 "" setpriv --reuid=1000 --regid=1000 --clear-groups true
else
  expect 125 "the simulated host has no user but its root, so setpriv cannot take the id 1000 there." \
    setpriv --reuid=1000 --regid=1000 --clear-groups true
fi
expect 0 "" setpriv --ruid=root --euid 0 true
((failures == 0))
