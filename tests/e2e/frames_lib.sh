# What frame_sampler saw, checked the same way for both builds and for each monitor. Source it.
#   paced_frames_check FILE SECONDS DIE [LABEL]
# FILE holds the sampler's NAME=VALUE lines over SECONDS. A tree was seen growing (the drawn
# pixels rose in at least 10 samples of one tree), trees came no faster than one in 3 s and no
# two clears closer than 2.8 s, and no frame showed a clear only partly done. DIE is the test's
# failure command; LABEL, when given, starts each message.
paced_frames_check() {
  local file=$1 seconds=$2 die=$3 label=${4:+$4: } clears
  frame_value() { sed -n "s/^$1=//p" "$file"; }
  [ "$(frame_value max_rising)" -ge 10 ] ||
    $die "${label}no tree was seen growing: the drawn pixels rose in only $(frame_value max_rising) samples of one tree"
  clears=$(frame_value clears)
  # The first tree starts 100 ms after the window and each takes 3 s at least.
  [ "$clears" -le $((seconds / 3)) ] || $die "${label}$clears clears in $seconds s: trees come faster than one in 3 s"
  if [ "$clears" -ge 2 ]; then
    [ "$(frame_value min_gap_ms)" -ge 2800 ] ||
      $die "${label}two clears $(frame_value min_gap_ms) ms apart (at $(frame_value clear_ms) ms)"
  fi
  [ "$(frame_value torn)" = 0 ] || $die "${label}torn clears at $(frame_value torn_ms) ms: a frame showed part of a clear"
}

# The start of a sampled run: at least 100 samples in SECONDS, and the first trunk on the screen
# within TRUNK_MS of the window (about 100 ms is expected).
#   sampled_start_check FILE SECONDS TRUNK_MS DIE
sampled_start_check() {
  local file=$1 seconds=$2 limit=$3 die=$4 samples trunk
  samples=$(sed -n 's/^samples=//p' "$file")
  [ "$samples" -ge 100 ] || $die "only $samples samples in $seconds s"
  trunk=$(sed -n 's/^first_trunk_ms=//p' "$file")
  [ "$trunk" -ge 0 ] && [ "$trunk" -le "$limit" ] || $die "first trunk $trunk ms after the window (about 100 ms expected)"
}

# True once the process sleeps in the system (S in /proc), looked for over half a second.
#   sleeping_soon PID
sleeping_soon() { wait_until 0.5 asleep_now "$1"; }
asleep_now() { [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = S ]; }
