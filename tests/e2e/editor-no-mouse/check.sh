. "$E2E_LIB/checks.sh"
grep -q '"mode":3' after.json || { echo "left text mode"; fail=1; }
grep -q '"grid":\["a\{32\}"' after.json || { echo "grid touched"; fail=1; }
grep -q 'Level Editor' menu.txt || { echo "main menu not back"; fail=1; }
grep -q 'Level Editor' bye.txt && { echo "the menu did not quit"; fail=1; }
exit $fail
