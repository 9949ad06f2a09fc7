#!/bin/sh
# Prints the four performance figures with their targets: start-up, peak
# memory, decoding and browsing; and start-up with and without a session
# bus. See bench/README.md.
#   bench/run-all.sh BUILD_DIR [--runs 20] [--offscreen] [--repetitions 30]
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [--runs N] [--offscreen] [--repetitions N]" >&2
    exit 2
fi
exec python3 "$(dirname "$0")/run_all.py" "$@"
