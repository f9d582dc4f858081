#!/usr/bin/env bash
# The Linux installation of the factory library (scripts/install-presets.sh), each case in a
# temporary user folder of its own, and what the built bundle carries:
#
#   linux-install-test.sh <source folder> <build folder> <test host> <Quorvelle.vst3>
#
# Where the plug-in looks is checked twice: against the folder the case expects, and by the test
# host, whose plug-in instance must open on the installed "Berlin Club Kick". The full disk and
# the read-only category mount small file systems of their own (as root; a read-only category
# is a folder without write permission otherwise) and are skipped, saying so, where that cannot
# be done.
set -euo pipefail

source_dir="$1"
build_dir="$2"
host="$3"
bundle="$4"

export QUORVELLE_BUILD_DIR="$build_dir"
unset XDG_CONFIG_HOME

work="$(mktemp -d)"
mounts=()
cleanup()
{
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || true
    done
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
skipped=0
case_failures=0
fail() { echo "  FAILED: $*"; case_failures=$((case_failures + 1)); }

# begin_case <description> <folder name>: a fresh HOME for the case.
begin_case()
{
    echo "$1"
    case_failures=0
    export HOME="$work/$2"
    mkdir -p "$HOME"
}

end_case()
{
    if [ "$case_failures" -eq 0 ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
}

skip_case()
{
    echo "  SKIPPED: $*"
    skipped=$((skipped + 1))
}

# Runs the installer into $HOME, its output in $output; sets status.
install()
{
    output="$HOME.log"
    status=0
    bash "$source_dir/scripts/install-presets.sh" >"$output" 2>&1 || status=$?
    sed -e 's/^/  | /' "$output"
}

library_files() { (cd "$source_dir/presets" && find . -name '*.xml' -printf '%P\n' | sort); }

# expect_library <presets folder> [relative path to leave out ...]
expect_library()
{
    local folder="$1" relative
    shift
    while IFS= read -r relative; do
        case " $* " in *" $relative "*) continue ;; esac
        cmp -s "$source_dir/presets/$relative" "$folder/$relative" || fail "$relative is not installed as it is in the library"
    done < <(library_files)
}

expect_plugin_opens_on_the_library()
{
    "$host" --keep-home "$bundle" opensOnInstalledDefaultPreset >"$HOME.host" 2>&1 \
        || { sed -e 's/^/  | /' "$HOME.host"; fail "the plug-in did not open on the installed default preset"; }
}

# Nothing half-written: no empty preset and none of the writer's temporary files.
expect_nothing_partial()
{
    local left
    left="$(find "$1" \( -name '*.xml' -size 0 \) -o -name '.qv*.tmp' | sort)"
    [ -z "$left" ] || fail "partial files were left: $left"
}

# make_read_only <folder>: as root, a read-only file system there; otherwise no write permission.
make_read_only()
{
    if [ "$(id -u)" -ne 0 ]; then
        chmod a-w "$1"
        return 0
    fi
    mount -t tmpfs -o ro,size=16k tmpfs "$1" 2>/dev/null || return 1
    mounts+=("$1")
}

presets_below() { echo "$1/Brindle Fox Labs/Quorvelle/Presets"; }

snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }

#-----------------------------------------------------------------------------------------------
begin_case "a user's presets: valid ones kept, an empty and a damaged one replaced, twice as once" user
presets="$(presets_below "$HOME/.config")"
mkdir -p "$presets/My Kit" "$presets/Snares" "$presets/Kicks - Hard" "$presets/Toms"
sed -e 's|<PresetName>[^<]*<|<PresetName>Mine<|' "$source_dir/presets/Snares/Noise Snare.xml" >"$presets/My Kit/Mine.xml"
sed -e 's|id="Decay" value="[^"]*"|id="Decay" value="0.125"|' "$source_dir/presets/Snares/Noise Snare.xml" >"$presets/Snares/Noise Snare.xml"
cp "$presets/My Kit/Mine.xml" "$work/mine.xml"
cp "$presets/Snares/Noise Snare.xml" "$work/changed.xml"
: >"$presets/Kicks - Hard/Berlin Club Kick.xml"
head -c 300 "$source_dir/presets/Toms/$(ls "$source_dir/presets/Toms" | head -n 1)" >"$presets/Toms/$(ls "$source_dir/presets/Toms" | head -n 1)"

install
[ "$status" -eq 0 ] || fail "the first install ended with status $status"
first="$(snapshot "$HOME")"
install
[ "$status" -eq 0 ] || fail "the second install ended with status $status"
[ "$first" = "$(snapshot "$HOME")" ] || fail "a second install changed the installed files"
grep -q ": 0 installed" "$output" || fail "the second install's summary"

