#!/usr/bin/env bash
# Builds the Debian package from this build folder into a temporary folder and checks its name, metadata
# and contents, without installing it. Usage: check_deb_package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack="$1" build_dir="$2" version="$3"
out="$(mktemp -d)"
trap 'rm -rf "${out}"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "${build_dir}" && "${cpack}" -G DEB -B "${out}" >"${out}/cpack.log" 2>&1) || { cat "${out}/cpack.log" >&2; fail "cpack"; }
deb="${out}/nuvero-studio_${version}_amd64.deb"
[[ -f "${deb}" ]] || fail "no ${deb##*/}; found: $(ls "${out}")"

field() { dpkg-deb -f "${deb}" "$1"; }
[[ "$(field Package)" == nuvero-studio ]] || fail "Package is $(field Package)"
[[ "$(field Version)" == "${version}" ]] || fail "Version is $(field Version)"
[[ "$(field Architecture)" == amd64 ]] || fail "Architecture is $(field Architecture)"
depends="$(field Depends)"
# Worked out from the executable, not listed by hand.
for library in libqt6core6 libqt6widgets6 libqt6websockets6 libsqlite3-0 libquazip1-qt6-1 libpulse0 libxtst6; do
  [[ ",${depends// /}," =~ ,${library}(\(|,) ]] || fail "Depends lacks ${library}: ${depends}"
done

contents="$(dpkg-deb -c "${deb}" | awk '{print $6}')"
for path in ./usr/bin/nuvero-studio ./usr/share/applications/nuvero-studio.desktop \
            ./usr/share/icons/hicolor/scalable/apps/nuvero-studio.svg ./etc/xdg/autostart/nuvero-studio.desktop \
            ./usr/share/doc/nuvero-studio/copyright; do
  grep -qxF "${path}" <<<"${contents}" || fail "missing ${path}"
done
# Nothing of the build or the tests travels with it.
if grep -qE 'test_|/usr/local/|\.a$|nuvero-link-bench' <<<"${contents}"; then fail "unexpected files: ${contents}"; fi

dpkg-deb --ctrl-tarfile "${deb}" | tar -t | grep -qx './conffiles' || fail "no conffiles"
mkdir "${out}/tree"
dpkg-deb -x "${deb}" "${out}/tree"
grep -q '^Exec=nuvero-studio --startup' "${out}/tree/etc/xdg/autostart/nuvero-studio.desktop" || fail "autostart entry"
[[ -x "${out}/tree/usr/bin/nuvero-studio" ]] || fail "executable not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "${out}/tree/usr/share/applications/nuvero-studio.desktop"
fi
if command -v lintian >/dev/null; then
  # Errors fail the check; warnings are reported.
  lintian --fail-on error --suppress-tags no-manual-page "${deb}"
fi
echo "package ${deb##*/} checked"
