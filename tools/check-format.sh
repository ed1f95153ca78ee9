#!/usr/bin/env bash
# Checks the C++ files under src/, tests/, bench/, fuzz/ and tools/ against the repository's .clang-format
# (Debian's clang-format 14; other versions format a little differently). --fix rewrites them instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
formatter="${CLANG_FORMAT:-}"
if [[ -z "${formatter}" ]]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "${candidate}" >/dev/null; then formatter="${candidate}"; break; fi
  done
fi
if [[ -z "${formatter}" ]]; then
  echo "clang-format not found: install Debian's clang-format (tools/install-deps.sh test)" >&2
  exit 1
fi
mode=(--dry-run --Werror)
[[ "${1:-}" == --fix ]] && mode=(-i)
cd "${root}"
find src tests bench fuzz tools -name node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  sort -z | xargs -0 -n 64 "${formatter}" --style=file "${mode[@]}"
