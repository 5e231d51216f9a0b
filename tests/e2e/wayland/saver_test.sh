# The saver on a Wayland compositor: a full-screen window on every output (one of them at scale 2),
# each growing its own tree on the light blue, one music for all; a key, a click or a burst of
# moves end it; an output removed while it runs is followed.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_init
start_sway 2048x768 2
second=WL-2
swayc output "$second" scale 2
start_pointer
pointer_to 300 300
start_pulse
tone_wav "$E2E_TMP/tone.wav" 0.6 660 0.2
mkdir -p "$HOME/.config/brisalo"
music_ini "$HOME/.config/brisalo/Brisalo.ini" 2 0 "$E2E_TMP/tone.wav"

# Each output: mostly light blue, with a tree of its own (the second output in its own pixels).
start_recording "$E2E_TMP/music.raw"
start_wayland_saver /s
music_window_shown
for out in WL-1 "$second"; do
  ok=0
  for i in $(seq 1 100); do
    output_shot "$out" "$E2E_TMP/$out.png"
    [ "$(tree_pixels "$E2E_TMP/$out.png")" -gt 200 ] && [ "$(blue_share "$E2E_TMP/$out.png")" -ge 50 ] && { ok=1; break; }
    sleep 0.1
  done
  [ "$ok" = 1 ] || fail "$out shows no tree on the light blue ($(blue_share "$E2E_TMP/$out.png") % blue, $(tree_pixels "$E2E_TMP/$out.png") tree pixels)"
done
size=$(identify -format '%wx%h' "$E2E_TMP/$second.png")
[ "$size" = 1024x768 ] || fail "the scale-2 output was captured at $size"
# Its tree grows from its own bottom centre: the trunk's column (black, or the tree's colour)
# at the bottom edge, in device pixels.
trunk=$(pixel "$E2E_TMP/$second.png" 512 766)
[ "$trunk" != "128 128 255" ] || fail "no trunk at the bottom centre of $second"
window_sizes=$(windows_titled Talvane_Main | awk '{print $1, $4}' | sort | tr '\n' ';')
want=$(printf '%s\n' "WL-1 1024x768" "$second 512x384" | sort | tr '\n' ';')
[ "$window_sizes" = "$want" ] || fail "the windows are $window_sizes"

# The scale-2 output set to scale 1, and the first output made larger, while it runs: each
# picture fills its output at the new size, the trunk at its bottom centre and the light blue to
# its bottom right corner (not the picture of before in a corner of a buffer of the old scale,
# nor a buffer of the old size on a larger output).
# fills_output OUTPUT WIDTHxHEIGHT: waits for it.
fills_output() {
  local size=$2 width=${2%x*} height=${2#*x} shot="$E2E_TMP/$1-now.png" i
  for i in $(seq 1 100); do
    output_shot "$1" "$shot"
    [ "$(identify -format '%wx%h' "$shot")" = "$size" ] && [ "$(pixel "$shot" $((width / 2)) $((height - 2)))" != "128 128 255" ] &&
      [ "$(pixel "$shot" $((width - 1)) $((height - 1)))" = "128 128 255" ] && [ "$(blue_share "$shot")" -ge 50 ] && return 0
    sleep 0.1
  done
  fail "after its change, $1 does not show its tree over all of $size ($(identify -format '%wx%h' "$shot"), $(blue_share "$shot") % blue, bottom right $(pixel "$shot" $((width - 1)) $((height - 1))))"
}
swayc output "$second" scale 1
fills_output "$second" 1024x768
swayc output WL-1 resolution 1280x960
fills_output WL-1 1280x960

# One music for both outputs.
await_music "$E2E_TMP/music.raw" 660 15 || fail "the music is not heard"
n=$(pgrep -c -P $$ -f "^$BRISALO" || true)  # this test's own
[ "$n" = 1 ] || fail "$n processes of the program"

# The second output unplugged: the saver goes on, on the output left; one plugged in is covered.
unplug_output "$second"
wait_outputs 1 || fail "the output was not unplugged"
wait_until 5 eval '[ "$(windows_titled Talvane_Main | wc -l)" = 1 ]' || true
[ "$(windows_titled Talvane_Main | wc -l)" = 1 ] || fail "windows after the removal: $(windows_titled Talvane_Main | tr '\n' ';')"
pid_alive "$SAVER_PID" || fail "the saver ended when an output was removed"
third=$(plug_output)
wait_outputs 2 || fail "the new output $third is not active"
wait_covered Talvane_Main 10 || fail "the new output $third is not covered: $(windows_titled Talvane_Main | tr '\n' ';')"
for i in $(seq 1 100); do
  output_shot "$third" "$E2E_TMP/third.png"
  [ "$(tree_pixels "$E2E_TMP/third.png")" -gt 200 ] && break
  sleep 0.1
done
[ "$(tree_pixels "$E2E_TMP/third.png")" -gt 200 ] || fail "no tree grows on the new output $third"

# A key ends it. wtype's first key can be lost while the compositor takes its keymap: it waits first.
t0=$(now_ms)
wtype -s 150 -k space
wait_pid_end "$SAVER_PID" 5 || fail "a key did not end the saver"
note "a key ended the saver $(( $(now_ms) - t0 - 150 )) ms after it was sent"
stop_recording
exit_status "$SAVER_PID"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after a key"

# A click ends it.
pointer_to 500 300
start_wayland_saver /s
pointer click
wait_pid_end "$SAVER_PID" 5 || fail "a click did not end the saver"

# A burst of moves ends it, a few moves do not.
start_wayland_saver /s
for i in $(seq 1 5); do pointer_to $((300 + i * 7)) 300; done
# A move that would end it arrives within this time.
stays_for 0.5 pid_alive "$SAVER_PID" || fail "five moves ended the saver"
# The saver ends on more than 30 moves within 2 s: the moves go out at a hand's pace, the
# desktop's extent asked once.
extent=$(desktop_extent)
for i in $(seq 1 40); do pointer move $((400 + i * 3)) $((300 + i)) $extent; done
wait_pid_end "$SAVER_PID" 5 || fail "a burst of moves did not end the saver"
exit_status "$SAVER_PID"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the moves"
