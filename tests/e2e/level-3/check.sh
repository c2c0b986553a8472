# Level 3 (slopes) played to its exit along the solver's way; the menu then
# shows the password of the next level.
. "$E2E_LIB/checks.sh"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
grep -q '"levelnumber":2,' solved.json || { echo "not level 3"; fail=1; }
want "menu" "$(sed -n 5p menu.txt)" "Current password = resk"
exit $fail
