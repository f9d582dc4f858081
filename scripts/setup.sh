#!/usr/bin/env bash
# Installs what building and testing Quorvelle needs on Debian 12, then configures and
# builds the plug-in, installs the VST3 bundle where hosts look for it and the factory presets
# where the plug-in looks for them (never replacing a preset file that the plug-in loads).
# Safe to run again: it only installs what is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/common.sh"
build_dir="${QUORVELLE_BUILD_DIR:-$here/build}"

packages=(
    g++ cmake ninja-build pkg-config ccache git
    juce-modules-source
    zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev libxsimd-dev
    xvfb xauth clang libclang-rt-14-dev
    nodejs flac
    libebur128-dev
)
# Some Node.js builds bring npm along and conflict with Debian's own npm package.
command -v npm >/dev/null 2>&1 || packages+=(npm)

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

# The editor embeds Open Sans 3.003, which comes from the npm registry (Debian's fonts-open-sans is
# the older 1.x family without a Medium weight). It goes into a cache folder outside the source
# tree that every build folder finds (resources/CMakeLists.txt looks in the same place).
open_sans_version=0.4.2
open_sans_prefix="$quorvelle_cache_dir/open-sans-$open_sans_version"
if [ ! -f "$open_sans_prefix/node_modules/@expo-google-fonts/open-sans/600SemiBold/OpenSans_600SemiBold.ttf" ]; then
    mkdir -p "$open_sans_prefix"
    npm install --prefix "$open_sans_prefix" --cache "$open_sans_prefix/.npm-cache" \
        --no-save --no-package-lock --no-audit --no-fund --ignore-scripts \
        "@expo-google-fonts/open-sans@$open_sans_version"
fi

if [ "${QUORVELLE_SETUP_ONLY:-0}" = "1" ]; then
    exit 0
fi

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVELLE_INSTALL_PLUGIN=ON
cmake --build "$build_dir"
QUORVELLE_BUILD_DIR="$build_dir" bash "$here/scripts/install-presets.sh"
