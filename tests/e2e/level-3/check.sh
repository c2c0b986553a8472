# Level 3 played to its exit by the way the solver found; the menu then offers level 4.
. "$E2E_LIB/checks.sh"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
want "menu" "$(sed -n 5p menu.txt)" "Current password = resk"
exit $fail
