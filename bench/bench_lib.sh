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
  "${BENCH_IN_GROUP[@]}" wineserver -p >/dev/null 2>&1
  "${BENCH_IN_GROUP[@]}" "${PROGRAM[@]}" /x >/dev/null 2>&1 || true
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

# The pids whose CPU counts for a subject: those of its control group (BENCH_GROUP, below), else
# its own (SUBJECT_PID), or with WINE_SUBJECT set every process of this Wine prefix, the
# wineserver included.
subject_pids() {
  if [ -n "$BENCH_GROUP" ]; then
    cat "$BENCH_GROUP/cgroup.procs"
  elif [ -n "${WINE_SUBJECT:-}" ]; then
    local p
    for p in /proc/[0-9]*; do
      if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then echo "${p#/proc/}"; fi
    done
  else
    echo "$SUBJECT_PID"
  fi
}

# A subject's processes run in a control group of its own (cgroup v2), whose CPU time counts
# every process that was in it, those that ended inside the window too: Wine starts and ends
# helper processes, and the /proc/PID/stat of one that has ended is gone. BENCH_GROUP stays empty
# where no group can be made (no cgroup2 mount, not root); the CPU then comes from /proc alone,
# for the processes alive at the start or the end of the window, and CPU_ENDED says so.
BENCH_GROUP=""
bench_group_count=0
# bench_group_new: a new, empty group for the next subject (the processes started from here on
# through BENCH_IN_GROUP); it and what is left in it go at the clean-up.
bench_group_new() {
  BENCH_GROUP=""
  BENCH_IN_GROUP=(env)
  local base
  base=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts)
  [ -n "$base" ] || return 0
  bench_group_count=$((bench_group_count + 1))
  local g="$base/brisalo-bench-$$-$bench_group_count"
  mkdir "$g" 2>/dev/null || return 0
  on_cleanup "bench_group_remove $g"
  BENCH_GROUP=$g
  # shellcheck disable=SC2016
  BENCH_IN_GROUP=(sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$g")
}
bench_group_remove() {
  echo 1 >"$1/cgroup.kill" 2>/dev/null || true
  local i
  for i in $(seq 50); do
    rmdir "$1" 2>/dev/null && return 0
    sleep 0.1
  done
}
# "${BENCH_IN_GROUP[@]}" CMD...: runs CMD inside BENCH_GROUP, as the same pid (so that $! of a
# command started in the background stays the program's).
BENCH_IN_GROUP=(env)
bench_group_usec() { awk '$1 == "usage_usec" { print $2 }' "$BENCH_GROUP/cpu.stat"; }

# cpu_window_begin, then cpu_window_end SECONDS: the CPU % of one core taken between the two
# calls by the subject (SUBJECT_PID and the rest of subject_pids) and by the X server
# (XVFB_PID). Sets CPU_ALL, CPU_PROGRAM, CPU_X and CPU_OTHER (the subject's other processes,
# with a group also those that ended inside the window), and CPU_ENDED: how many of the
# processes alive at the start had ended by the end, and whether their time is counted.
cpu_window_begin() {
  local p
  for p in $(subject_pids) "$XVFB_PID"; do echo "$p $(ticks "$p")"; done >"$E2E_TMP/cpu.before"
  CPU_GROUP_START=""
  [ -z "$BENCH_GROUP" ] || CPU_GROUP_START=$(bench_group_usec)
}
cpu_window_end() {
  local seconds=$1 group_usec=-1 p gone
  [ -z "$BENCH_GROUP" ] || group_usec=$(( $(bench_group_usec) - CPU_GROUP_START ))
  for p in $(subject_pids) "$XVFB_PID"; do echo "$p $(ticks "$p")"; done >"$E2E_TMP/cpu.after"
  # Per process from /proc: those gone meanwhile count with what they had at the start, new ones
  # with all they used. With a group, its exact total stands for the subject instead.
  read -r CPU_ALL CPU_PROGRAM CPU_X CPU_OTHER < <(awk -v tick="$(getconf CLK_TCK)" -v s="$seconds" \
    -v prog="$SUBJECT_PID" -v x="$XVFB_PID" -v group="$group_usec" '
    NR == FNR { b[$1] = $2; next }
    { d = $2 - b[$1]; if ($1 == prog) p += d; else if ($1 == x) xs += d; else o += d }
    END {
      pc = 100 / tick / s; p *= pc; xs *= pc; o *= pc
      if (group >= 0) { g = 100 * group / 1e6 / s; o = g > p ? g - p : 0 }
      printf "%.2f %.2f %.2f %.2f\n", p + xs + o, p, xs, o }' "$E2E_TMP/cpu.before" "$E2E_TMP/cpu.after")
  gone=$(awk 'NR == FNR { after[$1] = 1; next } !($1 in after) { n++ } END { print n + 0 }' "$E2E_TMP/cpu.after" "$E2E_TMP/cpu.before")
  if [ -n "$BENCH_GROUP" ]; then
    CPU_ENDED="$gone ended inside the window, counted"
  else
    CPU_ENDED="$gone ended inside the window, counted up to the start only; others that began and ended inside it are not counted"
  fi
}
