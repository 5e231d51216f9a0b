# Helpers of the tests with several monitors (Linux and Wine), sourced after ../lib.sh.

# xrandr's arguments for a round of layout changes on two dummy outputs: the second monitor goes
# (the pointer on it is moved onto the primary), comes back on the left, goes below, comes back
# on the right at a smaller size, and the first takes its own size back.
LAYOUT_CHANGES=(
  "--output DUMMY1 --off"
  "--output DUMMY1 --mode 1280x1024 --left-of DUMMY0"
  "--output DUMMY1 --mode 800x600 --below DUMMY0"
  "--output DUMMY0 --mode 800x600 --output DUMMY1 --mode 1280x1024 --right-of DUMMY0"
  "--output DUMMY0 --mode 1024x768 --output DUMMY1 --mode 1280x1024 --right-of DUMMY0"
)

# Checks one monitor's part of a screenshot: the background in its top corners, the trunk (10
# black pixels wide, 95 rows up from its bottom edge) at its own bottom centre, and branches in
# the colour tables' colours. check_monitor PNG WxH+X+Y [MIN_BRANCH_PIXELS]
check_monitor() {
  local png=$1 geometry=$2 min=${3:-300}
  local w h x y
  IFS='x+' read -r w h x y <<<"$geometry"
  local corner
  for corner in "$x $y" "$((x + w - 1)) $y"; do
    [ "$(pixel "$png" $corner)" = "128 128 255" ] || { echo "monitor $geometry: pixel $corner is $(pixel "$png" $corner), not the background"; return 1; }
  done
  local cx=$((x + w / 2)) bottom=$((y + h))
  local trunk
  trunk=$(colours "$png" "40x95+$((cx - 20))+$((bottom - 95))")
  [ "$(awk '$2==0 && $3==0 && $4==0 {print $1}' <<<"$trunk")" = 950 ] || { echo "monitor $geometry: no trunk of 10 x 95 at x $((cx - 5))..$((cx + 4)): $trunk"; return 1; }
  [ "$(pixel "$png" $((cx - 5)) $((bottom - 1)))" = "0 0 0" ] && [ "$(pixel "$png" $((cx + 4)) $((bottom - 1)))" = "0 0 0" ] ||
    { echo "monitor $geometry: the trunk's foot is not at x $((cx - 5))..$((cx + 4)) on the bottom row"; return 1; }
  local branches
  branches=$(colours "$png" "$geometry" | awk '!($2==128 && $3==128 && $4==255) && !($2==0 && $3==0 && $4==0) && $4==0 {n += $1} END {print n + 0}')
  [ "$branches" -ge "$min" ] || { echo "monitor $geometry: only $branches branch pixels"; return 1; }
  echo "$branches"
}

# Branch pixels (neither background nor black) in a part of a screenshot. branch_pixels PNG WxH+X+Y
branch_pixels() {
  colours "$1" "$2" | awk '!($2==128 && $3==128 && $4==255) && !($2==0 && $3==0 && $4==0) {n += $1} END {print n + 0}'
}

# Screenshots until every monitor passes check_monitor (a shot just after a clear holds little
# but the trunks); fails after a few tries. check_every_monitor SHOT_PREFIX
check_every_monitor() {
  local prefix=$1 why=""
  every_monitor_drawn() {
    local m
    screenshot "$prefix.png"
    while read -r m; do
      why=$(check_monitor "$prefix.png" "$m") || return 1
    done < <(monitors)
  }
  WAIT_EVERY=0.4 wait_until 3 every_monitor_drawn && return 0
  echo "$why"
  return 1
}

# The part of the desktop that the saver's window must cover: the bounding box of the monitors,
# as "X Y W H".
desktop_box() {
  monitors | awk -F'[x+]' '{ if (NR == 1 || $3 < l) l = $3; if (NR == 1 || $4 < t) t = $4;
    if ($3 + $1 > r) r = $3 + $1; if ($4 + $2 > b) b = $4 + $2 } END { print l, t, r - l, b - t }'
}
