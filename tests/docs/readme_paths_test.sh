#!/usr/bin/env bash
# README.md says what is: every file of its "Where the built programs land" table, and every other
# path it names inside the builds' folders (build/linux/, build/windows/), exists after the builds;
# every scripts/ command it names exists and can be run; every folder or file of the tree it names
# (its first part a folder of the tree) is there. Paths that a script makes when it runs
# (build/release/, build/screenshots/, build/fuzz/) are not looked for.
set -uo pipefail
src=${BRISALO_SOURCE:?}
readme=$src/README.md
faults=()

# The table: the rows between its heading and the next heading.
table=$(awk '/^## Where the built programs land/{on=1; next} /^## /{on=0} on' "$readme" |
  grep -oE '^\| `[^`]+`' | sed 's/^| `//; s/`$//')
[ -n "$table" ] || faults+=("no rows found under \"Where the built programs land\"")
# Every code span of the page, one a line.
spans=$(grep -oE '`[^`]+`' "$readme" | tr -d '`')

check_built() {
  local p=$1
  [ -e "$src/$p" ] || faults+=("$p: named in README.md, not there after the build")
}
for p in $( (printf '%s\n' $table; printf '%s\n' "$spans" | grep -oE '(^|[ =])build/(linux|windows)(/[^ ]*)?' |
  sed 's/^[ =]//') | sort -u); do
  check_built "$p"
done

# Commands: the first word of a code span, or any word, that is scripts/NAME.
for c in $(printf '%s\n' "$spans" | grep -oE '(^|[ ./])scripts/[A-Za-z0-9_-]+' | sed 's/^[ .\/]*scripts/scripts/' | sort -u); do
  [ -x "$src/$c" ] && [ -f "$src/$c" ] || faults+=("$c: named in README.md, no command there")
done

# Paths of the tree: a code span of one word whose first part is a folder at the top of the tree.
while read -r p; do
  [ -n "$p" ] || continue
  top=${p%%/*}
  case "$top" in build | dist | scripts | '~' | '' | .) continue ;; esac
  [ -d "$src/$top" ] || continue
  # shellcheck disable=SC2206
  matches=($src/$p)  # a glob such as platform/*.h names at least one file
  [ -e "${matches[0]}" ] || faults+=("$p: named in README.md, not in the tree")
done < <(printf '%s\n' "$spans" | grep -E '^[A-Za-z0-9_.*-]+/[^ ]*$' | sort -u)
for f in CHANGELOG.md LICENSE; do
  grep -q "\`$f\`" "$readme" && [ ! -e "$src/$f" ] && faults+=("$f: named in README.md, not in the tree")
done

if [ ${#faults[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "PASS: $(printf '%s\n' $table | wc -l) built files of the table and the paths and commands of README.md are there"
