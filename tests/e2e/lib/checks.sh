# Helpers for the cases' checks written in bash: `. "$E2E_LIB/checks.sh"`, then `exit $fail`.
fail=0
# Notes a difference; the check goes on, so one run reports every difference.
want() { if [ "$2" != "$3" ]; then echo "$1: got '$2', want '$3'"; fail=1; fi; }
# The rows of the grid in a state dump, one a line; row N of them (from 0).
grid() { grep -o '"grid":\[[^]]*\]' "$1" | sed 's/"grid":\[//; s/\]$//' | tr -d '"' | tr ',' '\n'; }
row() { grid "$1" | sed -n "$(($2 + 1))p"; }
