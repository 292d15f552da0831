# shellcheck shell=bash
# Sourced by the scripts that run FLIMMERK in a real window: a private X
# server on a free display (Xvfb -displayfd picks it and says which), a
# scratch folder in $tmp, and the cleanup of both and of $program on exit.
tmp=$(mktemp -d)
xvfb='' program=''
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2> /dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2> /dev/null || true; fi
  wait 2> /dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Starts the server and exports its DISPLAY; returns 1 when it does not start.
start_private_x() {
  Xvfb -displayfd 3 -screen 0 "1600x1200x${FLIM_X_DEPTH:-24}" -nolisten tcp 3> "$tmp/display" 2> "$tmp/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
  done
  [ -s "$tmp/display" ] || { echo "Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; return 1; }
  DISPLAY=:$(head -n1 "$tmp/display")
  export DISPLAY
}
