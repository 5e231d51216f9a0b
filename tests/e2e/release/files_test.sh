#!/usr/bin/env bash
# The release files of the project's version and of a version given to scripts/release: their
# names, the Debian package, the program's --version, the installer's ProductVersion and the
# version resource of Brisalo.scr all carry that one version, and the version resource and the
# installer's summary the makers and the copyright; SHA256SUMS checks; the zip holds
# the saver, a read-me and the licence, and the installer the same Brisalo.scr.
set -euo pipefail
here=$(dirname "$0")
source "$here/../windows/wine_lib.sh"
source "$here/release_lib.sh"
for tool in msiinfo msiextract unzip dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
wine_setup

# The value of a property in the installer's Property table.
msi_property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v p="$2" '$1 == p { print $2 }'; }

# The copyright line of the version resource and the installer, with the year of LICENSE.
year=$(sed -n 's/^Copyright (c) \(.*\) the Brisalo developers$/\1/p' "$BRISALO_SOURCE/LICENSE")
[ -n "$year" ] || wine_die "LICENSE names no year of the Brisalo developers"
copyright="Copyright (c) $year the Brisalo developers. MIT License."

upgrade_codes=()
product_codes=()
for entry in "$RELEASE_DIST|$RELEASE_VERSION" "$RELEASE_NEWER_DIST|$RELEASE_NEWER_VERSION"; do
  dist=${entry%%|*}
  v=${entry#*|}
  msi="Brisalo-$v-windows-x64.msi" zip="Brisalo-$v-windows-x64.zip" deb="brisalo_${v}_amd64.deb"
  out="$WINE_TMP/$v"
  mkdir -p "$out"

  (cd "$dist" && sha256sum --check --strict SHA256SUMS) >"$out/sums" 2>&1 || wine_die "$v: SHA256SUMS does not check: $(cat "$out/sums")"
  [ "$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort | tr '\n' ' ')" = "$(printf '%s\n' "$msi" "$zip" "$deb" | sort | tr '\n' ' ')" ] ||
    wine_die "$v: SHA256SUMS lists $(awk '{ print $2 }' "$dist/SHA256SUMS" | tr '\n' ' ')"

  # The Debian package and the program in it.
  [ "$(dpkg-deb -f "$dist/$deb" Version)" = "$v" ] || wine_die "$v: the package's version is $(dpkg-deb -f "$dist/$deb" Version)"
  dpkg-deb -x "$dist/$deb" "$out/deb"
  got=$("$out/deb/usr/bin/brisalo" --version) || wine_die "$v: the packaged brisalo --version ended with $?"
  [ "$got" = "brisalo $v" ] || wine_die "$v: the packaged brisalo --version says '$got'"

  # The installer's own tables, and the one UpgradeCode that lets a version replace another.
  for pair in "ProductVersion|$v" "ProductName|Brisalo" "Manufacturer|the Brisalo developers" "ALLUSERS|1" \
      "ARPPRODUCTICON|brisalo.ico"; do
    got=$(msi_property "$dist/$msi" "${pair%%|*}")
    [ "$got" = "${pair#*|}" ] || wine_die "$v: the installer's ${pair%%|*} is '$got', not '${pair#*|}'"
  done
  # Its summary, which Explorer's properties and the installer's own prompts show: the makers and
  # the copyright of the version resource.
  msiinfo suminfo "$dist/$msi" | tr -d '\r' >"$out/suminfo"
  grep -qxF "Author: the Brisalo developers" "$out/suminfo" || wine_die "$v: the installer's summary: $(cat "$out/suminfo")"
  grep -q "^Comments: " "$out/suminfo" && grep -qF "Comments: $copyright" "$out/suminfo" ||
    wine_die "$v: the installer's summary has no '$copyright': $(cat "$out/suminfo")"
  upgrade_codes+=("$(msi_property "$dist/$msi" UpgradeCode)")
  product_codes+=("$(msi_property "$dist/$msi" ProductCode)")

  # The zip: the saver, the read-me and the licence with Windows line ends, nothing else.
  unzip -tq "$dist/$zip" >"$out/unzip" 2>&1 || wine_die "$v: the zip does not test: $(cat "$out/unzip")"
  [ "$(unzip -Z1 "$dist/$zip" | sort | tr '\n' ' ')" = "Brisalo.scr LICENSE.txt README.txt " ] ||
    wine_die "$v: the zip holds $(unzip -Z1 "$dist/$zip" | tr '\n' ' ')"
  unzip -q "$dist/$zip" -d "$out/zip"
  cmp -s <(tr -d '\r' <"$out/zip/LICENSE.txt") "$BRISALO_SOURCE/LICENSE" || wine_die "$v: LICENSE.txt is not LICENSE"
  [ "$(grep -c $'\r$' "$out/zip/LICENSE.txt")" = "$(wc -l <"$out/zip/LICENSE.txt")" ] || wine_die "$v: LICENSE.txt has lines without CR LF"
  for needle in "Brisalo $v" "MIT licence" "LICENSE.txt" "%APPDATA%\\Brisalo\\Brisalo.ini" "$msi" "ライセンス" \
      "Japanese Supplemental Fonts"; do
    grep -qF -- "$needle" "$out/zip/README.txt" || wine_die "$v: README.txt does not say $needle"
  done

  # The installer carries the very Brisalo.scr of the zip.
  msiextract -C "$out/msi" "$dist/$msi" >"$out/msiextract" 2>&1 || wine_die "$v: msiextract: $(cat "$out/msiextract")"
  cmp -s "$out/msi/Brisalo.scr" "$out/zip/Brisalo.scr" || wine_die "$v: the installer's Brisalo.scr differs from the zip's"

  # Its version resource, through the Windows version functions.
  cp "$out/zip/Brisalo.scr" "$WINEPREFIX/drive_c/Brisalo-$v.scr"
  wine_tool resources "C:\\Brisalo-$v.scr" || wine_die "$v: no version resource: $(cat "$WINE_TMP/tool.out")"
  fields="${v%%.*},$((10#${v#*.})),0,0"
  for pair in "FileVersion|$v" "ProductVersion|$v" "FileFields|$fields" "ProductFields|$fields" \
      "CompanyName|the Brisalo developers" "LegalCopyright|$copyright"; do
    got=$(wine_tool_value "${pair%%|*}")
    [ "$got" = "${pair#*|}" ] || wine_die "$v: the version resource's ${pair%%|*} is '$got', not '${pair#*|}'"
  done
  echo "ok: $v in the names, the package, --version, the installer and the version resource"
done
[ -n "${upgrade_codes[0]}" ] && [ "${upgrade_codes[0]}" = "${upgrade_codes[1]}" ] ||
  wine_die "the two versions' UpgradeCodes differ: ${upgrade_codes[*]}"
[ "${product_codes[0]}" != "${product_codes[1]}" ] || wine_die "the two versions share the ProductCode ${product_codes[0]}"
echo "PASS: release files of $RELEASE_VERSION and $RELEASE_NEWER_VERSION"
