# Helpers of the settings dialog's end-to-end tests (Linux and Wine).

# The settings file as the dialog writes it into a new file: code page 932 keys, CR LF lines.
# ini_bytes MODE REPEAT PATH (to standard output)
ini_bytes() {
  printf '[Section]\r\n'
  printf 'BGM\x8b\xe6\x95\xaa=%s\r\n' "$1"
  printf 'BGM\xd8\xcb\xdf\xb0\xc4=%s\r\n' "$2"
  printf 'BGM\xcc\xa7\xb2\xd9=%s\r\n' "$3"
}

# expect_ini_bytes FILE MODE REPEAT PATH
expect_ini_bytes() {
  local file=$1 want="$E2E_TMP/want.ini"
  ini_bytes "$2" "$3" "$4" >"$want"
  cmp -s "$file" "$want"
}

# Lengths of a text: in characters, and in bytes of code page 932 (as the settings file holds it).
measure_chars() { printf '%s' "$1" | wc -m; }
measure_cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932 | wc -c; }

# A path of exactly WANT units (MEASURE: measure_chars or measure_cp932) below ROOT, ending in
# SEP tone.mp3: folders of 80 repetitions of UNIT (names short enough for Linux's 255 bytes), the
# last one filled up to the length. deep_path ROOT SEP UNIT WANT MEASURE
deep_path() {
  local p=$1 sep=$2 unit=$3 want=$4 measure=$5 seg left
  seg=$(printf "$unit%.0s" $(seq 80))
  while [ "$("$measure" "$p$sep$seg${sep}tone.mp3")" -le "$want" ]; do p="$p$sep$seg"; done
  # Room for the last folder, between its two separators and the file's name.
  left=$((want - $("$measure" "$p") - 10))
  seg=""
  while [ "$("$measure" "$seg$unit")" -le "$left" ]; do seg="$seg$unit"; done
  while [ "$("$measure" "${seg}a")" -le "$left" ]; do seg="${seg}a"; done
  p="$p$sep$seg${sep}tone.mp3"
  [ "$("$measure" "$p")" -eq "$want" ] || return 1
  printf '%s' "$p"
}

# paste_text TEXT: puts TEXT on the clipboard and pastes it where the keyboard is. Typed, a
# character now and then was lost on a busy machine (to the chooser's completion list, or a
# non-ASCII one to xdotool's key remapping); a paste hands over the whole text at once, as a
# user's paste does.
paste_text() {
  printf %s "$1" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
  track_pid $!
  local text=$1
  wait_until 5 eval '[ "$(xclip -selection clipboard -o 2>/dev/null)" = "$text" ]' || fail "the clipboard does not hold $1"
  xdotool key ctrl+v
  wait_screen_still 3 || true
}

# chooser_shown MESSAGE: waits for the file chooser ﾌｧｲﾙを開く (its window in CHOOSER; MESSAGE the
# failure) and puts the pointer on its middle: it takes the keyboard once it is under the pointer
# and has settled.
chooser_shown() {
  CHOOSER=$(wait_window 'ﾌｧｲﾙを開く' 10) || fail "$1"
  eval "$(xdotool getwindowgeometry --shell "$CHOOSER")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  wait_screen_still 5 || true
}

# A Wine test of the dialog (after wine_lib.sh): its prefix and display, the folder the helpers
# here use, code page 932 and the dialog font mapped to the installed Japanese gothic.
wine_dialog_setup() {
  wine_setup
  E2E_TMP=$WINE_TMP
  wine_japanese_locale
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v 'ＭＳ Ｐゴシック' /t REG_SZ \
    /d 'VL PGothic' /f >/dev/null 2>&1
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
  WAIT_EVERY=0.1 wait_until 2 eval 'screenshot_to "$shot-hot.png"; has_highlight_rim "$shot-hot.png" "${w}x${h}+${x}+${y}"' ||
    { echo "no HighLight rim while hovering"; return 1; }
  xdotool mousemove $((x - 40)) $((y - 30))
  WAIT_EVERY=0.1 wait_until 2 eval 'screenshot_to "$shot-left.png"; ! has_highlight_rim "$shot-left.png" "${w}x${h}+${x}+${y}"' ||
    { echo "the HighLight rim stays after the cursor left"; return 1; }
}

# A position in twips as the dialog's pixel edge at DPI dots per inch, rounded halves up as the
# program places its controls. twips_px TWIPS DPI
twips_px() { echo $(((2 * $1 * $2 + 1440) / 2880)); }

