#!/usr/bin/env bash
# Installs what the 64-bit Windows build needs on Debian 12 and builds the three libraries that
# Debian ships for Linux only: static MinGW builds of libpng and libjpeg(-turbo), which the
# framework's graphics use, and of libebur128, which the preset library's tools measure loudness
# with, made from Debian's own source packages. zlib comes from Debian's MinGW package.
#
# Safe to run again: packages are only installed when missing, and the libraries are built once
# per source version into a cache folder outside the source tree. Prints the folder (the prefix
# with include/ and lib/) on stdout, and nothing else there.
#
#   QUORVELLE_CACHE_DIR   the cache folder, shared with scripts/setup.sh (default: ~/.cache/quorvelle)
#
# It runs scripts/setup.sh's installation part first: the Windows build needs the same fonts.
set -euo pipefail

# Everything but the prefix goes to stderr, so that callers can take the prefix from stdout.
exec 3>&1 1>&2

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/common.sh"
cache_root="$quorvelle_cache_dir/mingw-deps"
triple=x86_64-w64-mingw32

QUORVELLE_SETUP_ONLY=1 bash "$here/scripts/setup.sh"

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine64 xvfb xauth nsis
    cmake ninja-build ccache dpkg-dev libgtest-dev python3
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# `apt-get source` needs source entries beside the binary ones: mirror each configured binary
# source as a deb-src source in a file of our own.
src_list=/etc/apt/sources.list.d/quorvelle-deb-src.sources
ensure_source_entries()
{
    if apt-get indextargets 2>/dev/null | grep -q '^Created-By: Sources'; then
        return
    fi
    local tmp
    tmp="$(mktemp)"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$tmp"
    else
        grep -h '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' > "$tmp"
        src_list=/etc/apt/sources.list.d/quorvelle-deb-src.list
    fi
    $sudo_cmd install -m 644 "$tmp" "$src_list"
    rm -f "$tmp"
    $sudo_cmd apt-get update
}

source_version()
{
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

ensure_source_entries
png_version="$(source_version libpng1.6)"
jpeg_version="$(source_version libjpeg-turbo)"
ebur128_version="$(source_version libebur128)"
if [ -z "$png_version" ] || [ -z "$jpeg_version" ] || [ -z "$ebur128_version" ]; then
    echo "setup-windows: no source package for libpng1.6, libjpeg-turbo or libebur128" >&2
    exit 1
fi

# The folder's name holds the source versions and a digest of this script, so that a new
# version or a changed recipe builds afresh.
recipe="$(sha1sum "${BASH_SOURCE[0]}" | cut -c1-8)"
versions="png-${png_version}-jpeg-${jpeg_version}-ebur128-${ebur128_version}"
prefix="$cache_root/${versions//[:~]/_}-$recipe"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix" >&3
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

(cd "$work" && apt-get source -qq "libpng1.6=$png_version" "libjpeg-turbo=$jpeg_version" >/dev/null)
# libebur128's Debian part is packaging alone (its patches went upstream in 1.2.3-1), so the
# upstream tarball is the whole of Debian's code; the archive does not always serve that part.
(cd "$work" && apt-get source -qq --tar-only "libebur128=$ebur128_version" >/dev/null && tar xf libebur128_*.orig.tar.*)

toolchain="$here/cmake/mingw-w64-x86_64.cmake"
common=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

cmake -S "$work"/libjpeg-turbo-*/ -B "$work/jpeg-build" "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
    -DWITH_JPEG8=OFF >/dev/null
cmake --build "$work/jpeg-build" --target jpeg-static >/dev/null
install -d "$prefix/include" "$prefix/lib"
install -m 644 "$work"/jpeg-build/libjpeg.a "$prefix/lib/libjpeg.a"
# The framework includes jpeglib.h inside a namespace of its own and then names that namespace's
# `boolean`; the Windows jconfig.h skips its (identical) typedef once <windows.h> has declared one
# globally. Declaring it unconditionally keeps the type the library was built with, unsigned char.
sed -e '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$work"/jpeg-build/jconfig.h > "$work/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$work/jconfig.h"
install -m 644 "$work"/jconfig.h "$work"/libjpeg-turbo-*/jerror.h \
    "$work"/libjpeg-turbo-*/jmorecfg.h "$work"/libjpeg-turbo-*/jpeglib.h \
    "$work"/libjpeg-turbo-*/jpegint.h "$prefix/include/"

cmake -S "$work"/libpng1.6-*/ -B "$work/png-build" "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR=/usr/$triple/include -DZLIB_LIBRARY=/usr/$triple/lib/libz.a >/dev/null
cmake --build "$work/png-build" --target png_static >/dev/null
install -m 644 "$work"/png-build/libpng16.a "$prefix/lib/libpng16.a"
install -m 644 "$work"/libpng1.6-*/png.h "$work"/libpng1.6-*/pngconf.h \
    "$work"/png-build/pnglibconf.h "$prefix/include/"

# MinGW has no <sys/queue.h>: the library's build takes its own copy from its sources.
cmake -S "$work"/libebur128-*/ -B "$work/ebur128-build" "${common[@]}" -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$work/ebur128-build" >/dev/null
cmake --install "$work/ebur128-build" >/dev/null

touch "$prefix/.complete"
echo "$prefix" >&3
