grid() { grep -o '"grid":\[[^]]*\]' "$1" | sed 's/"grid":\[//; s/\]$//' | tr -d '"' | tr ',' '\n'; }
fail=0
want() { if [ "$2" != "$3" ]; then echo "$1: got '$2', want '$3'"; fail=1; fi; }

want "new level" "$(grid new.json | sort -u)" aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
want "loaded grid" "$(grid loaded.json)" "$(grid placed.json)"
for f in .lvx abcdefgh.lvx next.lvx; do
  cmp -s castle.lvx "$f" || { echo "$f is not the saved level"; fail=1; }
done
want "level files" "$(ls -A | grep -i 'lvx$' | sort | tr '\n' ' ')" ".lvx abcdefgh.lvx castle.lvx next.lvx "
exit $fail
