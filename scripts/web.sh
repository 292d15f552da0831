#!/usr/bin/env bash
# Builds the editor's web page into build-web/site/ (the web preset's target
# "site": index.html, its modules, flimmerk.js, flimmerk.wasm, the logo
# flim.GFX, the encoders in vendor/, the manifest with its icons and the
# service worker sw.js: static files, no server code) and serves it on
# 127.0.0.1 with a static file server, printing the address. --no-serve only
# builds. PORT chooses the port (default 8000).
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

cmake --preset web > /dev/null
cmake --build --preset web
site=build-web/site
echo "The page is in $site/"
[ "$serve" = 1 ] || exit 0
port=${PORT:-8000}
echo "Serving it at http://127.0.0.1:$port/ (Ctrl-C ends)"
cd "$site"
exec python3 -m http.server "$port" --bind 127.0.0.1
