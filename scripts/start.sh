#!/usr/bin/env bash
# Builds FLIMMERK and starts it in the work folder (work/ beside this
# repository's sources), which holds the logo and the clips you save.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh editor
cmake --preset editor >/dev/null
cmake --build --preset editor
mkdir -p work
cp build-editor/work/flim.GFX work/flim.GFX
cd work
# The note after a fatal error then tells what to do in a checkout.
FLIMMERKIN_STARTED_BY=checkout exec ../build-editor/editor/FLIMMERK
