# Shared by the whole-program benchmarks (sourced after tests/e2e/lib.sh and e2e_init): the
# program copied into a folder of its own (its settings file lives beside it), and Wine set up
# as the Wine tests set it up.

# bench_begin_probe: for the scripts that time the program with xprobe (BENCH_ROOT set): the
# built programs, the e2e helpers, a temporary folder and a virtual display of their own.
bench_begin_probe() {
  export BRISALO_BUILD=${BRISALO_BUILD:-$BENCH_ROOT/build/linux}
  BRISALO=${BRISALO:-$BRISALO_BUILD/brisalo}
  BRISALO_SCR=${BRISALO_SCR:-$BENCH_ROOT/build/windows/Brisalo.scr}
  XPROBE="$BRISALO_BUILD/bench/tools/xprobe"
  . "$BENCH_ROOT/tests/e2e/lib.sh"
  e2e_init
  start_xvfb
  [ -x "$XPROBE" ] || fail "xprobe is not built"
}

# bench_linux_app: copies the Linux program into $E2E_TMP/app; sets APP and PROGRAM.
bench_linux_app() {
  [ -x "$BRISALO" ] || fail "no Linux program at $BRISALO"
  APP="$E2E_TMP/app"
  mkdir -p "$APP"
  cp "$BRISALO" "$APP/brisalo"
  PROGRAM=("$APP/brisalo")
}

# bench_wine_app: a private prefix with Brisalo.scr in C:\Brisalo under the Japanese code page;
# sets APP (the folder on disk) and PROGRAM (the command that starts it, through the launcher,
# which execs into the Windows process, so its pid is the program's).
bench_wine_app() {
  [ -f "$BRISALO_SCR" ] || fail "no Windows build at $BRISALO_SCR"
  . "$BENCH_ROOT/tests/e2e/windows/wine_lib.sh"
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  local template
  template=$(wine_template)
  export WINEPREFIX="$E2E_TMP/prefix"
  cp -a "$template" "$WINEPREFIX"
  # No window manager on the display: otherwise Wine waits two seconds for one whenever the
  # full-screen window goes.
  printf '\n[Software\\\\Wine\\\\X11 Driver] 0\n"Managed"="N"\n' >>"$WINEPREFIX/user.reg"
  on_cleanup 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1'
  mkdir -p "$E2E_TMP/locale"
  localedef -i ja_JP -f UTF-8 "$E2E_TMP/locale/ja_JP.UTF-8" 2>/dev/null || [ -d "$E2E_TMP/locale/ja_JP.UTF-8" ] ||
    fail "cannot make the ja_JP.UTF-8 locale"
  export LOCPATH=$E2E_TMP/locale LANG=ja_JP.UTF-8
  unset LC_ALL
  APP="$WINEPREFIX/drive_c/Brisalo"
  mkdir -p "$APP"
  cp "$BRISALO_SCR" "$APP/Brisalo.scr"
  PROGRAM=("$(command -v wine)" 'C:\Brisalo\Brisalo.scr')
  # The wineserver stays up between runs, as it does on a desktop where Wine is in use.
  wineserver -p >/dev/null 2>&1
  "${PROGRAM[@]}" /x >/dev/null 2>&1 || true
}

# Median and nearest-rank 99th percentile of numbers, one a line: "median M p99 P n N".
stats() {
  sort -n | awk '{ v[NR] = $1 } END {
    if (!NR) { print "no samples"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    r = int(0.99 * NR); if (r < 0.99 * NR) r++
    printf "median %.2f p99 %.2f max %.2f n %d\n", m, v[r], v[NR], NR }'
}

# utime + stime of a process, in clock ticks (0 once it is gone).
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# The pids whose CPU counts for a subject: its own (SUBJECT_PID), or with WINE_SUBJECT set every
# process of this Wine prefix, the wineserver included.
subject_pids() {
  if [ -n "${WINE_SUBJECT:-}" ]; then
    local p
    for p in /proc/[0-9]*; do
      if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then echo "${p#/proc/}"; fi
    done
  else
    echo "$SUBJECT_PID"
  fi
}
