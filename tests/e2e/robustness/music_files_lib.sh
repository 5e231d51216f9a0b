# Music files that the system's players choke on, and the CPU a saver takes while it runs with
# one. Sourced by the bad-music-file tests of both builds, after ../audio.sh.

# The odd files, made into DIR; prints their names, one a line, in the order of the table:
#   corrupt_fmt.wav  a WAV whose format chunk claims 0xFFFFFFF0 bytes
#   empty.wav        44 bytes: a header and no samples
#   ten_ms.wav       10 ms of tone
#   claims_2g.wav    4 KB whose header claims 2 GB of samples
#   random.mp3       random bytes
#   truncated.mp3    the first half of an eight-second MP3, which still plays
#   sparse.mp3       2 GB of nothing (a sparse file)
#   padded.mp3       a three-second MP3, then nothing up to 2 GB (a download made to its full
#                    size before its bytes came)
# and beside them whole.mp3, the MP3 that truncated.mp3 was cut from, and two music files with
# which the saver plays nothing at all: none.txt, which no player takes, and missing.mp3, which is
# not there (not made here).
make_odd_music() {
  local dir=$1
  mkdir -p "$dir"
  tone_wav "$dir/corrupt_fmt.wav" 1 523
  patch_bytes "$dir/corrupt_fmt.wav" 16 '\xf0\xff\xff\xff'
  tone_wav "$dir/tone.wav" 1 523
  head -c 44 "$dir/tone.wav" >"$dir/empty.wav"
  patch_bytes "$dir/empty.wav" 4 '\x24\x00\x00\x00'
  patch_bytes "$dir/empty.wav" 40 '\x00\x00\x00\x00'
  head -c 4096 "$dir/tone.wav" >"$dir/claims_2g.wav"
  patch_bytes "$dir/claims_2g.wav" 4 '\x24\x00\x00\x80'
  patch_bytes "$dir/claims_2g.wav" 40 '\x00\x00\x00\x80'
  rm "$dir/tone.wav"
  tone_wav "$dir/ten_ms.wav" 0.01 523
  head -c 1000000 /dev/urandom >"$dir/random.mp3"
  tone_mp3 "$dir/whole.mp3" 8 523
  head -c $(($(stat -c %s "$dir/whole.mp3") / 2)) "$dir/whole.mp3" >"$dir/truncated.mp3"
  truncate -s 2G "$dir/sparse.mp3"
  tone_mp3 "$dir/padded.mp3" 3 523
  truncate -s 2G "$dir/padded.mp3"
  echo "no music" >"$dir/none.txt"
  [ "$(stat -c %s "$dir/empty.wav")" = 44 ] && [ "$(stat -c %s "$dir/claims_2g.wav")" = 4096 ] ||
    fail "the odd WAV files are not the sizes meant"
  printf '%s\n' corrupt_fmt.wav empty.wav ten_ms.wav claims_2g.wav random.mp3 truncated.mp3 sparse.mp3 padded.mp3
}

# cpu_bound_holds NAME CPU WHOLE_CPU SILENT_CPU: true when a case's share of a core is below the
# share of the saver that plays nothing beside it plus 3 points (so never below 3 %); for the MP3
# that still plays, below 1.5 times the share of its whole MP3 beside it plus 2 points.
# The drawing's own share differs by more than a point from one saver to the next (its trees do),
# and a loaded machine lifts Wine's idle level to about 3 %; a loop that restarts without end
# took from 5 % (Wine) and 30 % (GStreamer) to a whole core.
cpu_bound_holds() {
  local bound
  if [ "$1" = truncated.mp3 ]; then
    bound=$(awk -v w="$3" 'BEGIN { print w * 1.5 + 2 }')
  else
    bound=$(awk -v s="$4" 'BEGIN { print s + 3 }')
  fi
  awk -v c="$2" -v b="$bound" 'BEGIN { exit !(c < b) }'
}

