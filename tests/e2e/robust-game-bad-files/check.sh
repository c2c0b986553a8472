# Every load as the loaders must do it, and nothing written: see lib/robust_check.py.
python3 "$E2E_LIB/robust_check.py" "$(dirname "${BASH_SOURCE[0]}")" game
