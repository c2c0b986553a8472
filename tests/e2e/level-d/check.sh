# An external level left through the gap in its floor: the fall-through level catches the player
# and its exit finishes the game; an external level leaves the password as it was.
. "$E2E_LIB/checks.sh"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
grep -q '"grid":\["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"' solved.json || { echo "not in the fall-through level"; fail=1; }
want "menu" "$(sed -n 5p menu.txt)" "Current password = hebz"
exit $fail
