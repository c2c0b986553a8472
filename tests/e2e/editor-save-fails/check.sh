. "$E2E_LIB/checks.sh"
[ -d castle.lvx ] && [ "$(ls -A castle.lvx)" = keep ] || { echo "castle.lvx is no longer the directory it was"; fail=1; }
[ ! -e nodir ] || { echo "nodir was made"; fail=1; }
# Nothing but the screenshots and the run's output was written: no level, no temporary file.
made=$(find . -newer castle.lvx/keep -type f ! -name '*.png' ! -name '.stdout' ! -name '.stderr')
[ -z "$made" ] || { echo "left behind: $made"; fail=1; }
exit $fail
