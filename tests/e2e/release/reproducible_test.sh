#!/usr/bin/env bash
# The releases are built byte for byte the same: scripts/release in a fresh clone of this commit,
# in other folders and at another time, gives the very files that the fixture built from this
# tree (the .deb, the .zip, the .msi and SHA256SUMS), as the README tells users to check.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/release_lib.sh"
e2e_init
command -v git >/dev/null || { echo "git is not installed" >&2; exit 77; }
git -C "$BRISALO_SOURCE" rev-parse HEAD >/dev/null 2>&1 || { echo "the sources are no git checkout" >&2; exit 77; }
# The fixture built the tree as it is; only a tree without changes is the commit.
if [ -n "$(git -C "$BRISALO_SOURCE" status --porcelain --untracked-files=no)" ]; then
  echo "the tree has changes that are not committed: its release is not the commit's" >&2
  exit 77
fi
commit=$(git -C "$BRISALO_SOURCE" rev-parse HEAD)
git clone -q --no-checkout "$BRISALO_SOURCE" "$E2E_TMP/clone" && git -C "$E2E_TMP/clone" checkout -q "$commit" ||
  fail "could not clone $commit"
sleep 1  # a second later than any file of the fixture's build: a time stamp of the build shows
BRISALO_RELEASE_BUILD="$E2E_TMP/build" "$E2E_TMP/clone/scripts/release" --dist "$E2E_TMP/dist" >"$E2E_TMP/release.log" 2>&1 ||
  fail "scripts/release in the clone failed: $(tail -n 20 "$E2E_TMP/release.log")"
for f in "brisalo_${RELEASE_VERSION}_amd64.deb" "Brisalo-${RELEASE_VERSION}-windows-x64.zip" \
    "Brisalo-${RELEASE_VERSION}-windows-x64.msi" SHA256SUMS; do
  [ -f "$RELEASE_DIST/$f" ] || fail "the fixture made no $f"
  cmp "$RELEASE_DIST/$f" "$E2E_TMP/dist/$f" || fail "$f differs between the two builds of $commit"
  note "$f: identical"
done
echo PASS
