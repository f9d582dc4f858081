#!/usr/bin/env bash
# Cross-builds the 64-bit Windows VST3 module and its tests with MinGW-w64 and runs the tests
# under Wine (with a virtual X display for the editor): the unit tests (label unit), and the
# module loaded from disk as a host loads it (the module tests, the test host, the installer).
# Separate from the Linux build, which it does not touch. Arguments are passed on to ctest.
#
#   QUORVELLE_WINDOWS_BUILD_DIR   the build folder (default: build-windows)
#   QUORVELLE_JOBS                parallel compile jobs and tests (default: all cores)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVELLE_WINDOWS_BUILD_DIR:-$here/build-windows}"
jobs="${QUORVELLE_JOBS:-$(nproc)}"

deps="$(bash "$here/scripts/setup-windows.sh")"

cmake -S "$here" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DCMAKE_BUILD_TYPE=Release \
    -DQUORVELLE_BUILD_TESTS=OFF \
    -DQUORVELLE_WINDOWS_TESTS=ON \
    -DQUORVELLE_MINGW_DEPS="$deps"
cmake --build "$build_dir" -j "$jobs"

xvfb-run -a -s "-screen 0 1920x1200x24" "$here/scripts/wine-run.sh" --session \
    ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout 300 -j "$jobs" "$@"
