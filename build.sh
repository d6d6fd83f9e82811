#!/usr/bin/env bash
# One entry point for a fresh machine: installs what is missing, builds, and
#   ./build.sh run       starts the desktop program
#   ./build.sh test      runs every test
#   ./build.sh bench     runs the benchmarks
#   ./build.sh package   makes the Debian package build/package/vellum_*.deb
#   ./build.sh build     only builds
set -euo pipefail
cd "$(dirname "$0")"

action=${1:-build}
case "$action" in
    build | run | test | bench | package) ;;
    *) echo "usage: ./build.sh [build|run|test|bench|package]" >&2; exit 2 ;;
esac

scripts/install-deps
# Only CMake's warnings and errors are shown; its progress notes are not.
cmake --preset default --log-level=WARNING
cmake --build --preset default

case "$action" in
    build) ;;
    run) exec build/bin/vellum "${@:2}" ;;
    test) exec scripts/run-tests ;;
    bench) exec scripts/run-benchmarks "${@:2}" ;;
    package)
        rm -rf build/package
        cpack --config build/CPackConfig.cmake
        ls build/package/*.deb ;;
esac
