#!/usr/bin/env bash
# The sample app's scripted run: sets the machine up and builds the player, the dev resource server
# and the sample (app package and CDN tree), serves the CDN tree on a loopback port, runs the sample
# on the simulated Android device headless and strict, then prints a summary and stops the server.
# The run: launch and update, home screen, the painting game, home, the drag game, home, the sub-app
# game1 installed; touch scripts (sample/touches) press the home screen's play button and play the
# two games, each from the moment its scene is loaded.
# Output (OUT, default build/<preset>/sample-run): screens/ (one screenshot a second), analytics.jsonl
# (the simulator's call and event log of this run), player.log; data/ and cache/ stay between runs,
# so a second run starts from the installed state. Extra arguments go to shellplay (`--window` shows
# the run in a window, where the mouse paints too).
# Environment: PRESET (default release), BUILD_DIR (default build/$PRESET), OUT, SECONDS_TO_RUN (50).
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET=${PRESET:-release}
BUILD=${BUILD_DIR:-build/$PRESET}
OUT=${OUT:-$BUILD/sample-run}
RUN_SECONDS=${SECONDS_TO_RUN:-50}

./scripts/setup.sh
cmake --preset "$PRESET" -B "$BUILD" >/dev/null
cmake --build "$BUILD" --target shellplay shellcdn sample_app sample_lua sample_builtin sample_cdn

mkdir -p "$OUT/data" "$OUT/cache"
OUT=$(cd "$OUT" && pwd) # the player's folders as absolute paths
rm -rf "$OUT/screens"
mkdir -p "$OUT/screens"
CALLS="$OUT/cache/android-sim-calls.jsonl"
rm -f "$CALLS"

# The server names its port on its first line.
# Its rules hold the sub-app's packages to a phone-like trickle, so the home screen shows the progress.
"$BUILD/tools/shellcdn/shellcdn" "$BUILD/sample/cdn" --port 0 --rules sample/cdn-rules.json \
  >"$OUT/cdn.log" 2>&1 &
CDN_PID=$!
trap 'kill "$CDN_PID" 2>/dev/null || true; wait "$CDN_PID" 2>/dev/null || true' EXIT
URL=""
for _ in $(seq 1 100); do
  URL=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$OUT/cdn.log" | head -n 1 || true)
  [ -n "$URL" ] && break
  kill -0 "$CDN_PID" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$URL" ]; then
  echo "run-sample: the resource server did not start:" >&2
  cat "$OUT/cdn.log" >&2
  exit 1
fi

status=0
"$BUILD/tools/shellplay/shellplay" "$BUILD/sample/app" --device android-sim \
  --profile sample/devices/android-sim.json --cdn "$URL" --data "$OUT/data" --cache "$OUT/cache" \
  --touches Home=sample/touches/home.json --touches Paint=sample/touches/paint.json \
  --touches Drag=sample/touches/drag.json \
  --seconds "$RUN_SECONDS" --strict --screenshot-every 1 --out "$OUT/screens" "$@" \
  >"$OUT/player.log" 2>&1 || status=$?
[ -f "$CALLS" ] && cp "$CALLS" "$OUT/analytics.jsonl"

events() { grep -o "{\"event\":\"$1\"[^}]*}*" "$OUT/analytics.jsonl" 2>/dev/null || true; }
count() { grep -c -E "$1" "$OUT/player.log" || true; }
echo "== launch timeline"
grep -E '^(CopyFile:|======Enter Game|\[Warning\] Copy Sub Finish|\^\^\^|Network is OK|CheckURL:.*/mainapp|MainAppLauch)' \
  "$OUT/player.log" || true
grep -m 1 '^Main: the script host' "$OUT/player.log" || true
echo "== update"
for name in unzip_finish update_start update_completed update_fail download_start download_completed download_fail; do
  events "$name"
done
fetched=$(count 'DownloadSingleFiles>> success')
echo "files fetched from the server: $fetched"
echo "== resource_loading_finish"
events resource_loading_finish
echo "== the run"
grep -E "^(Main: (the script host|scene|opening|game1)|shellplay: touch script|(PaintGame|DragGame): (coverage|done))" \
  "$OUT/player.log" || true
extracted=$(count '^CopyFile:')
downloaded=$(events download_start | wc -l)
if ! grep -q "^Main: scene 'Home' loaded" "$OUT/player.log"; then
  echo "the run did not reach the home screen"
elif [ "$extracted" -eq 0 ] && [ "$fetched" -eq 0 ] && [ "$downloaded" -eq 0 ]; then
  echo "started from the installed state: no built-in package extracted, no file fetched, no sub-app downloaded"
else
  echo "installed now: $extracted built-in packages extracted, $fetched files fetched, $downloaded sub-apps downloaded"
fi
echo "== written"
echo "$OUT/screens: $(find "$OUT/screens" -name '*.png' | wc -l) screenshots"
echo "$OUT/analytics.jsonl, $OUT/player.log; data in $OUT/data"
if [ "$status" -ne 0 ]; then
  echo "run-sample: the player failed (exit $status):" >&2
  tail -n 20 "$OUT/player.log" >&2
  exit "$status"
fi
# The run did what it is for only if it got to its end.
for step in "PaintGame: done" "DragGame: done" "Main: game1 is installed"; do
  if ! grep -q "^$step" "$OUT/player.log"; then
    echo "run-sample: the scripted run did not reach \"$step\" within $RUN_SECONDS s (SECONDS_TO_RUN)" >&2
    exit 1
  fi
done
