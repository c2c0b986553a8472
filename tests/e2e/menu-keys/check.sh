. "$E2E_LIB/checks.sh"
check() { grep -q "$2" "$1" || { echo "$1: no line matching '$2'"; fail=1; }; }
check confirm-a.txt '^Are you sure you want to quit?$'
check confirm-esc.txt '^Are you sure you want to quit?$'
check menu.txt '^    Quit$'
grep -q 'Are you sure' menu.txt && { echo "menu.txt: the question is still there"; fail=1; }
check game.json '"mode":19'
check closing.txt '^Voltrim'
[ "$(grep -c . closing.txt)" = 1 ] || { echo "closing.txt: more than the closing line"; fail=1; }
[ -e never.txt ] && { echo "the program did not end after the closing key"; fail=1; }
exit $fail
