# The settings dialog's file chooser under Wine, for the tests that check where it opens. Source
# it after wine_lib.sh; the dialog's tools must be there (wine_dialog_tools).

# The user's profile folder and its Music folder, from the profile's environment rather than
# the shell's known folders that the program asks. Sets PROFILE and MUSIC.
chooser_user_folders() {
  wine cmd /c 'echo %USERPROFILE%' >"$WINE_TMP/profile.txt" 2>/dev/null
  PROFILE=$(tr -d '\r\n' <"$WINE_TMP/profile.txt")
  MUSIC="$PROFILE\\Music"
  [ -d "$(winepath -u "$MUSIC" 2>/dev/null)" ] || wine_die "no Music folder $MUSIC in the prefix"
}

CHOOSER_TITLE='ﾌｧｲﾙを開く'
# Opens the dialog, takes the file source and presses 「...」; the chooser's state is then in
# tool.out.
chooser_open() {  # WHAT
  wine_open_dialog "$1"
  local left top
  IFS=, read -r left top _ _ <<<"$(wine_field BrisaloPanel 3)"
  xdotool mousemove $((left + 60)) $((top + 86))
  wait_screen_still 3 || true
  xdotool click 1
  wait_screen_still 3 || true  # the file source marked, "..." enabled
  xdotool mousemove $((left + 54)) $((top + 110))
  wait_screen_still 3 || true  # the button shows that it saw the cursor arrive
  xdotool click 1
  wine_wait_window "$CHOOSER_TITLE" 15 || wine_die "$1: 「...」 showed no chooser ($WINE_SEEN)"
  WAIT_EVERY=0.25 wait_until 10 eval 'wine_tool chooser "$CHOOSER_TITLE" && [ -n "$(wine_tool_value folder_path)" ]' && return 0
  wine_die "$1: the chooser tells no folder: $(cat "$WINE_TMP/tool.out")"
}
chooser_close_all() {  # WHAT
  xdotool key Escape
  WAIT_EVERY=0.25 wait_until 10 eval '! wine_tool find "$CHOOSER_TITLE"' || true
  ! wine_tool find "$CHOOSER_TITLE" || wine_die "$1: the chooser did not close"
  wine_click_button cancel
  wine_expect_end "$APP" 30 Brisalo || wine_die "$1: ｷｬﾝｾﾙ did not end the dialog ($WINE_SEEN)"
}
chooser_expect_folder() {  # WHAT FOLDER
  [ "$(wine_tool_value folder_path)" = "$2" ] ||
    wine_die "$1: the chooser opened in '$(wine_tool_value folder_path)', not '$2'"
}

