. "$E2E_LIB/checks.sh"
# The menu was on the screen at 1 ms, and Enter started a game with the highlight on option 0.
grep -q '^ *VOLTRIM$' menu.txt || { echo "menu.txt: no menu at 1 ms"; fail=1; }
grep -q '^Current password = kwoz$' menu.txt || { echo "menu.txt: no password line"; fail=1; }
grep -q '|' menu.txt && { echo "menu.txt: banner drawn"; fail=1; }
grep -q '"mode":19' game.json || { echo "game.json: Enter did not start a game"; fail=1; }
exit $fail
