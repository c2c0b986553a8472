. "$E2E_LIB/checks.sh"
want "new level" "$(grid new.json | sort -u)" aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
want "loaded grid" "$(grid loaded.json)" "$(grid placed.json)"
for f in abcdefgh.lvx next.lvx; do
  cmp -s castle.lvx "$f" || { echo "$f is not the saved level"; fail=1; }
done
want "level files" "$(ls -A | grep -i 'lvx$' | sort | tr '\n' ' ')" "abcdefgh.lvx castle.lvx next.lvx "
exit $fail
