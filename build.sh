#!/usr/bin/env bash
# One entry point for a fresh machine: installs what is missing, builds, and
#   ./build.sh run     starts the desktop program
#   ./build.sh test    runs every test
#   ./build.sh bench   runs the benchmarks
#   ./build.sh build   only builds
set -euo pipefail
cd "$(dirname "$0")"

action=${1:-build}
scripts/install-deps
cmake --preset default >/dev/null
cmake --build --preset default

case "$action" in
    build) ;;
    run) exec build/bin/vellum "${@:2}" ;;
    test) exec scripts/run-tests ;;
    bench) exec scripts/run-benchmarks "${@:2}" ;;
    *) echo "usage: ./build.sh [build|run|test|bench]" >&2; exit 2 ;;
esac
