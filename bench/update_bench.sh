#!/bin/bash
# Whole-process timings of the update subsystem against plain tools on the same data, one after the
# other in this script, printing each ratio (goals in parentheses):
#   install   a sub-app of 200 MiB of packages from nginx on loopback, at 60 frames per second,
#             against curl -o + md5sum + bsdtar -xf of the same packages (<= 1.0x), and the
#             process's peak memory growth while it runs (<= 16 MiB);
#   update    2,000 changed files of 16 KiB at 60 frames per second against the bound of one start
#             per frame, 2000/60 s (<= 1.05x);
#   initgame  InitGame against bsdtar -xf of the same three packages (<= 1.2x);
#   md5file   Util.md5file against md5sum of a 200 MiB file (<= 1.05x).
# Install, InitGame and md5file run REPS times (default 3), each time the baseline right before the
# process it is compared with, on fresh folders; the line shows the median ratio and every ratio.
# usage: bench/update_bench.sh [BUILD_DIR] [REPS]   (a bench preset build with shellpack and shellupdate)
set -euo pipefail
BUILD=${1:-build/bench}
REPS=${2:-3}
PACK=$BUILD/tools/shellpack/shellpack
DRIVER=$BUILD/tools/shellupdate/shellupdate
for tool in "$PACK" "$DRIVER"; do [ -x "$tool" ] || { echo "missing $tool (build the bench preset)"; exit 2; }; done
for tool in nginx curl md5sum bsdtar; do command -v $tool >/dev/null || [ -x /usr/sbin/$tool ] || { echo "missing $tool"; exit 2; }; done

