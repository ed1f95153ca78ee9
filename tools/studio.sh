#!/usr/bin/env bash
# Installs what is missing, builds and starts the Studio.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"${root}/tools/install-deps.sh" build
"${root}/tools/build.sh" --target nuvero-studio
exec "${BUILD_DIR:-${root}/build}/src/app/nuvero-studio" "$@"
