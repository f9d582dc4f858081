#!/usr/bin/env bash
# Installs the factory preset library (presets/<category>/<name>.xml) into the folder the plug-in
# reads its presets from, for the user running it. A preset file that already exists there is
# never replaced or deleted, so a user's changed and own presets survive, and running the script
# again changes nothing.
#
# The plug-in's product folder is JUCE's user application-data folder + "Brindle Fox Labs/
# Quorvelle". On Linux JUCE takes ~/.config for that folder, unless ~/.config/user-dirs.dirs names
# an XDG_CONFIG_HOME folder that exists (JUCE reads that file, not the environment variable).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

application_data="$HOME/.config"
if [ -f "$HOME/.config/user-dirs.dirs" ]; then
    line="$(grep -E '^[[:space:]]*XDG_CONFIG_HOME' "$HOME/.config/user-dirs.dirs" | head -n 1 || true)"
    if [ -n "$line" ]; then
        named="${line#*=}"
        named="$(echo "$named" | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e 's/^"\(.*\)"$/\1/')"
        named="${named//\$HOME/$HOME}"
        [ -d "$named" ] && application_data="$named"
    fi
fi
target="$application_data/Brindle Fox Labs/Quorvelle/Presets"

installed=0
kept=0
for file in "$here"/presets/*/*.xml; do
    category="$(basename "$(dirname "$file")")"
    destination="$target/$category/$(basename "$file")"

    if [ -e "$destination" ] || [ -L "$destination" ]; then
        kept=$((kept + 1))
        continue
    fi

    mkdir -p "$target/$category"
    cp -n "$file" "$destination"
    installed=$((installed + 1))
done

echo "Presets in $target: $installed installed, $kept already there and kept"
