# Where the tests of this folder find the release files, which build_release.sh (the ctest
# fixture release.build) makes once a test run: $RELEASE_DIST of the project's version and
# $RELEASE_NEWER_DIST of the next one, to upgrade to.
RELEASE_ROOT="${BRISALO_BUILD:?}/release"
RELEASE_DIST="$RELEASE_ROOT/dist"
RELEASE_NEWER_DIST="$RELEASE_ROOT/dist-newer"
# The project's version as CMakeLists.txt writes it, and the next one (1.00 gives 1.01).
RELEASE_VERSION=$(sed -n 's/^project(Brisalo VERSION \([0-9.]*\).*/\1/p' "${BRISALO_SOURCE:?}/CMakeLists.txt")
release_next_version() {
  local major=${1%%.*} minor=${1#*.}
  printf '%d.%0*d\n' "$major" "${#minor}" $((10#$minor + 1))
}
RELEASE_NEWER_VERSION=$(release_next_version "$RELEASE_VERSION")
