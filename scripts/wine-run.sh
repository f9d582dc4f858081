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
# starts them once, detached from any output, and keeps them running, so that each program
# returns as soon as it ends.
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
    # Now and then, under load, Wine ends a program before the program has run: at once, with a
    # failure and without a word on either output (a test "failed" in a tenth of a second, faster
    # than any of ours can start). A test prints as soon as it runs, so a silent failure is taken
    # for Wine's and the program is started again, at most twice. Its output is kept until it
    # ends to tell the two apart, so a run that is killed (a test timed out) shows none.
    output="$(mktemp)"
    errors="$(mktemp)"
    trap 'rm -f "$output" "$errors"' EXIT
    for attempt in 1 2 3; do
        status=0
        "$wine" "$@" >"$output" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || [ -s "$output" ] || [ -s "$errors" ] || [ "$attempt" -eq 3 ]; then
            break
        fi
        echo "wine-run: Wine ended $1 with status $status before it printed anything; starting it again" >&2
    done
    cat "$output"
    cat "$errors" >&2
    exit "$status"
fi
shift

wineserver="$(find_wine_binary wineserver)"
"$wineserver" -p </dev/null >/dev/null 2>&1
session="$(mktemp -d)"
trap '"$wineserver" -k </dev/null >/dev/null 2>&1 || true; rm -rf "$session"' EXIT

# Wine closes its desktop (the explorer.exe /desktop process) one second after the last program
# using it has ended, and the next program that needs it starts it again with that program's
# standard error, which the desktop keeps for as long as other programs use it: CTest, waiting
# for the end of that test's output, would time the test out long after it passed. So one program
# uses the desktop for the whole session: a console waiting on a pipe that never ends (it holds
# both ends). As the session's first program it also creates the prefix on first use and starts
# Wine's services and desktop, all away from the command's output.
mkfifo "$session/input"
"$wine" cmd /c "echo ready& pause" <>"$session/input" >"$session/output" 2>/dev/null &
holder=$!
until grep -q ready "$session/output"; do
    if ! kill -0 "$holder" 2>/dev/null; then
        echo "wine-run: Wine did not start in $WINEPREFIX" >&2
        exit 1
    fi
    sleep 0.1
done

"$@"
