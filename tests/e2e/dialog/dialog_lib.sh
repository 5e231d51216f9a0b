# Helpers of the settings dialog's end-to-end tests (Linux and Wine).

# The settings file as the dialog writes it into a new file: code page 932 keys, CR LF lines.
# expect_ini_bytes FILE MODE REPEAT PATH
expect_ini_bytes() {
  local file=$1 mode=$2 repeat=$3 path=$4
  local want="$E2E_TMP/want.ini"
  {
    printf '[Section]\r\n'
    printf 'BGM\x8b\xe6\x95\xaa=%s\r\n' "$mode"
    printf 'BGM\xd8\xcb\xdf\xb0\xc4=%s\r\n' "$repeat"
    printf 'BGM\xcc\xa7\xb2\xd9=%s\r\n' "$path"
  } >"$want"
  cmp -s "$file" "$want"
}

# A skin button face in a screenshot: the dark blue frame, a light top and a shaded bottom
# inside it (the gradient). check_skin_face PNG X Y W H
check_skin_face() {
  local png=$1 x=$2 y=$3 w=$4 h=$5
  colours "$png" "${w}x${h}+${x}+${y}" | awk '$2 == 0 && $3 == 60 && $4 == 116 {f=1} END {exit !f}' || return 1
  local top bottom
  top=$(pixel "$png" $((x + w / 2)) $((y + 5)))
  bottom=$(pixel "$png" $((x + w / 2)) $((y + h - 6)))
  # Light near the top, the bluish shade near the bottom.
  awk -v t="$top" -v b="$bottom" 'BEGIN { split(t, T, " "); split(b, B, " ");
    exit !(T[1] > 235 && B[1] < T[1] && B[3] > B[1]) }'
}

# An enabled caption in a region: dark neutral pixels (black text, antialiased or not), which
# neither the greyed text of a disabled one nor the blue frame has. Uses `colours PNG GEOMETRY`.
caption_dark() {
  colours "$1" "$2" | awk '$2 < 100 && $3 < 100 && $4 < 100 {f=1} END {exit !f}'
}

# The orange-yellow rim of the HighLight picture in a region. Uses `colours PNG GEOMETRY`.
has_highlight_rim() {
  colours "$1" "$2" | awk '$2 == 255 && $3 == 204 && $4 == 64 {f=1} END {exit !f}'
}

# Hover over a skin button shows the HighLight rim; once the cursor has left, the cursor poll
# puts Normal back. hover_and_leave SHOT_PREFIX X Y W H (screen pixels of the button)
hover_and_leave() {
  local shot=$1 x=$2 y=$3 w=$4 h=$5 i
  xdotool mousemove $((x + w / 2)) $((y + h - 4))
  for i in $(seq 1 20); do
    sleep 0.1
    screenshot_to "$shot-hot.png"
    has_highlight_rim "$shot-hot.png" "${w}x${h}+${x}+${y}" && break
  done
  has_highlight_rim "$shot-hot.png" "${w}x${h}+${x}+${y}" || { echo "no HighLight rim while hovering"; return 1; }
  xdotool mousemove $((x - 40)) $((y - 30))
  for i in $(seq 1 20); do
    sleep 0.1
    screenshot_to "$shot-left.png"
    has_highlight_rim "$shot-left.png" "${w}x${h}+${x}+${y}" || return 0
  done
  echo "the HighLight rim stays after the cursor left"
  return 1
}
