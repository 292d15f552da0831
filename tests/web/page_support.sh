# shellcheck shell=bash
# What the browser test and the web benchmark both need, sourced by them:
# playwright-core installed from the lock file (it drives the distribution's
# Chromium and downloads no browser), and the built page on a static server.

# install_playwright NPMDIR: installs into NPMDIR unless the same lock file
# was installed there already.
install_playwright() {
  local npmdir=$1 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  mkdir -p "$npmdir"
  if ! cmp -s "$here/package-lock.json" "$npmdir/package-lock.json" || [ ! -d "$npmdir/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$npmdir/"
    (cd "$npmdir" && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
  fi
}

# serve_site SITE LOG: serves SITE on 127.0.0.1 on a free port, which the
# server names in LOG; sets server (its process) and port. Fails when the
# server did not start.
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
  return 1
}
