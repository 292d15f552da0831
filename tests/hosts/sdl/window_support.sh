# shellcheck shell=bash disable=SC2154 # $tmp, $window and $compare are the caller's
# What the scripts that drive FLIMMERK in a real window share, sourced by
# them (private_x.sh, tests/hosts/web/page_and_window.sh): a private X server
# on a free display, the window's area as the screen shows it, and the mouse
# over a pixel of the editor's page. They use $tmp (a scratch folder),
# $window (the editor's window) and $compare (window_compare).

# Starts the server (-displayfd picks a free display and says which), sets
# $xvfb and exports its DISPLAY; returns 1 when it does not start.
start_private_x() {
  Xvfb -displayfd 3 -screen 0 "1600x1200x${FLIM_X_DEPTH:-24}" -nolisten tcp 3> "$tmp/display" 2> "$tmp/xvfb.log" &
  # shellcheck disable=SC2034 # for the caller's cleanup
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
  done
  [ -s "$tmp/display" ] || { echo "Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; return 1; }
  DISPLAY=:$(head -n1 "$tmp/display")
  export DISPLAY
}

# The window's area as the screen shows it, into the PPM FILE. (xwd -id would
# read the window in its own visual, which SDL picks as DirectColor, and that
# does not convert.)
window_shot() {
  local X Y WIDTH HEIGHT
  # shellcheck disable=SC2034 # getwindowgeometry also says SCREEN and WINDOW
  local SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xwd -root -silent | xwdtopnm 2> /dev/null | pnmcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" > "$1"
}

# The mouse to the window pixel that shows page pixel (x, y) under its centre.
point_at() {
  local X Y WIDTH HEIGHT wx wy
  # shellcheck disable=SC2034 # getwindowgeometry also says SCREEN and WINDOW
  local SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  read -r wx wy < <("$compare" --where "$WIDTH" "$HEIGHT" "$1" "$2")
  xdotool mousemove $((X + wx)) $((Y + wy))
}
