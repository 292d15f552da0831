# shellcheck shell=bash
# Sourced by the scripts that run FLIMMERK in a real window: a scratch
# folder in $tmp, the cleanup of it, of the X server and of $program on
# exit, and what window_support.sh offers (the private X server, the
# window's picture, the mouse over a pixel).
tmp=$(mktemp -d)
xvfb='' program=''
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2> /dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2> /dev/null || true; fi
  wait 2> /dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=tests/hosts/sdl/window_support.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_support.sh"
