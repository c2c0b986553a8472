. "$E2E_LIB/checks.sh"
set -eu
grep -q '"mode":3' nomouse.json || { echo "nomouse.json: $(cat nomouse.json)"; exit 1; }
grep -q '^Current password = kwoz$' nomouse.txt || { echo "nomouse.txt: not the menu"; exit 1; }
