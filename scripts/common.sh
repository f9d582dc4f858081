# Sourced by the other scripts. The cache folder outside the source tree that keeps what setting
# up fetches or builds once (the fonts, the MinGW libraries, the Wine prefix);
# resources/CMakeLists.txt looks for the fonts in the same place.
quorvelle_cache_dir="${QUORVELLE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvelle}"

# Debian's 64-bit Wine binaries are not on the PATH.
find_wine_binary()
{
    command -v "$1" 2>/dev/null || echo "/usr/lib/wine/$1"
}
