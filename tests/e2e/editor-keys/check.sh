. "$E2E_LIB/checks.sh"
empty=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa

want "row 4 after e" "$(row placed.json 4)" aaaaaaaaaaaaeaaaaaaaaaaaaaaaaaaa
want "cells after e" "$(grid placed.json | grep -c e)" 1
want "after a" "$(grid emptied.json | sort -u)" $empty
want "row 4 after other keys" "$(row others.json 4)" aaaaaaaaaaaahaaaaaaaaaaaaaaaaaaa
want "row 0 at (0, 0)" "$(row corners.json 0)" eaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
want "row 19 at (400, 250)" "$(row corners.json 19)" aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaay
want "grid after quitting" "$(grid after.json)" "$(grid corners.json)"
grep -q '"mode":3' after.json || { echo "not back in text mode"; fail=1; }
grep -q 'Level Editor' menu.txt || { echo "main menu not back"; fail=1; }
exit $fail
