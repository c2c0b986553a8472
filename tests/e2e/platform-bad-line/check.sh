. "$E2E_LIB/checks.sh"
set -eu
[ ! -e early.txt ] || { echo "the program ran"; exit 1; }
[ "$(wc -l < .stderr)" -eq 1 ] || { echo "not one message:"; cat .stderr; exit 1; }
grep -q "script.txt:4: unknown key 'shift'$" .stderr || { echo "message:"; cat .stderr; exit 1; }
