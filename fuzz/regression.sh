#!/usr/bin/env bash
# The regression run of one fuzz target (a CTest case):
#   regression.sh TARGET RUNS CORPUS...
# every input of the corpus folders, then RUNS new inputs from a fixed seed,
# each within 10 seconds. New inputs and what crashed go to a scratch folder
# that is removed afterwards; a crash shows in the output and fails the test.
set -euo pipefail
target=$1 runs=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/new"
"$target" -seed=1 -runs="$runs" -timeout=10 -print_final_stats=1 -artifact_prefix="$scratch/" \
  "$scratch/new" "$@" 2>&1 | grep -v '^#[0-9]' || { echo "fuzz target failed" >&2; exit 1; }
