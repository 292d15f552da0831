#!/usr/bin/env bash
# The monkey soak for as long as you like: random sessions of the editor
# through the replay runner (tests/editor/monkey_test.cpp), which must never
# end it and must leave it in its home state after every step.
#   scripts/soak.sh [SEED] [EVENTS]     a random seed and 100000 steps by default
# Sessions of 1000 steps take the seeds SEED, SEED+1, ...; a failing session
# is reported with its seed, and scripts/soak.sh SEED 1000 replays it alone.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:-$(( (RANDOM << 15) | RANDOM ))}
events=${2:-100000}
cd "$top"
cmake --preset ci >/dev/null
cmake --build --preset ci --target editor_tests
echo "soak: seed $seed, $events steps"
FLIM_SOAK_SEED=$seed FLIM_SOAK_EVENTS=$events build/tests/editor_tests \
  --gtest_filter='EditorUnderRandomUse.KeepsRunningAndComesBackHomeAfterEveryStep'
