# Pointer moves as the saver's tests make them (xdotool). The saver ends on a burst: more than 30
# moves to new places within 2 s. Each function below sends its moves from one xdotool process, so that
# they go out at their pace on a loaded machine too, and spaced, so that they reach the program
# as that many events (Qt and Wine merge moves that wait in their queues together).

# A burst as a hand makes it: N moves to new places near X Y, GAP seconds apart (0.03: 31 take
# about a second). move_burst N X Y [GAP]
move_burst() {
  local n=$1 x=$2 y=$3 gap=${4:-0.03} args=() i
  for i in $(seq 1 "$n"); do args+=(mousemove $((x + i * 7)) $((y + (i % 2) * 5)) sleep "$gap"); done
  xdotool "${args[@]}"
}

# A slow drift: N one-pixel moves to the right from X Y, one every GAP seconds. slow_moves N X Y GAP
slow_moves() {
  local n=$1 x=$2 y=$3 gap=$4 args=() i
  for i in $(seq 1 "$n"); do args+=(sleep "$gap" mousemove $((x + i)) "$y"); done
  xdotool "${args[@]}"
}

# Wine merges moves that wait in its queue while the program gets no time (a loaded machine):
# a burst of N may arrive as fewer events. more_moves_until N X Y COMMAND...: while COMMAND (true
# once the saver has ended) fails, up to N more moves of the same burst near X Y; true when it
# ended. A real hand's burst is far longer than 31 events.
more_moves_until() {
  local n=$1 x=$2 y=$3 i
  shift 3
  for i in $(seq 0 "$n"); do
    sleep 0.05
    "$@" && { [ "$i" = 0 ] || echo "-- $i more moves of the burst (Wine merged some)" >&2; return 0; }
    [ "$i" -lt "$n" ] && xdotool mousemove $((x + i * 9)) $((y + (i % 2) * 5))
  done
  sleep 1
  "$@"
}

# Under Wine (after wine_lib.sh): a burst of 31 moves within a second, with more of the same
# burst where Wine merged some, ends the saver WINE_PID within 10 s.
wine_burst_ends() {
  gone() { ! wine_alive "$WINE_PID"; }
  move_burst 31 200 300
  more_moves_until 10 500 350 gone || true
  wine_expect_end "$WINE_PID" 10 || wine_die "a burst of 31 moves within a second did not end the saver ($WINE_SEEN)"
}