# The colour "R G B" counted along one row or column of a picture. count_colour PNG GEOMETRY R G B
count_colour() {
  colours "$1" "$2" | awk -v r="$3" -v g="$4" -v b="$5" '$2 == r && $3 == g && $4 == b {n += $1} END {print n + 0}'
}

# A skin button's frame fills the button at X, Y (W x H screen pixels) whose frame is F pixels
# wide: the border colour R G B runs along each of the four edges, corners aside, and not one
# pixel of it lies just outside them. Prints why when it does not hold.
# frame_fills PNG X Y W H F R G B
frame_fills() {
  local png=$1 x=$2 y=$3 w=$4 h=$5 f=$6 r=$7 g=$8 b=$9 n edge
  for edge in "top ${w}x1+$x+$y $w" "bottom ${w}x1+$x+$((y + h - 1)) $w" \
              "left 1x${h}+$x+$y $h" "right 1x${h}+$((x + w - 1))+$y $h"; do
    set -- $edge
    n=$(count_colour "$png" "$2" "$r" "$g" "$b")
    [ "$n" -ge $(($3 - 2 * f)) ] || { echo "$1 edge: $n of $3 pixels in the border colour"; return 1; }
  done
  for edge in "above ${w}x1+$x+$((y - 1))" "below ${w}x1+$x+$((y + h))" \
              "left-of 1x${h}+$((x - 1))+$y" "right-of 1x${h}+$((x + w))+$y"; do
    set -- $edge
    n=$(count_colour "$png" "$2" "$r" "$g" "$b")
    [ "$n" -eq 0 ] || { echo "$n border pixels $1 the button"; return 1; }
  done
}

# Esc and Enter in the dialog, the same on both builds. The test defines open_dialog (sets APP
# and WX, WY, the client area's corner) and click_at X Y (in the client area); INI is the
# settings file. Esc does what ｷｬﾝｾﾙ does; Enter writes nothing on a control that is not a button
# (the combo box's open list takes it for its entry, and Esc to close), and presses 設定.
# dialog_keys_scenario MUSIC_PATH LIST_OPEN ALIVE ENDS DIE: commands that say whether the combo
# box's list shows, whether a pid lives, wait up to SECONDS for a pid to end (PID SECONDS), and fail.
dialog_keys_scenario() {
  local music=$1 list_open=$2 alive=$3 ends=$4 die=$5 pic=12 i key stop
  local cd_label=($((pic + 45)) $((pic + 46))) field=($((pic + 112)) $((pic + 46))) arrow=($((pic + 137)) $((pic + 46)))
  wait_list() {  # wait_list open|closed
    if [ "$1" = open ]; then WAIT_EVERY=0.1 wait_until 5 $list_open; else WAIT_EVERY=0.1 wait_until 5 eval "! $list_open"; fi
  }
  # The file's bytes and its time: a write of the same bytes shows in the time.
  unchanged() { cmp -s "$INI" "$E2E_TMP/before.ini" && [ "$(stat -c %y "$INI")" = "$stamp" ]; }
  ini_bytes ' 2' ' 3' "$music" >"$INI"
  cp "$INI" "$E2E_TMP/before.ini"
  touch -d '2001-02-03 04:05:06.789' "$INI"
  local stamp
  stamp=$(stat -c %y "$INI")

  # Esc, after a change that only the dialog holds: the program ends and the file stays.
  open_dialog
  click_at "${cd_label[@]}"
  xdotool key Escape
  $ends "$APP" 10 || $die "Esc did not end the program"
  unchanged || $die "Esc changed the settings file: $(od -c "$INI")"

  # The combo box's open list takes Esc (it closes) and Enter (it takes the entry).
  open_dialog
  click_at "${cd_label[@]}"
  for key in Escape Return; do
    click_at "${arrow[@]}"
    wait_list open || $die "the combo box's list did not open"
    xdotool key "$key"
    wait_list closed || $die "$key did not close the combo box's list"
    stays_for 0.3 $alive "$APP" || $die "$key with the list open ended the program"
    unchanged || $die "$key with the list open changed the settings file"
  done

  # Enter on the controls that are not buttons (the repeat box, the file box; the choices have
  # theirs in dialog_keyboard_scenario): the dialog stays and the file is not touched.
  click_at "${field[@]}"
  for stop in 1 2; do
    xdotool key Return
    stays_for 0.3 $alive "$APP" || $die "Enter at focus stop $stop ended the program"
    unchanged || $die "Enter at focus stop $stop wrote the settings file: $(od -c "$INI")"
    xdotool key Tab
    wait_screen_still 2 || true  # the focus shown on the next control
  done

  # 40000 in the repeat box is beyond a track number: 設定, pressed with Enter (two Tabs on: the
  # file box, 設定), saves the track loaded at start-up.
  click_at "${field[@]}"
  xdotool key End shift+Home
  xdotool type 40000
  wait_screen_still 2 || true
  xdotool key Tab
  wait_screen_still 2 || true  # the focus shown on the next control
  xdotool key Tab
  wait_screen_still 2 || true
  xdotool key Return
  $ends "$APP" 10 || $die "Enter on 設定 did not end the program"
  expect_ini_bytes "$INI" ' 1' ' 3' "$music" || $die "settings file after 40000 and 設定: $(od -c "$INI")"
}

