#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"${root}/tools/install-deps.sh" test
# The browser test's automation library, exactly as pinned in its lock file.
(cd "${root}/tests/remote" && npm ci --no-audit --no-fund --loglevel=error)
# Tests build unoptimised in a folder of their own: faster to compile, and assertions stay on.
export BUILD_DIR="${BUILD_DIR:-${root}/build-tests}" BUILD_TYPE="${BUILD_TYPE:-Debug}"
"${root}/tools/build.sh"
runtime="$(mktemp -d)"
chmod 700 "${runtime}"
trap 'rm -rf "${runtime}"' EXIT
XDG_RUNTIME_DIR="${runtime}" ctest --test-dir "${BUILD_DIR}" --output-on-failure -j "$(nproc)" "$@"
