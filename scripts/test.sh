#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: the unit
# tests, the replay scenarios, TINTARO's tests and the real-window test; then
# the fuzz targets (clang, libFuzzer, sanitizers) and their regression runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh test
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
