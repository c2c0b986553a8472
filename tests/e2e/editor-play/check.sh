. "$E2E_LIB/checks.sh"
want "saved size" "$(wc -c < mine.lvx)" 650
want "level in play" "$(grid playing.json | sed -n '11,13p')" "aaaaaeaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaafaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaababaaaaaaaaaaaaaaaaaaaaaaaaa"
grep -q '"mode":19' playing.json || { echo "no game running"; fail=1; }
grep -q '"ext":1,' after.json || { echo "exit not reached"; fail=1; }
grep -q '"levelnumber":9,' after.json || { echo "not the external level"; fail=1; }
grep -q 'Level Editor' menu.txt || { echo "main menu not back"; fail=1; }
exit $fail
