# Level 3 left through the pit in its floor: the fall-through level catches the player, and its
# exit counts as finishing the level fallen from, so the menu offers level 4.
. "$E2E_LIB/checks.sh"
grep -q '"ext":1,' solved.json || { echo "the exit was not reached"; fail=1; }
grep -q '"levelnumber":2,' solved.json || { echo "not fallen from level 3"; fail=1; }
want "finished in the fall-through level" "$(grid solved.json)" "$(cat leveld.lvd)"
want "menu" "$(sed -n 5p menu.txt)" "Current password = resk"
exit $fail
