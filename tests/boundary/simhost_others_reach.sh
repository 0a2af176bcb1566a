#!/usr/bin/env bash
# usage: simhost_others_reach.sh BUILD
# The simulated host's other user reaches the libraries and a shared folder wherever they lie on the machine: the
# folders that the host makes on the way to them let everybody through, though not list them. An agent that this user
# starts is then told that it is not privileged, and is not stopped by the loader.
set -euo pipefail
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
shared=$outside/on/the/way
mkdir -p "$shared"
echo shared >"$shared/file"
chmod -R go+rX "$shared"

status=0
output=$("$(dirname "$0")/../../scripts/simhost" --build "$1" --share "$shared" sh -c '
  awk "\$1 <= 1000 && 1000 < \$1 + \$3 { mapped = 1 } END { exit !mapped }" /proc/self/uid_map || exit 77
  exec setpriv --reuid=1000 --regid=1000 --clear-groups sh -c "
    ! ls \"\$1\" \"\$1/on/the\" 2>/dev/null || echo \"the folders on the way can be listed\"
    cat \"\$1/on/the/way/file\" && \"\$2/bin/inventory\"" sh "$1" "$2"' sh "$outside" "$1" 2>&1) || status=$?
# The host has another user only where root started it.
((status != 77)) || exit 77
if [[ $status != 1 || $output != "shared"*"starting the library failed with status 65."* ]]; then
  echo "As the simulated host's other user: status $status, \"$output\"; expected status 1, the shared file, and" \
    "status 65 from the library." >&2
  exit 1
fi
