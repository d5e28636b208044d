# Sourced by the comparison runs: sets python to an interpreter that has
# pikepdf (the one on PATH, else the system one), or to nothing.
python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import pikepdf' >/dev/null 2>&1; then
    python=$candidate
    break
  fi
done
