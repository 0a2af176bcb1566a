#!/usr/bin/env bash
# usage: scripts_read_only.sh
# In a checkout that the user may not write, the scripts that build or configure say so, and what to do, before cmake
# says only that it cannot make a folder of its own. A read-only mount stands for any such checkout, since not even root
# may write it.
set -euo pipefail
checkout=$(mktemp -d)
trap 'rm -rf "$checkout"' EXIT
for file in scripts CMakeLists.txt CMakePresets.json; do
  cp -r "$(dirname "$0")/../../$file" "$checkout"
done

failures=0
# lint configures only; the copy holds no source for its clang-format to read, which would then read its input.
for script in demo test lint; do
  status=0
  output=$(bwrap --dev-bind / / --ro-bind "$checkout" "$checkout" --chdir / "$checkout/scripts/$script" 2>&1 \
    </dev/null) || status=$?
  if [[ $status != 1 || $output != *"may not write $checkout,"*"cp -r $checkout "* ]]; then
    echo "scripts/$script in a read-only checkout: status $status, \"$output\"; expected status 1, the folder that" \
      "cannot be written, and how to copy the checkout." >&2
    failures=$((failures + 1))
  fi
done
[[ ! -e $checkout/build ]] || {
  echo "The scripts made $checkout/build." >&2
  failures=$((failures + 1))
}
((failures == 0))
