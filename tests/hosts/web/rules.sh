#!/usr/bin/env bash
# The page's rules under Node.js, without a browser (rules/*.test.mjs with
# node --test): the page's modules of SITE (hosts/web/site) with the
# constants page_constants writes, in a scratch folder of their own, which
# the tests find in FLIM_PAGE. Exit status 77 (skipped) without node.
#
#   rules.sh page_constants SITE SOURCE TEST...
set -euo pipefail
constants=$1 site=$2 source=$3
shift 3
if ! command -v node > /dev/null; then
  echo "skipped: node is not installed" >&2
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$site"/*.js "$tmp"/
rm -f "$tmp/sw.js"
"$constants" "$tmp/constants.js"
echo '{ "type": "module" }' > "$tmp/package.json"
FLIM_PAGE=$tmp FLIM_SOURCE=$source node --test "$@"
