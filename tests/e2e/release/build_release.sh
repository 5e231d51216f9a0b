#!/usr/bin/env bash
# Makes the release files that the tests of this folder check, with scripts/release as a user
# runs it: of the project's version, and of the next one for the upgrade, in build trees of
# their own inside this build.
set -euo pipefail
. "$(dirname "$0")/release_lib.sh"
[ -n "$RELEASE_VERSION" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
export BRISALO_RELEASE_BUILD="$RELEASE_ROOT/build"
"$BRISALO_SOURCE/scripts/release" --dist "$RELEASE_DIST"
"$BRISALO_SOURCE/scripts/release" --version "$RELEASE_NEWER_VERSION" --dist "$RELEASE_NEWER_DIST"
