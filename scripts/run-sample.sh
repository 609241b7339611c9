#!/usr/bin/env bash
# Sets up the machine, builds the release player and runs the sample app headless for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/tools/shellplay/shellplay build/release/sample/app --seconds "${SECONDS_TO_RUN:-3}" "$@"
