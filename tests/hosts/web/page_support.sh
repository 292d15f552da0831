# shellcheck shell=bash
# What the browser tests, the engines test and the web benchmark share,
# sourced by them: the tools they need, the built page checked against its
# sources, npm packages installed from a lock file (playwright-core drives
# the distribution's Chromium and downloads no browser), a scratch folder
# that goes at the end with the server, and the page on a static server.

# require_tools TOOL...: exit status 77 (skipped) when one is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null; then
      echo "skipped: $tool is not installed" >&2
      exit 77
    fi
  done
}

# require_page SITE: skipped when SITE holds no built page; a failure when
# the page is older than a file it is made of, which would test an old editor.
require_page() {
  local site=$1 top newer
  if [ ! -f "$site/flimmerk.wasm" ]; then
    echo "skipped: no page in $site (scripts/web.sh --no-serve builds it)" >&2
    exit 77
  fi
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
  newer=$(find "$top" \( -path "$top/build*" -o -path "$top/tests" -o -path "$top/bench" -o -path "$top/fuzz" \
                         -o -path "$top/work" -o -path "$top/.git" -o -name node_modules \) -prune -o \
               -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.js' -o -name '*.html' -o -name '*.css' \
                         -o -name CMakeLists.txt -o -name '*.cmake' -o -path "$top/assets/*" \) \
               -newer "$site/flimmerk.wasm" -print | head -n 3)
  if [ -n "$newer" ]; then
    echo "FAILED: the page in $site is older than what it is built from; scripts/web.sh --no-serve builds it anew." >&2
    echo "Changed since: ${newer//$'\n'/, }" >&2
    exit 1
  fi
}

# install_locked FROM NPMDIR: installs FROM's package.json and lock file into
# NPMDIR unless the same lock file was installed there already.
install_locked() {
  local from=$1 npmdir=$2
  mkdir -p "$npmdir"
  if ! cmp -s "$from/package-lock.json" "$npmdir/package-lock.json" || [ ! -d "$npmdir/node_modules" ]; then
    cp "$from/package.json" "$from/package-lock.json" "$npmdir/"
    (cd "$npmdir" && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
  fi
}

# install_playwright NPMDIR: playwright-core from this folder's lock file.
install_playwright() {
  install_locked "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)" "$1"
}

# make_scratch: sets tmp to a new folder; at the exit the server started by
# serve_site (if any) is ended and the folder removed.
make_scratch() {
  tmp=$(mktemp -d)
  server=
  trap 'if [ -n "$server" ]; then kill "$server" 2> /dev/null; fi; rm -rf "$tmp"' EXIT
}

# start_browser_test SITE NPMDIR: what every browser test script does first:
# skipped without the tools or the page, playwright-core installed into
# NPMDIR, and a scratch folder in tmp.
start_browser_test() {
  require_tools chromium node npm python3
  require_page "$1"
  install_playwright "$2"
  make_scratch
}

# serve_site SITE LOG: serves SITE on 127.0.0.1 on a free port, which the
# server names in LOG; sets server (its process) and port. Fails, saying so,
# when the server did not start.
serve_site() {
  local site=$1 log=$2
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" > "$log" 2>&1 &
  # shellcheck disable=SC2034 # for the script that sourced this, which ends it
  server=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$log" | head -n1)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "FAILED: the static server did not start: $(cat "$log")" >&2
  return 1
}
