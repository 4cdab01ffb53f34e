#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack, checks that its dependencies name the Qt libraries
# (resolved by apt when the package is installed), and runs the packaged program unpacked.
#   package_test.sh BUILD_DIR SAMPLE_GIF
set -euo pipefail
build=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done
(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/ludra-torvane_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6printsupport6 libqt6gui6 libc6 qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || { echo "missing dependency $lib"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/ludra-torvane ./usr/bin/torvane-cli ./usr/share/applications/org.ludra.Torvane2.desktop \
  ./usr/share/ludra-torvane/help/LudraTorva.html ./usr/share/man/man1/torvane-cli.1 \
  ./usr/share/man/man1/ludra-torvane.1 ./usr/share/bash-completion/completions/torvane-cli \
  ./usr/share/doc/ludra-torvane/copyright; do
  grep -q " $f\$" <<<"$contents" || { echo "not packaged: $f"; exit 1; }
done
# apt resolves the dependencies (a simulation: nothing is installed).
if command -v apt-get >/dev/null; then
  apt-get install -s -o Debug::NoLocking=1 --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; echo "apt cannot resolve the package's dependencies"; exit 1; }
  grep -q '^Inst ludra-torvane ' "$work/apt.log"
fi
dpkg-deb -x "$deb" "$work/root"
XDG_CONFIG_HOME=$work/cfg XDG_STATE_HOME=$work/state "$work/root/usr/bin/ludra-torvane" --print-to "$work/sheet.pdf" "$sample"
[ -s "$work/sheet.pdf" ]
"$work/root/usr/bin/torvane-cli" info "$sample" >/dev/null
"$work/root/usr/bin/torvane-cli" --version | grep -q 'GPL-3.0-or-later'
grep -q '^License: GPL-3.0-or-later' "$work/root/usr/share/doc/ludra-torvane/copyright"
echo "package $(basename "$deb") built and runs"