# odd_cases_judged LOGS CPUS PID...: waits for the cases' subshells, shows their logs (LOGS then
# NAME.log, NAME being the file's name with _ for the dot, in the order of $FILES, then whole.mp3,
# none.txt and missing.mp3) and holds each odd file's share of a core (CPUS then NAME.cpu) to
# cpu_bound_holds, the level of playing nothing being the larger of none.txt's and missing.mp3's.
odd_cases_judged() {
  local logs=$1 cpus=$2 failed=0 pid file whole silent cpu
  shift 2
  for pid in "$@"; do wait "$pid" || failed=1; done
  for file in "${FILES[@]}" "${MUSIC_BESIDE[@]}"; do cat "$logs${file//./_}.log"; done
  [ "$failed" = 0 ] || fail "a music file harmed the saver (see above)"
  whole=$(cat "${cpus}whole_mp3.cpu")
  silent=$(awk '$1 > m { m = $1 } END { print m + 0 }' "${cpus}none_txt.cpu" "${cpus}missing_mp3.cpu")
  for file in "${FILES[@]}"; do
    cpu=$(cat "$cpus${file//./_}.cpu")
    cpu_bound_holds "$file" "$cpu" "$whole" "$silent" ||
      fail "$file: the saver took $cpu % of a core over 20 s (playing nothing $silent %, with a whole MP3 $whole %)"
  done
}

# The cases run beside the odd files, to measure them against.
MUSIC_BESIDE=(whole.mp3 none.txt missing.mp3)

# patch_bytes FILE OFFSET BYTES: overwrites bytes of FILE (BYTES as printf escapes).
patch_bytes() {
  printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# A long real MP3 into FILE: SECONDS of 523 Hz at 320 kbit/s, repeated COPIES times. Frames alone
# (no tag of the encoder's), so the copies join into one valid stream; far faster to make than
# encoding the whole length.
long_mp3() {
  local out=$1 secs=$2 copies=$3
  tone_wav "$E2E_TMP/long-piece.wav" "$secs" 523
  lame --quiet -t -b 320 "$E2E_TMP/long-piece.wav" "$E2E_TMP/long-piece.mp3"
  local i
  : >"$out"
  for i in $(seq "$copies"); do cat "$E2E_TMP/long-piece.mp3"; done >>"$out"
  rm -f "$E2E_TMP/long-piece.wav" "$E2E_TMP/long-piece.mp3"
}

# cpu_share SECONDS COMMAND...: the CPU that the processes COMMAND lists (one pid a line) use
# over SECONDS, in per cent of one core. Listed again every second, so that a process that
# starts in between counts from its start and one that ends counts up to its last sample.
# With CPU_SHARE_PARTS set, the share of each program by name goes to that file, largest first.
cpu_share() {
  local secs=$1
  shift
  local -A first=() last=() names=()
  local pid ticks t0 t1 i
  t0=$(date +%s%N)
  for pid in $("$@"); do
    ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || continue
    first[$pid]=$ticks
    last[$pid]=$ticks
    names[$pid]=$(cat "/proc/$pid/comm" 2>/dev/null || echo "?")
  done
  for i in $(seq "$secs"); do
    sleep 1  # one sample of the processor time a second
    for pid in $("$@"); do
      ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || continue
      [ -n "$ticks" ] || continue
      [ -n "${first[$pid]:-}" ] || first[$pid]=0
      [ -n "${names[$pid]:-}" ] || names[$pid]=$(cat "/proc/$pid/comm" 2>/dev/null || echo "?")
      last[$pid]=$ticks
    done
  done
  t1=$(date +%s%N)
  local used=0 tick ns=$((t1 - t0))
  tick=$(getconf CLK_TCK)
  for pid in "${!last[@]}"; do used=$((used + last[$pid] - first[$pid])); done
  if [ -n "${CPU_SHARE_PARTS:-}" ]; then
    for pid in "${!last[@]}"; do echo "${names[$pid]// /_} $((last[$pid] - first[$pid]))"; done |
      awk -v tick="$tick" -v ns="$ns" '{ t[$1] += $2 } END { for (n in t) if (t[n]) printf "%s %.2f\n", n, t[n] / tick * 100 / (ns / 1e9) }' |
      sort -k2 -rn >"$CPU_SHARE_PARTS"
  fi
  awk -v used="$used" -v tick="$tick" -v ns="$ns" 'BEGIN { printf "%.2f\n", used / tick * 100 / (ns / 1e9) }'
}

# The pids of every process of the Wine prefix PREFIX, its wineserver included.
prefix_pids() {
  grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
