#!/usr/bin/env bash
# Brisalo.scr under Wine on an English system (code page 1252) that has Japanese fonts (those
# of this machine, which Wine finds through fontconfig) but none of the names the dialog's design
# asks for: the dialog's labels, its error message and the file chooser's list of types are drawn
# as Japanese glyphs, not as the empty boxes of a font without them.
# The check: the text's glyphs, cut where empty columns part them, repeat no more than the text's
# characters do; a font without the glyphs draws the same box for each.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/chooser_lib.sh"
wine_dialog_tools
wine_setup
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wine_locale en_US
wine_tool acp
[ "$(wine_tool_value acp)" = 1252 ] || wine_die "code page $(wine_tool_value acp), not 1252"
mkdir -p "$BRISALO_BUILD/e2e-screens"

# glyph_cells PNG GEOMETRY: "CELLS DISTINCT": the dark glyphs in that part of the screen, cut
# into cells by the columns without ink, and how many different cells there are.
glyph_cells() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 45% -compress none pbm:- | awk '
    NR == 1 { next }
    NR == 2 { w = $1; h = $2; next }
    { for (i = 1; i <= NF; i++) { p[n % w, int(n / w)] = $i; n++ } }
    END {
      cells = 0
      for (x = 0; x <= w; x++) {
        ink = 0
        col = ""
        if (x < w) for (y = 0; y < h; y++) { col = col p[x, y]; if (p[x, y] == 1) ink = 1 }
        if (ink) { cell = cell col "|"; continue }
        if (cell != "") { cells++; if (!(cell in seen)) distinct++; if (++seen[cell] > most) most = seen[cell]; cell = "" }
      }
      print cells, distinct + 0, most + 0
    }'
}
# expect_glyphs WHAT PNG GEOMETRY MIN_CELLS: a screenshot into PNG, once the text is drawn (at
# least MIN_CELLS glyph cells there), in which none of them comes three times or more (the texts
# repeat no character more than twice; boxes repeat for every one).
expect_glyphs() {
  local cells=0 distinct most
  text_drawn() {
    wine_screenshot "$2"
    read -r cells distinct most <<<"$(glyph_cells "$2" "$3")"
    [ "$cells" -ge "$4" ]
  }
  WAIT_EVERY=0.25 wait_until 10 text_drawn "$@" || true
  [ "$cells" -ge "$4" ] && [ "$most" -le 2 ] || {
    convert "$2" -crop "$3" +repage "$BRISALO_BUILD/e2e-screens/japanese_fonts_failed.png"
    wine_die "$1: $cells glyphs, $distinct different, one of them $most times: boxes, not Japanese (e2e-screens/japanese_fonts_failed.png)"
  }
  echo "$1: $cells glyphs, $distinct different"
}

# The dialog: 曲目をﾘﾋﾟｰﾄ at (152, 40) of the panel, in front of its grey.
mkdir "$WINE_APP_DIR/Brisalo.ini"  # a folder in the settings file's place: saving fails with a message
wine_open_dialog "English system"
IFS=, read -r PL PT _ _ <<<"$(wine_field BrisaloPanel 3)"
expect_glyphs "the label 曲目をﾘﾋﾟｰﾄ" "$WINE_TMP/dialog.png" "66x14+$((PL + 152))+$((PT + 40))" 6
cp "$WINE_TMP/dialog.png" "$BRISALO_BUILD/e2e-screens/japanese_fonts_dialog.png"

# Its message: the first line, 設定を保存できませんでした。
wine_click_button save
WAIT_EVERY=0.25 wait_until 10 wine_tool message Brisalo || true
[ "$(wine_tool_value found)" = 1 ] || wine_die "saving into a folder showed no message"
IFS=, read -r ML MT MR _ <<<"$(wine_tool_value text_rect)"
expect_glyphs "the message 設定を保存できませんでした。" "$WINE_TMP/message.png" "$((MR - ML))x14+$ML+$MT" 10
cp "$WINE_TMP/message.png" "$BRISALO_BUILD/e2e-screens/japanese_fonts_message.png"
xdotool key Return
WAIT_EVERY=0.25 wait_until 10 eval '! wine_tool message Brisalo' || true

# The chooser's list of types: BGMﾌｧｲﾙ (MP3 WAV), its first 40 pixels past the frame.
chooser_open "English system"
IFS=, read -r TL TT _ TB <<<"$(wine_tool_value types_rect)"
expect_glyphs "the chooser's type BGMﾌｧｲﾙ" "$WINE_TMP/chooser.png" "56x$((TB - TT - 6))+$((TL + 4))+$((TT + 3))" 6
cp "$WINE_TMP/chooser.png" "$BRISALO_BUILD/e2e-screens/japanese_fonts_chooser.png"
echo "PASS: Japanese glyphs in the dialog, its message and the chooser on an English system"
