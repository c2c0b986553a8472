# Level 9 (all of it) played to its exit along the solver's way; the menu then shows the tenth
# password, the one that asks for an external level.
. "$E2E_LIB/checks.sh"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
grep -q '"levelnumber":8,' solved.json || { echo "not level 9"; fail=1; }
want "menu" "$(sed -n 5p menu.txt)" "Current password = hebz"
exit $fail
