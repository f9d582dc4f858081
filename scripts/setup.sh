#!/usr/bin/env bash
# Installs what building and testing Quorvelle needs on Debian 12, then configures and
# builds the plug-in and installs the VST3 bundle where hosts look for it.
# Safe to run again: it only installs what is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVELLE_BUILD_DIR:-$here/build}"

packages=(
    g++ cmake ninja-build pkg-config ccache git
    juce-modules-source
    zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "${QUORVELLE_SETUP_ONLY:-0}" = "1" ]; then
    exit 0
fi

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVELLE_INSTALL_PLUGIN=ON
cmake --build "$build_dir"
