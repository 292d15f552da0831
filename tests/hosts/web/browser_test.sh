#!/usr/bin/env bash
# The editor's web page in headless Chromium (SCRIPT: browser_test.js or
# screens_test.js), against the pictures and clips flimmerk-replay makes from
# the same input.
#
#   browser_test.sh SITE flimmerk-replay WORKDIR NPMDIR scaled_picture SCRIPT flimmerk-clip
#
# SITE is the built page (scripts/web.sh --no-serve), WORKDIR holds flim.GFX,
# NPMDIR is where playwright-core is installed, scaled_picture scales a page
# as the window does. Exit status 77 (skipped) when the page or the browser
# is missing.
set -euo pipefail
site=$1 replay=$2 workdir=$3 npmdir=$4 scaler=$5 script=$6 converter=$7
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/hosts/web/page_support.sh
source "$here/page_support.sh"

start_browser_test "$site" "$npmdir"

mkdir "$tmp/expected"
cp "$workdir/flim.GFX" "$tmp/expected/"
cat > "$tmp/expected/web.replay" << 'SCRIPT'
wait 500
shot title.ppm
move 201 151
key Shift
wait 300
shot editor.ppm
click left 69 26
click right 77 26
click right 600 30
wait 100
shot painted.ppm
key S
wait 50
type WEB
key Enter
wait 100
shot saved.ppm
click left 30 114
click left 69 26
click right 600 30
key S
wait 50
type OTHER
key Enter
wait 100
SCRIPT
(cd "$tmp/expected" && "$replay" web.replay > /dev/null) || {
  echo "FAILED: flimmerk-replay could not make the expected pictures" >&2
  exit 1
}

serve_site "$site" "$tmp/server.log" || exit 1

NODE_PATH="$npmdir/node_modules" node "$here/$script" "http://127.0.0.1:$port/" "$tmp/expected" "$scaler" "$converter"
