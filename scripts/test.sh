#!/usr/bin/env bash
# Builds everything twice, warnings as errors in both, and runs every test in
# each build: the unit tests, the replay scenarios, TINTARO's tests and the
# real-window test. First with GCC (the ci preset, benchmarks built too), then
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the
# sanitize preset), where any finding fails its test; that build also runs
# each fuzz target on its corpus and a few thousand new inputs. The web page
# is built first (scripts/web.sh --no-serve) for the browser test in both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh test
# Compiles go through ccache: a build it has seen before costs almost nothing.
# The sloppiness lets it cache the tests' precompiled header, and files just
# checked out (a fresh clone) as well.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache > /dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# Paths below the checkout count as relative, so another clone finds them too,
# also where the objects carry debug information (the sanitizer build's line
# tables), which would otherwise be cached for one folder only.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Each part says when it starts, in seconds since the command started.
part() { echo "== $1 (at ${SECONDS} s)"; }
part "web page"
scripts/web.sh --no-serve
for preset in ci sanitize; do
  part "$preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  part "$preset: tests"
  ctest --preset "$preset"
done
part "all passed"