cmp -s "$work/mine.xml" "$presets/My Kit/Mine.xml" || fail "the user's own preset was changed"
cmp -s "$work/changed.xml" "$presets/Snares/Noise Snare.xml" || fail "the user's changed factory preset was replaced"
expect_library "$presets" "Snares/Noise Snare.xml"
expect_plugin_opens_on_the_library
end_case

#-----------------------------------------------------------------------------------------------
# Where the plug-in looks: the framework reads ~/.config/user-dirs.dirs for XDG_CONFIG_HOME (its
# first line that names an existing folder), not the environment.
folder_case()
{
    local description="$1" name="$2" expected="$3" dirs_file="$4"
    begin_case "$description" "$name"
    mkdir -p "$HOME/.config" "$HOME/cfg" "$HOME/xdg"
    [ -z "$dirs_file" ] || printf '%s\n' "$dirs_file" >"$HOME/.config/user-dirs.dirs"
    install
    [ "$status" -eq 0 ] || fail "the install ended with status $status"
    expect_library "$(presets_below "$HOME/$expected")"
    expect_plugin_opens_on_the_library
    end_case
}

XDG_CONFIG_HOME="$work/xdg-environment" folder_case \
    "XDG_CONFIG_HOME in the environment" environment .config ""
folder_case "a quoted '\$HOME/cfg' in user-dirs.dirs" quoted cfg \
    "XDG_CONFIG_HOME='\$HOME/cfg'"
folder_case "a first line in user-dirs.dirs that names no folder" bad-first-line xdg \
    "$(printf '%s\n' 'XDG_CONFIG_HOME="$HOME/no such folder"' 'XDG_CONFIG_HOME' 'XDG_CONFIG_HOME="$HOME/xdg"')"

#-----------------------------------------------------------------------------------------------
begin_case "a full disk: what fits is installed whole, nothing partial is left, a later run finishes" full-disk
mkdir -p "$HOME/.config"
if mount -t tmpfs -o size=64k tmpfs "$HOME/.config" 2>/dev/null; then
    mounts+=("$HOME/.config")
    presets="$(presets_below "$HOME/.config")"
    install
    [ "$status" -ne 0 ] || fail "the install on a full disk ended with status 0"
    grep -q "could not be installed" "$output" || fail "the summary does not say what could not be installed"
    installed="$(find "$presets" -name '*.xml' -size +0 | wc -l)"
    [ "$installed" -gt 0 ] || fail "nothing was installed on the part of the disk that was free"
    expect_nothing_partial "$HOME/.config"
    while IFS= read -r relative; do
        [ ! -e "$presets/$relative" ] || cmp -s "$source_dir/presets/$relative" "$presets/$relative" \
            || fail "$relative is there but not as it is in the library"
    done < <(library_files)

    mount -o remount,size=4m "$HOME/.config"
    install
    [ "$status" -eq 0 ] || fail "the install with room again ended with status $status"
    expect_library "$presets"
    expect_plugin_opens_on_the_library
    end_case
else
    skip_case "a small tmpfs cannot be mounted here (mounting needs root)"
fi

#-----------------------------------------------------------------------------------------------
begin_case "a read-only category: every other one is installed, then the summary and status 1" read-only
presets="$(presets_below "$HOME/.config")"
mkdir -p "$presets/Snares"
if make_read_only "$presets/Snares"; then
    install
    [ "$status" -eq 1 ] || fail "the install ended with status $status"
    snares=()
    while IFS= read -r relative; do
        case "$relative" in Snares/*) snares+=("$relative") ;; esac
    done < <(library_files)
    for relative in "${snares[@]}"; do
        grep -qF "could not install ${relative%.xml}" "$output" || fail "$relative is not reported"
    done
    grep -q "^Presets in .*could not be installed" "$output" || fail "no summary"
    expect_library "$presets" "${snares[@]}"
    expect_plugin_opens_on_the_library
    end_case
else
    skip_case "a read-only file system cannot be mounted here"
fi

#-----------------------------------------------------------------------------------------------
begin_case "the licence and the third-party notices travel inside the bundle" bundle
cmp -s "$source_dir/LICENSE" "$bundle/Contents/Resources/LICENSE.txt" || fail "the bundle's LICENSE.txt"
cmp -s "$source_dir/THIRD-PARTY-NOTICES.txt" "$bundle/Contents/Resources/THIRD-PARTY-NOTICES.txt" \
    || fail "the bundle's THIRD-PARTY-NOTICES.txt"
end_case

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
