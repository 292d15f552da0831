#!/usr/bin/env bash
# The page's work folder in headless Chromium (storage_test.js): two tabs,
# bring-in, names, delete, keys after page controls, the messages of a page
# that cannot start.
#
#   storage_test.sh SITE NPMDIR
#
# SITE is the built page (scripts/web.sh --no-serve), NPMDIR is where
# playwright-core is installed. Exit status 77 (skipped) when the page or
# the browser is missing.
set -euo pipefail
site=$1 npmdir=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/hosts/web/page_support.sh
source "$here/page_support.sh"

start_browser_test "$site" "$npmdir"

# The page as built, and two sites that lack a good logo.
mkdir "$tmp/sites"
cp -r "$site" "$tmp/sites/page"
cp -r "$site" "$tmp/sites/nologo"
rm "$tmp/sites/nologo/flim.GFX"
cp -r "$site" "$tmp/sites/badlogo"
head -c 3 "$site/flim.GFX" > "$tmp/sites/badlogo/flim.GFX"
serve_site "$tmp/sites" "$tmp/server.log" || exit 1
mkdir "$tmp/files"
NODE_PATH="$npmdir/node_modules" node "$here/storage_test.js" "http://127.0.0.1:$port/" "file://$tmp/sites/page/index.html" \
  "$tmp/files"
