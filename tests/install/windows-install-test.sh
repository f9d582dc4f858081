#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine prefix of its own:
#
#   windows-install-test.sh <source folder> <installer.exe> <quorvelle_host.exe>
#
# Launched as a user would launch it, the installer waits on its first page and copies nothing.
# A silent install puts the bundle, with the licence, the notices and the factory library inside,
# into the common VST3 folder and an entry under the installed programs, and touches no user's
# folder. The MinGW test host then opens the installed plug-in as two users, the second with a
# profile of their own (its application data elsewhere, under a name that is not ASCII): each
# instance opens on "Berlin Club Kick" from the user's own presets folder, which now holds the
# library beside the user's own and changed presets, and a factory preset the user deleted does
# not come back. A second install changes no user's presets; the uninstaller removes the bundle,
# its entry and the folders the installer made (for the default folder and for a custom /D),
# and leaves every user's presets and every folder it did not make.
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

drive_c="$(unix_path 'C:\')"
appdata="$(unix_path "$(windows_folder APPDATA)")"
common_files="$(unix_path "$(windows_folder CommonProgramW6432)")"
program_files="$(unix_path "$(windows_folder ProgramW6432)")"
presets="$appdata/Brindle Fox Labs/Quorvelle/Presets"
bundle="$common_files/VST3/Quorvelle.vst3"
library="$bundle/Contents/Resources/Presets"
module="$(windows_path "$bundle/Contents/x86_64-win/Quorvelle.vst3")"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvelle'
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
echo "presets: $presets"
echo "bundle: $bundle"

snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }

