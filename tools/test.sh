#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"${root}/tools/install-deps.sh" test
"${root}/tools/build.sh"
runtime="$(mktemp -d)"
chmod 700 "${runtime}"
trap 'rm -rf "${runtime}"' EXIT
XDG_RUNTIME_DIR="${runtime}" ctest --test-dir "${BUILD_DIR:-${root}/build}" --output-on-failure -j "$(nproc)" "$@"
