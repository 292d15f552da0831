#!/usr/bin/env bash
# The real-window test (window_test.sh) on a display of 24 bits a pixel and
# on one of 16 bits, where the window cuts its pixels to 16 bits for X, at
# the same time, each on an X server of its own. Each
# line says which display it comes from. Passes when both pass; exit status
# 77 (skipped) when both were skipped.
#
#   both_depths.sh FLIMMERK flimmerk-replay window_compare window_close WORKDIR scaled_picture
set -uo pipefail
here=$(dirname "$0")
pids=()
for depth in 24 16; do
  FLIM_X_DEPTH=$depth bash "$here/window_test.sh" "$@" > >(sed -u "s/^/$depth bits: /") 2>&1 &
  pids+=($!)
done
statuses=()
for pid in "${pids[@]}"; do
  status=0
  wait "$pid" || status=$?
  statuses+=("$status")
done
wait
echo "window test: status ${statuses[0]} on 24 bits, ${statuses[1]} on 16 bits"
if [ "${statuses[0]}" -eq 77 ] && [ "${statuses[1]}" -eq 77 ]; then exit 77; fi
[ "${statuses[0]}" -eq 0 ] && [ "${statuses[1]}" -eq 0 ]