# expect_library <folder> [relative path to leave out ...]: every factory preset there as it is
# in the source.
expect_library()
{
    local folder="$1" file relative
    shift
    for file in "$source_dir"/presets/*/*.xml; do
        relative="${file#"$source_dir"/presets/}"
        case " $* " in *" $relative "*) continue ;; esac
        cmp -s "$file" "$folder/$relative" || fail "$relative is not in $folder as it is in the library"
    done
}

open_plugin()
{
    "$wine" "$host" --keep-home "$module" opensOnInstalledDefaultPreset </dev/null || fail "$1: the plug-in did not open on the default preset"
}

uninstall()
{
    # The uninstaller hands its work to a copy of itself and returns at once, as on Windows; the
    # Wine server ends once every program of the prefix has ended, and that is what is waited for.
    "$wine" "$1" /S </dev/null || fail "the silent uninstall of $1"
    timeout 120 "$wineserver" -w || fail "the uninstaller did not finish within two minutes"
}

#-----------------------------------------------------------------------------------------------
echo "launched as a user launches it"
if [ -n "${DISPLAY:-}" ]; then
    "$wine" "$installer" </dev/null >/dev/null 2>&1 &
    setup_pid=$!
    sleep 8
    kill -0 "$setup_pid" 2>/dev/null || fail "the installer did not wait for the user"
    [ ! -e "$bundle" ] || fail "the installer copied files before the user said so"
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    wait "$setup_pid" 2>/dev/null || true
else
    echo "SKIPPED: no display to show the installer's pages on"
fi

#-----------------------------------------------------------------------------------------------
echo "a silent install, for every user"
mkdir -p "$presets/My Kit" "$presets/Snares"
sed -e 's|<PresetName>[^<]*<|<PresetName>Mine<|' "$source_dir/presets/Snares/Noise Snare.xml" >"$presets/My Kit/Mine.xml"
sed -e 's|id="Decay" value="[^"]*"|id="Decay" value="0.125"|' "$source_dir/presets/Snares/Noise Snare.xml" >"$presets/Snares/Noise Snare.xml"
before="$(snapshot "$presets")"

"$wine" "$installer" /S </dev/null || fail "the first silent install"
[ -f "$bundle/Contents/x86_64-win/Quorvelle.vst3" ] || fail "the module inside the installed bundle"
cmp -s "$source_dir/LICENSE" "$bundle/Contents/Resources/LICENSE.txt" || fail "the licence inside the bundle"
cmp -s "$source_dir/THIRD-PARTY-NOTICES.txt" "$bundle/Contents/Resources/THIRD-PARTY-NOTICES.txt" || fail "the notices inside the bundle"
expect_library "$library"
"$wine" reg query "$uninstall_key" /v UninstallString </dev/null >/dev/null 2>&1 || fail "the uninstall entry"
[ "$before" = "$(snapshot "$presets")" ] || fail "the installer changed a user's presets folder"

#-----------------------------------------------------------------------------------------------
echo "the first user opens the plug-in"
open_plugin "the first user"
expect_library "$presets" "Snares/Noise Snare.xml"
grep -q "<PresetName>Mine<" "$presets/My Kit/Mine.xml" || fail "the user's own preset was changed"
grep -q 'id="Decay" value="0.125"' "$presets/Snares/Noise Snare.xml" || fail "the user's changed factory preset was replaced"

rm "$presets/Toms/Low Tom.xml"
open_plugin "the first user, again"
[ ! -e "$presets/Toms/Low Tom.xml" ] || fail "a factory preset the user deleted came back"
first_user="$(snapshot "$presets")"

#-----------------------------------------------------------------------------------------------
echo "a second user, with a profile of their own"
second_appdata='C:\users\Zoë Ørsted\AppData\Roaming'
mkdir -p "$(unix_path "$second_appdata")"
own_appdata="$("$wine" reg query "$shell_folders" /v AppData </dev/null | tr -d '\r' | sed -n 's/.*REG_EXPAND_SZ *//p')"
"$wine" reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d "$second_appdata" /f </dev/null >/dev/null
second_presets="$(unix_path "$second_appdata")/Brindle Fox Labs/Quorvelle/Presets"
open_plugin "the second user"
expect_library "$second_presets"
"$wine" reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d "$own_appdata" /f </dev/null >/dev/null
second_user="$(snapshot "$second_presets")"
[ "$first_user" = "$(snapshot "$presets")" ] || fail "the second user's instance changed the first user's presets"

#-----------------------------------------------------------------------------------------------
echo "a second install, then the uninstaller"
"$wine" "$installer" /S </dev/null || fail "the second silent install"
expect_library "$library"
uninstall "$program_files/Brindle Fox Labs/Quorvelle/Uninstall.exe"
[ ! -e "$bundle" ] || fail "the uninstaller left the bundle"
[ ! -e "$program_files/Brindle Fox Labs" ] || fail "the uninstaller left the folders the installer made"
"$wine" reg query "$uninstall_key" </dev/null >/dev/null 2>&1 && fail "the uninstaller left its entry"
[ "$first_user" = "$(snapshot "$presets")" ] || fail "the reinstall or the uninstaller changed the first user's presets"
[ "$second_user" = "$(snapshot "$second_presets")" ] || fail "the reinstall or the uninstaller changed the second user's presets"

#-----------------------------------------------------------------------------------------------
echo "a custom install folder (/D), part of whose path was there before"
mkdir -p "$drive_c/AudioTools"
echo "the user's" >"$drive_c/AudioTools/notes.txt"
"$wine" "$installer" /S '/D=C:\AudioTools\Brindle\Quorvelle' </dev/null || fail "the install into a custom folder"
[ -f "$drive_c/AudioTools/Brindle/Quorvelle/Uninstall.exe" ] || fail "the uninstaller in the custom folder"
[ -f "$bundle/Contents/x86_64-win/Quorvelle.vst3" ] || fail "the module, with a custom install folder"
uninstall "$drive_c/AudioTools/Brindle/Quorvelle/Uninstall.exe"
[ ! -e "$drive_c/AudioTools/Brindle" ] || fail "the uninstaller left the folders it made under the custom folder"
[ "$(cat "$drive_c/AudioTools/notes.txt" 2>/dev/null)" = "the user's" ] || fail "the uninstaller removed a folder it did not make"
[ ! -e "$bundle" ] || fail "the uninstaller left the bundle"

if [ "$failures" -gt 0 ]; then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
