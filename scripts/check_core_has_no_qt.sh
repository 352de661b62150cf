#!/usr/bin/env bash
# Fails when a core folder includes a Qt header or links a Qt target.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
dirs=()
for d in src/platform src/text src/model src/store src/parse extract src/updater tools; do
  [ -d "$d" ] && dirs+=("$d")
done
hits=$(grep -rnE '#include[[:space:]]*<Q[A-Za-z]' "${dirs[@]}" 2>/dev/null; grep -rn 'Qt6::' "${dirs[@]}" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt used outside src/app:"
  echo "$hits"
  exit 1
fi
echo "core is free of Qt"
