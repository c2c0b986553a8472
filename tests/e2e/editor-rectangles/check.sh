. "$E2E_LIB/checks.sh"
want "row 1" "$(row click.json 1)" abcaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
want "row 2" "$(row click.json 2)" adaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
want "click pasted" "$(row click.json 10)" aaaaaaaaaabaaaaaaaaaaaaaaaaaaaaa
want "letters after click" "$(grid click.json | tr -d 'a\n')" bcdbk
want "rectangle row 10" "$(row pasted.json 10)" aaaaaaaaaabaaaaaaaaabcaaaaaaaaaa
want "rectangle row 11" "$(row pasted.json 11)" aaaaaaaaaaaaaaaaaaaadkaaaaaaaaaa
want "cancelled copy pastes nothing" "$(grid cancelled.json)" "$(grid pasted.json)"
want "cleared rows 9-12" "$(grid cleared.json | sed -n '10,13p' | sort -u)" aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
want "clear kept rows 1-2" "$(grid cleared.json | sed -n '2,3p')" "$(grid pasted.json | sed -n '2,3p')"
want "letters after clear" "$(grid cleared.json | tr -d 'a\n')" bcd
want "new level" "$(grid new.json | sort -u)" aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
want "whole grid pasted back" "$(grid restored.json)" "$(grid whole.json)"
want "corner paste, rows 0-18" "$(grid corner.json | head -19)" "$(grid whole.json | head -19)"
want "corner paste, row 19" "$(row corner.json 19)" aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaf
exit $fail
