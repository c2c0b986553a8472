# Level 5 played to its exit by the way the solver found; the menu then offers level 6.
. "$E2E_LIB/checks.sh"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
want "menu" "$(sed -n 5p menu.txt)" "Current password = fime"
exit $fail