WORK=$(mktemp -d /tmp/update-bench.XXXXXX)
NGINX_PID=
cleanup() { [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
now() { date +%s.%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
quiet() { "$@" >/dev/null 2>&1; }
field() { sed -n "s/.*$1=\([0-9.-]*\).*/\1/p" <<<"$2"; }
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# ---- data: a 200 MiB sub-app (bundles and raw files) and 2,000 small files ----
mkdir -p "$WORK/src/bundles/game1" "$WORK/src/raw/game1raw" "$WORK/small/game2"
for i in $(seq 1 40); do head -c $((4 * 1024 * 1024)) /dev/urandom >"$WORK/src/bundles/game1/b$i.shell3d"; done
for i in $(seq 1 10); do head -c $((4 * 1024 * 1024)) /dev/urandom >"$WORK/src/raw/game1raw/r$i.bin"; done
for i in $(seq 1 2000); do head -c 16384 /dev/urandom >"$WORK/small/game2/f$i.bin"; done
quiet "$PACK" app game1 "$WORK/out1" --bundles "$WORK/src/bundles" --raw "$WORK/src/raw"
quiet "$PACK" cdn game1 "$WORK/out1" "$WORK/cdn" --version 1 --platform ios --channel test
quiet "$PACK" app game2 "$WORK/out2" --bundles "$WORK/small"
quiet "$PACK" cdn game2 "$WORK/out2" "$WORK/cdn" --version 1 --platform ios --channel test

# ---- nginx on a loopback port ----
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
mkdir -p "$WORK/nginx/tmp"
cat >"$WORK/nginx/nginx.conf" <<CONF
worker_processes 1; daemon off; master_process off; pid $WORK/nginx/nginx.pid; error_log $WORK/nginx/error.log warn;
events { worker_connections 512; }
http { access_log off; sendfile on; gzip off; default_type application/octet-stream;
  client_body_temp_path $WORK/nginx/tmp/b; proxy_temp_path $WORK/nginx/tmp/p; fastcgi_temp_path $WORK/nginx/tmp/f;
  uwsgi_temp_path $WORK/nginx/tmp/u; scgi_temp_path $WORK/nginx/tmp/s;
  server { listen 127.0.0.1:$PORT; root $WORK/cdn; location / { } } }
CONF
/usr/sbin/nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" &
NGINX_PID=$!
for _ in $(seq 1 100); do curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break; sleep 0.05; done
BASE="http://127.0.0.1:$PORT/"
ROOT="ios/test/1"

# ---- install: 200 MiB ----
RATIOS=; SHELL_ALL=; BASE_ALL=; GROWTH_MAX=0
for rep in $(seq 1 "$REPS"); do
  rm -rf "$WORK/base" "$WORK/data1"
  T0=$(now)
  for p in game1.zip game1raw.zip; do curl -s -o "$WORK/base/$p" --create-dirs "$BASE$ROOT/$p"; done
  md5sum "$WORK/base/game1.zip" "$WORK/base/game1raw.zip" >/dev/null
  mkdir -p "$WORK/base/data"
  for p in game1.zip game1raw.zip; do bsdtar -xf "$WORK/base/$p" -C "$WORK/base/data"; done
  T1=$(now)
  RESULT=$("$DRIVER" install "$WORK/data1" "$BASE" game1 1 60)
  SHELL_S=$(field seconds "$RESULT"); GROWTH=$(field rss_growth_kib "$RESULT")
  BASE_S=$(awk -v a="$T0" -v b="$T1" 'BEGIN { print b - a }')
  RATIOS="$RATIOS $(awk -v a="$SHELL_S" -v b="$BASE_S" 'BEGIN { printf "%.2f", a / b }')"
  SHELL_ALL="$SHELL_ALL ${SHELL_S}s"; BASE_ALL="$BASE_ALL ${BASE_S}s"
  [ "$GROWTH" -gt "$GROWTH_MAX" ] && GROWTH_MAX=$GROWTH
done
echo "install 200 MiB:  ratio $(median <<<"$RATIOS")x median of$RATIOS (goal <= 1.0x)  shell$SHELL_ALL  curl+md5sum+bsdtar$BASE_ALL  peak memory growth $((GROWTH_MAX / 1024)) MiB at most (goal <= 16)"

# ---- update: 2,000 changed files ----
mkdir -p "$WORK/data2/game2"
: >"$WORK/data2/game2.txt"
for i in $(seq 1 2000); do echo old >"$WORK/data2/game2/f$i.bin"; echo "game2/f$i.bin|00000000000000000000000000000000" >>"$WORK/data2/game2.txt"; done
# game2 as the main app's file-by-file path: the sub-app switch (more than 30 files) would reinstall.
cp "$WORK/cdn/$ROOT/game2.txt" "$WORK/cdn/$ROOT/mainapp.txt"
cp "$WORK/cdn/$ROOT/game2.zip.txt" "$WORK/cdn/$ROOT/mainapp.zip.txt"
cp "$WORK/data2/game2.txt" "$WORK/data2/mainapp.txt"
RESULT=$("$DRIVER" update "$WORK/data2" "$BASE" mainapp 1 60)
UPDATE_S=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$RESULT")
echo "update 2,000 files: shell ${UPDATE_S}s  bound 33.333s  ratio $(ratio "$UPDATE_S" 33.3333) (goal <= 1.05x)  [$RESULT]"

# ---- InitGame against bsdtar ----
mkdir -p "$WORK/pkg/StreamingAssets"
cp "$WORK/out1/game1.zip" "$WORK/pkg/StreamingAssets/mainapp.zip"
cp "$WORK/out1/game1raw.zip" "$WORK/pkg/StreamingAssets/mainappraw.zip"
cp "$WORK/out2/game2.zip" "$WORK/pkg/StreamingAssets/lua.zip"
cp "$WORK/out1/game1.txt" "$WORK/pkg/StreamingAssets/mainapp.txt"
RATIOS=; SHELL_ALL=; BASE_ALL=
for rep in $(seq 1 "$REPS"); do
  rm -rf "$WORK/base/init" "$WORK/data3"; mkdir -p "$WORK/base/init"
  T0=$(now)
  for p in lua.zip mainapp.zip mainappraw.zip; do bsdtar -xf "$WORK/pkg/StreamingAssets/$p" -C "$WORK/base/init"; done
  T1=$(now)
  RESULT=$("$DRIVER" initgame "$WORK/pkg" "$WORK/data3" 60)
  INIT_S=$(field seconds "$RESULT")
  BASE_S=$(awk -v a="$T0" -v b="$T1" 'BEGIN { print b - a }')
  RATIOS="$RATIOS $(awk -v a="$INIT_S" -v b="$BASE_S" 'BEGIN { printf "%.2f", a / b }')"
  SHELL_ALL="$SHELL_ALL ${INIT_S}s"; BASE_ALL="$BASE_ALL ${BASE_S}s"
done
echo "InitGame:         ratio $(median <<<"$RATIOS")x median of$RATIOS (goal <= 1.2x)  shell$SHELL_ALL  bsdtar$BASE_ALL"

# ---- Util.md5file against md5sum ----
head -c $((200 * 1024 * 1024)) /dev/urandom >"$WORK/big.bin"
cat "$WORK/big.bin" >/dev/null
RATIOS=
for rep in $(seq 1 "$REPS"); do
  T0=$(now); md5sum "$WORK/big.bin" >/dev/null; T1=$(now)
  RESULT=$("$DRIVER" md5file "$WORK/big.bin")
  MD5_S=$(field seconds "$RESULT")
  BASE_S=$(awk -v a="$T0" -v b="$T1" 'BEGIN { print b - a }')
  RATIOS="$RATIOS $(awk -v a="$MD5_S" -v b="$BASE_S" 'BEGIN { printf "%.2f", a / b }')"
done
echo "md5file 200 MiB:  ratio $(median <<<"$RATIOS")x median of$RATIOS (goal <= 1.05x)"
