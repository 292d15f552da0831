#!/usr/bin/env bash
# Builds the editor's web page into build-web/site/ (index.html, its
# scripts, flimmerk.js, flimmerk.wasm, the logo flim.GFX, the encoders in
# vendor/, the manifest with its icons and the service worker sw.js: static
# files, no server code) and serves it on 127.0.0.1 with a static file
# server, printing the address. --no-serve only builds. PORT chooses the
# port (default 8000).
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
cp hosts/web/site/index.html build-web/wasm/editor/flimmerk.js build-web/wasm/editor/flimmerk.wasm \
   build-web/native/work/flim.GFX "$site"/
# The page's modules (sw.js is made below).
find hosts/web/site -maxdepth 1 -name '*.js' ! -name sw.js -exec cp {} "$site"/ \;
# The encoders of the page's pictures, from npm by the lock file, as they
# are (each with its licence): the site stays static files.
npmdir=build-web/page-npm
mkdir -p "$npmdir"
if ! cmp -s hosts/web/vendor/package-lock.json "$npmdir/package-lock.json" || [ ! -d "$npmdir/node_modules" ]; then
  cp hosts/web/vendor/package.json hosts/web/vendor/package-lock.json "$npmdir"/
  (cd "$npmdir" && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
fi
mkdir -p "$site/vendor"
modules=$npmdir/node_modules
cp "$modules/fflate/umd/index.js" "$site/vendor/fflate.js"
cp "$modules/fflate/LICENSE" "$site/vendor/fflate.LICENSE"
cp "$modules/upng-js/UPNG.js" "$site/vendor/UPNG.js"
cp "$modules/upng-js/LICENSE" "$site/vendor/UPNG.LICENSE"
cp "$modules/omggif/omggif.js" "$site/vendor/omggif.js"

# Installable: the manifest, and icons drawn from the logo's pixel art.
cp hosts/web/site/manifest.webmanifest "$site"/
for size in 192 512; do
  NODE_PATH="$modules" node hosts/web/make_icon.js assets/logo.txt "$size" "$site/icon-$size.png"
done
# Offline: the service worker keeps every file of the site, under a version
# made from their contents, so that a new site is a new worker.
files=$(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$site" && echo "$files" | xargs sha256sum | sha256sum | cut -c1-16)
list=$(echo "$files" | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[\"./\",$list]|" hosts/web/site/sw.js > "$site/sw.js"
echo "The page is in $site/"
[ "$serve" = 1 ] || exit 0
port=${PORT:-8000}
echo "Serving it at http://127.0.0.1:$port/ (Ctrl-C ends)"
cd "$site"
exec python3 -m http.server "$port" --bind 127.0.0.1