# A focus rectangle's dotted edge on a row of a screenshot: at least a quarter of the W pixels
# from X, Y dark (the dots, black or the inverted grey). focus_dots PNG X Y W
focus_dots() {
  colours "$1" "${4}x1+$2+$3" | awk -v w="$4" '$2 < 100 && $3 < 100 && $4 < 100 {n += $1} END {exit !(n * 4 >= w)}'
}

# The dialog as a screen reader and the keyboard meet it, the same on both builds. The test
# defines open_dialog and click_at (as for dialog_keys_scenario), tree (prints the accessibility
# tool's lines ROLE|NAME|STATES and focus=NAME: atspi_tree.py or acctool) and enter_file PATH
# (waits for the file chooser ﾌｧｲﾙを開く, enters PATH with the keyboard and waits until it is
# gone); INI is the settings file.
# dialog_keyboard_scenario CHOOSER_PATH STORED_PATH ENDS DIE
dialog_keyboard_scenario() {
  local typed=$1 stored=$2 ends=$3 die=$4 pic=12 got want
  local file_label=($((pic + 45)) $((pic + 86))) cd_label=($((pic + 45)) $((pic + 46)))
  local choose=($((pic + 54)) $((pic + 110))) field=($((pic + 112)) $((pic + 46))) save=(366 194)
  focus_is() {  # focus_is NAME WHAT: waits for the focus on NAME
    local want=$1
    WAIT_EVERY=0.1 wait_until 3 eval '[ "$(tree | sed -n "s/^focus=//p")" = "$want" ]' && return 0
    $die "$2: the focus is on '$(tree | sed -n 's/^focus=//p')', not '$1'"
  }
  key() { xdotool key "$1"; wait_screen_still 2 || true; }
  # The tree holds this line (the dialog's answer to a key may follow the focus a moment later).
  tree_has() {
    local line=$1
    WAIT_EVERY=0.1 wait_until 3 eval 'tree | grep -qx "$line"' && return 0
    tree >&2  # what it holds instead
    return 1
  }
  fresh_ini() {
    ini_bytes ' 0' ' 0' '' >"$INI"
    touch -d '2001-02-03 04:05:06.789' "$INI"
  }

  # What the mouse saves: the file source, a file, then the audio CD with track 7.
  fresh_ini
  open_dialog
  click_at "${file_label[@]}"
  click_at "${choose[@]}"
  enter_file "$typed"
  click_at "${cd_label[@]}"
  click_at "${field[@]}"
  xdotool type 7
  click_at "${save[@]}"
  $ends "$APP" 10 || $die "the mouse's 設定 did not end the program"
  cp "$INI" "$E2E_TMP/by_mouse.ini"
  expect_ini_bytes "$INI" ' 1' ' 7' "$stored" || $die "settings file after the mouse's save: $(od -c "$INI")"

  # Every control with its role, name and state; the focus on the chosen source.
  fresh_ini
  open_dialog
  focus_is 無し "at the start"
  sort >"$E2E_TMP/tree_want" <<'TREE'
radio button|音楽CD|focusable
radio button|無し|checked,focused,focusable
radio button|MP3、WAV|focusable
combo box|曲目をﾘﾋﾟｰﾄ|unavailable
push button|...|unavailable
edit|BGMﾌｧｲﾙ|read only,focusable
push button|設定|focusable
push button|ｷｬﾝｾﾙ|focusable
TREE
  # The states may follow the focus a moment later, as after a key; the last look is the one shown.
  WAIT_EVERY=0.1 wait_until 3 eval 'tree | grep -v "^focus=" | sort >"$E2E_TMP/tree"; cmp -s "$E2E_TMP/tree_want" "$E2E_TMP/tree"' || true
  diff "$E2E_TMP/tree_want" "$E2E_TMP/tree" >&2 || $die "the accessibility tree at the start (above: - wanted, + found)"
  screenshot_to "$E2E_TMP/focus_choice.png"
  # The focus shows as dots on the row above 無し's label; 設定, not focused, shows its picture
  # alone (no dots just inside its frame).
  focus_dots "$E2E_TMP/focus_choice.png" $((WX + pic + 38)) $((WY + pic + 59)) 27 ||
    $die "no focus shown around 無し"
  ! focus_dots "$E2E_TMP/focus_choice.png" $((WX + 336)) $((WY + 184)) 61 || $die "dots on 設定 without the focus"

  # The same from the keyboard alone: Down to MP3、WAV, Tab to 「...」 (the track box is off),
  # Space, the file, back to the group, Up twice to 音楽CD, Tab to the track, 7, Tab Tab to 設定,
  # Space.
  key Down
  focus_is MP3、WAV "after Down"
  tree_has 'radio button|MP3、WAV|checked,focused,focusable' || $die "MP3、WAV is not checked after Down"
  tree_has 'push button|...|focusable' || $die "「...」 is not available with MP3、WAV"
  key Tab
  focus_is ... "after Tab from the group"
  key space
  enter_file "$typed"
  focus_is ... "after the chooser"
  key shift+Tab
  focus_is MP3、WAV "after Shift+Tab"
  key Up
  focus_is 無し "after Up"
  key Up
  focus_is 音楽CD "after Up Up"
  tree_has 'radio button|音楽CD|checked,focused,focusable' || $die "音楽CD is not checked after Up Up"
  key Tab
  focus_is 曲目をﾘﾋﾟｰﾄ "after Tab from 音楽CD"
  xdotool type 7
  key Tab
  focus_is BGMﾌｧｲﾙ "after Tab from the track (「...」 is off)"
  key Return
  key Tab
  focus_is 設定 "after Tab from the file box"
  screenshot_to "$E2E_TMP/focus_save.png"
  focus_dots "$E2E_TMP/focus_save.png" $((WX + 336)) $((WY + 184)) 61 || $die "no focus shown on 設定"
  ! focus_dots "$E2E_TMP/focus_save.png" $((WX + pic + 38)) $((WY + pic + 59)) 27 || $die "dots around 無し without the focus"
  cmp -s "$INI" <(ini_bytes ' 0' ' 0' '') || $die "the file changed before 設定 (Enter in the file box?)"
  xdotool key space
  $ends "$APP" 10 || $die "Space on 設定 did not end the program"
  cmp "$E2E_TMP/by_mouse.ini" "$INI" >&2 || $die "the keyboard's save wrote other bytes than the mouse's: $(od -c "$INI")"

  # Round the order both ways, then Enter on ｷｬﾝｾﾙ: the program ends, the file stays as it was.
  fresh_ini
  local stamp
  stamp=$(stat -c %y "$INI")
  open_dialog
  focus_is 無し "at the start"
  for got in BGMﾌｧｲﾙ 設定 ｷｬﾝｾﾙ 無し; do
    key Tab
    focus_is "$got" "going round with Tab"
  done
  for got in ｷｬﾝｾﾙ 設定 BGMﾌｧｲﾙ 無し ｷｬﾝｾﾙ; do
    key shift+Tab
    focus_is "$got" "going round with Shift+Tab"
  done
  key Return
  $ends "$APP" 10 || $die "Enter on ｷｬﾝｾﾙ did not end the program"
  cmp -s "$INI" <(ini_bytes ' 0' ' 0' '') && [ "$(stat -c %y "$INI")" = "$stamp" ] ||
    $die "Enter on ｷｬﾝｾﾙ changed the settings file: $(od -c "$INI")"

  # Esc from the keyboard alone, after a change: the file stays.
  open_dialog
  focus_is 無し "at the start"
  key Up
  key Escape
  $ends "$APP" 10 || $die "Esc did not end the program"
  [ "$(stat -c %y "$INI")" = "$stamp" ] || $die "Esc changed the settings file"
}
