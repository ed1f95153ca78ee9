#!/usr/bin/env bash
# Installs the Debian packages the Studio needs that are missing. Usage: install-deps.sh build|test
# ("test" installs the build packages too). Runs apt-get as root, through sudo when needed.
set -euo pipefail
kind="${1:-build}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

wanted=()
while read -r group name; do
  [[ -z "${group}" || "${group}" == \#* ]] && continue
  if [[ "${group}" == build || "${kind}" == test ]]; then wanted+=("${name}"); fi
done < "${here}/packages.txt"

missing=()
for package in "${wanted[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "${package}" 2>/dev/null || true)"
  [[ "${status}" == "install ok installed" ]] || missing+=("${package}")
done
# The browser test's tools come through npm; some builds of nodejs carry npm, Debian's does not.
if [[ "${kind}" == test ]] && ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ "$(id -u)" -eq 0 ]] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
