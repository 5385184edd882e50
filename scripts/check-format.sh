#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it; lists those files.
# Fix with: cmake --build build --target format
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r -d '' f; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#bad[@]} -ne 0 ]; then
  echo "check-format: not formatted by .clang-format (run: cmake --build build --target format):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "check-format: every C++ file follows .clang-format"
