#!/usr/bin/env bash
# A new version of the site replacing the one the browser keeps
# (update_test.js), on a copy of the site that the test changes.
#
#   update_test.sh SITE NPMDIR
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

cp -r "$site" "$tmp/site"
serve_site "$tmp/site" "$tmp/server.log" || exit 1
NODE_PATH="$npmdir/node_modules" node "$here/update_test.js" "http://127.0.0.1:$port/" "$tmp/site"
