#!/usr/bin/env bash
# Builds the editor's web page into build-web/site/ (index.html, storage.js, app.js,
# flimmerk.js, flimmerk.wasm and the logo flim.GFX: static files, no server
# code) and serves it on 127.0.0.1 with a static file server, printing the
# address. --no-serve only builds. PORT chooses the port (default 8000).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
serve=1
for arg in "$@"; do
  case "$arg" in
    --no-serve) serve=0 ;;
    *) echo "usage: scripts/web.sh [--no-serve]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh web

# emcc's optimizer needs Debian's acorn, which it does not find by itself.
export NODE_PATH=/usr/share/nodejs
# The logo is drawn by a program of the native build.
cmake -S . -B build-web/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLIM_WINDOW=OFF -DFLIM_TESTS=OFF \
  -DFLIM_BENCH=OFF >/dev/null
cmake --build build-web/native --target logo
emcmake cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DFLIM_WINDOW=OFF -DFLIM_TESTS=OFF \
  -DFLIM_BENCH=OFF -DFLIM_WERROR=ON >/dev/null
cmake --build build-web/wasm --target flimmerk-web

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp hosts/web/site/index.html hosts/web/site/storage.js hosts/web/site/app.js hosts/web/site/screens.js \
   build-web/wasm/editor/flimmerk.js \
   build-web/wasm/editor/flimmerk.wasm build-web/native/work/flim.GFX "$site"/
echo "The page is in $site/"
[ "$serve" = 1 ] || exit 0
port=${PORT:-8000}
echo "Serving it at http://127.0.0.1:$port/ (Ctrl-C ends)"
cd "$site"
exec python3 -m http.server "$port" --bind 127.0.0.1
