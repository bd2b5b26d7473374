#!/usr/bin/env bash
# Runs a test program in a network namespace of its own, its loopback up, so that the servers it
# starts on port 7000 meet no other; skipped (77) where no such namespace can be made.
set -euo pipefail
if ! command -v ip >/dev/null 2>&1 || ! unshare -n true 2>/dev/null; then
    echo "No network namespace of its own can be made here (it takes root and ip): not run."
    exit 77
fi
exec unshare -n -- sh -c 'ip link set lo up && exec "$@"' own-network "$@"
