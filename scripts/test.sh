#!/usr/bin/env bash
# Sets up the machine, checks the formatting, builds the test preset (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/format.sh --check
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)"
