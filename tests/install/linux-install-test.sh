#!/usr/bin/env bash
# The Linux installation of the factory library, into a temporary user folder:
#
#   linux-install-test.sh <source folder> <test host> <Quorvelle.vst3>
#
# A user's own preset and a user's changed copy of a factory preset, placed beforehand, survive;
# installing twice leaves the same files as installing once; every factory preset is there; and
# the plug-in, loaded by the test host, opens on "Berlin Club Kick".
set -euo pipefail

source_dir="$1"
host="$2"
bundle="$3"

export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT
unset XDG_CONFIG_HOME

presets="$HOME/.config/Brindle Fox Labs/Quorvelle/Presets"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

mkdir -p "$presets/My Kit" "$presets/Snares"
echo "my own preset" > "$presets/My Kit/Mine.xml"
echo "my changed snare" > "$presets/Snares/Noise Snare.xml"

snapshot() { (cd "$HOME" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }

bash "$source_dir/scripts/install-presets.sh"
first="$(snapshot)"
bash "$source_dir/scripts/install-presets.sh"
[ "$first" = "$(snapshot)" ] || fail "a second install changed the installed files"

[ "$(cat "$presets/My Kit/Mine.xml")" = "my own preset" ] || fail "the user's own preset was changed"
[ "$(cat "$presets/Snares/Noise Snare.xml")" = "my changed snare" ] || fail "the user's changed factory preset was replaced"

for file in "$source_dir"/presets/*/*.xml; do
    relative="${file#"$source_dir"/presets/}"
    [ "$relative" = "Snares/Noise Snare.xml" ] && continue
    cmp -s "$file" "$presets/$relative" || fail "$relative is not installed as it is in the library"
done

"$host" --keep-home "$bundle" opensOnInstalledDefaultPreset || fail "the test host's check of the installed library"

if [ "$failures" -gt 0 ]; then
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
