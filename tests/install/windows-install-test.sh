#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine prefix of its own:
#
#   windows-install-test.sh <source folder> <installer.exe> <quorvelle_host.exe>
#
# A silent install puts the bundle into the common VST3 folder, the factory presets into the
# user's application data and an entry under the installed programs; the MinGW test host loads the
# installed bundle and opens on "Berlin Club Kick"; a user's own preset and a changed factory
# preset, placed beforehand, survive a second install, which changes nothing else; the uninstaller
# removes the bundle and its entry and leaves every preset.
set -euo pipefail

source_dir="$1"
installer="$2"
host="$3"

source "$source_dir/scripts/common.sh"
wine="$(find_wine_binary wine64)"
wineserver="$(find_wine_binary wineserver)"

export WINEPREFIX="$(mktemp -d)"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
cleanup()
{
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

windows_folder() { "$wine" cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r'; }
windows_path() { "$wine" winepath -w "$1" </dev/null 2>/dev/null | tr -d '\r'; }

appdata="$(unix_path "$(windows_folder APPDATA)")"
common_files="$(unix_path "$(windows_folder CommonProgramW6432)")"
program_files="$(unix_path "$(windows_folder ProgramW6432)")"
presets="$appdata/Brindle Fox Labs/Quorvelle/Presets"
bundle="$common_files/VST3/Quorvelle.vst3"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvelle'
echo "presets: $presets"
echo "bundle: $bundle"

mkdir -p "$presets/My Kit" "$presets/Snares"
echo "my own preset" > "$presets/My Kit/Mine.xml"
echo "my changed snare" > "$presets/Snares/Noise Snare.xml"

snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }

"$wine" "$installer" /S </dev/null || fail "the first silent install"
[ -f "$bundle/Contents/x86_64-win/Quorvelle.vst3" ] || fail "the module inside the installed bundle"
"$wine" reg query "$uninstall_key" /v UninstallString </dev/null >/dev/null 2>&1 || fail "the uninstall entry"

for file in "$source_dir"/presets/*/*.xml; do
    relative="${file#"$source_dir"/presets/}"
    [ "$relative" = "Snares/Noise Snare.xml" ] && continue
    cmp -s "$file" "$presets/$relative" || fail "$relative is not installed as it is in the library"
done

first="$(snapshot "$presets")"
"$wine" "$installer" /S </dev/null || fail "the second silent install"
[ "$first" = "$(snapshot "$presets")" ] || fail "a second install changed the presets"
[ "$(cat "$presets/My Kit/Mine.xml")" = "my own preset" ] || fail "the user's own preset was changed"
[ "$(cat "$presets/Snares/Noise Snare.xml")" = "my changed snare" ] || fail "the user's changed factory preset was replaced"

"$wine" "$host" --keep-home "$(windows_path "$bundle/Contents/x86_64-win/Quorvelle.vst3")" \
    opensOnInstalledDefaultPreset </dev/null || fail "the test host's check of the installed plug-in"

# The uninstaller hands its work to a copy of itself and returns at once, as on Windows; the
# Wine server ends once every program of the prefix has ended, and that is what is waited for.
"$wine" "$program_files/Brindle Fox Labs/Quorvelle/Uninstall.exe" /S </dev/null || fail "the silent uninstall"
timeout 120 "$wineserver" -w || fail "the uninstaller did not finish within two minutes"
[ ! -e "$bundle" ] || fail "the uninstaller left the bundle"
"$wine" reg query "$uninstall_key" </dev/null >/dev/null 2>&1 && fail "the uninstaller left its entry"
[ "$first" = "$(snapshot "$presets")" ] || fail "the uninstaller changed the presets"

if [ "$failures" -gt 0 ]; then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
