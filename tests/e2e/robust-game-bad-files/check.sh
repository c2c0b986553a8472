# Every load as the loaders must do it, and nothing written: see ../robust-check.py.
python3 "$(dirname "${BASH_SOURCE[0]}")/../robust-check.py" "$(dirname "${BASH_SOURCE[0]}")" game
