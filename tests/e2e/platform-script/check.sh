. "$E2E_LIB/checks.sh"
# Run in the work directory after the script: every dump is there and says what the run did.
set -eu
fail() { echo "$*"; exit 1; }

# PNG width and height, from the header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }

grep -q '[^ ]' intro.txt || fail "intro.txt: no banner"
[ "$(wc -l < menu.txt)" -eq 25 ] || fail "menu.txt: not 25 lines"
grep -q '^Current password = kwoz$' menu.txt || fail "menu.txt: no password line"
! grep -q ' $' menu.txt || fail "menu.txt: trailing blanks"
[ "$(png_size menu.png)" = 720x400 ] || fail "menu.png: $(png_size menu.png)"

# 'e' with the pointer at (125, 47): block type 4 in row 4, column 12.
grep -q '"mode":19' editor.json || fail "editor.json: not in graphics mode"
row4=$(grep -o '"grid":\[[^]]*\]' editor.json | tr -d '"[]' | sed 's/grid://' | cut -d, -f5)
[ "$row4" = "aaaaaaaaaaaaeaaaaaaaaaaaaaaaaaaa" ] || fail "editor.json: row 4 is $row4"
[ "$(cat editor.txt)" = graphics ] || fail "editor.txt: $(cat editor.txt)"
[ "$(png_size editor.png)" = 320x200 ] || fail "editor.png: $(png_size editor.png)"
grep -q '"mode":3' menu.json || fail "menu.json: the editor did not end"

grep -q 'Enter a level password: AbCd' prompt.txt || fail "prompt.txt: typed text missing"
grep -q '"pw":"AbCd"' game.json || fail "game.json: password not taken"
grep -q '"mode":19' game.json || fail "game.json: no game running"
grep -q '^Current password = AbCd$' after.txt || fail "after.txt: not back in the menu"
grep -q '^Voltrim' bye.txt || fail "bye.txt: no closing line"
