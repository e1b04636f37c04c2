#!/usr/bin/env bash
# Builds the Debian package into build-package/ (preset package: cpack's DEB
# generator, installing under /usr) and checks it: unpacked into a temporary
# root, its menu entry and AppStream metainfo through their validators, its
# manual page, its dependencies, and the unpacked launcher's --version.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-package
if [ "${VIPLA_SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh; fi

cmake --preset package
cmake --build --preset package -j "$(nproc)"
rm -f "$build"/vipla_*.deb
cpack --preset package
deb=$(find "$build" -maxdepth 1 -name 'vipla_*.deb')
echo "== $deb"
dpkg-deb --info "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

fail() { echo "package: $*" >&2; exit 1; }

depends=$(dpkg-deb --field "$deb" Depends)
for package in libsdl2-2.0-0 libfreetype6 libstdc++6 fonts-dejavu-core; do
  [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
done

desktop=$(ls "$root"/usr/share/applications/*.desktop)
desktop-file-validate "$desktop"
grep -qx 'Exec="/usr/bin/vipla"' "$desktop" || fail "the menu entry does not start /usr/bin/vipla"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

manual="$root/usr/share/man/man6/vipla.6.gz"
[[ $(file --brief "$manual") == gzip* ]] || fail "no compressed manual page"
warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

[[ $(file --brief "$root"/usr/share/icons/hicolor/128x128/apps/vipla.png) == *"128 x 128"* ]] || fail "no 128 x 128 icon"
program=$(find "$root/usr/lib" -type f -path '*/vipla/vipla')
[ -n "$program" ] || fail "no program under usr/lib"
[[ $(file --brief "$program") == ELF*", stripped" ]] || fail "the program is not a stripped ELF file"
for data in CONFIG.CFG Gates.maz Graphics/Back.bmp; do
  [ -f "$(dirname "$program")/$data" ] || fail "no $data beside the program"
done

version=$("$root"/usr/bin/vipla --version)
[ "$version" = "Vipla $(dpkg-deb --field "$deb" Version)" ] || fail "--version says '$version'"
echo "package: $deb checked ($version)"
