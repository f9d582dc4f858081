#!/usr/bin/env bash
# Runs Windows programs under Debian's Wine, whose 64-bit binaries are not on the PATH.
#
#   wine-run.sh PROGRAM [ARGS...]           runs one Windows program (the cross-built tests'
#                                          emulator)
#   wine-run.sh --session COMMAND [ARGS...] runs a Linux command (e.g. ctest) with Wine kept
#                                          running around it, and stops Wine afterwards
#
# Without a session, Wine shuts its helper processes down a few seconds after each program, and
# those helpers hold on to the program's output, so every run would wait for them. A session
# starts them once, detached from any output, so that each program returns as soon as it ends.
#
#   QUORVELLE_WINE_PREFIX   the Wine prefix, created once (default: ~/.cache/quorvelle/wine)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export WINEPREFIX="${QUORVELLE_WINE_PREFIX:-$quorvelle_cache_dir/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs: the tests need neither.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=}"
mkdir -p "$WINEPREFIX"

wine="$(find_wine_binary wine64)"

if [ "${1:-}" != "--session" ]; then
    exec "$wine" "$@"
fi
shift

wineserver="$(find_wine_binary wineserver)"
"$wineserver" -p </dev/null >/dev/null 2>&1
trap '"$wineserver" -k </dev/null >/dev/null 2>&1 || true' EXIT
# Creates the prefix on first use and starts Wine's services, away from the command's output.
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true

"$@"
