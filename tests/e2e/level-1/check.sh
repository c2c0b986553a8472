# Level 1 (walking, jumping and the exit) played to its exit along the solver's way; the menu then
# shows the password of the next level.
. "$E2E_LIB/checks.sh"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
grep -q '"levelnumber":0,' solved.json || { echo "not level 1"; fail=1; }
want "menu" "$(sed -n 5p menu.txt)" "Current password = mipa"
exit $fail
