#!/usr/bin/env bash
# Installs the factory preset library (presets/<category>/<name>.xml) into the folder the plug-in
# reads its presets from, for the user running it. A preset the plug-in loads is never replaced
# or deleted, so a user's changed and own presets survive, and running the script again changes
# nothing; an empty file, or one the plug-in cannot load, is replaced.
#
# The work is done by quorvelle_install_presets, built with the plug-in: the folder, what loads
# and how a file is written safely are the plug-in's own code, not a copy of its rules. When a
# preset cannot be installed (a full disk, a read-only folder), the others still are, and the
# exit status is 1 after the summary.
#
#   QUORVELLE_BUILD_DIR   the build folder that holds the tool (default: build)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORVELLE_BUILD_DIR:-$here/build}"
tool="$build_dir/tools/install/quorvelle_install_presets"

if [ ! -x "$tool" ]; then
    echo "install-presets: $tool is not built; build first (bash scripts/setup.sh)" >&2
    exit 1
fi

exec "$tool" "$here/presets"
