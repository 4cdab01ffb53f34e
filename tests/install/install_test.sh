#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix, checks the desktop files with the desktop's own
# validators, and starts the installed program under Xvfb until its main window shows.
#   install_test.sh BUILD_DIR SAMPLE_GIF
set -euo pipefail
build=$1
sample=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
id=org.ludra.Torvane2

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/ludra-torvane bin/torvane-cli share/ludra-torvane/help/LudraTorva.html \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man1/torvane-cli.1 \
  share/man/man1/ludra-torvane.1 share/bash-completion/completions/torvane-cli \
  share/doc/ludra-torvane/copyright; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
for s in 16 22 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png" ] || { echo "no ${s}px icon"; exit 1; }
done
grep -q '^Exec=ludra-torvane --open %F$' "$prefix/share/applications/$id.desktop"

for tool in desktop-file-validate appstreamcli xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# The installed program prints without a display...
XDG_CONFIG_HOME=$work/cfg XDG_STATE_HOME=$work/state "$prefix/bin/ludra-torvane" --print-to "$work/sheet.pdf" "$sample"
[ -s "$work/sheet.pdf" ]

# ...and, started as the desktop starts it, shows its main window with the file open (its own
# settings and recovery folder: what an editor left behind elsewhere would ask first).
cat > "$work/start.sh" <<'INNER'
set -eu
"$1" --open "$2" &
pid=$!
# The window's title names the open document once it is up.
xdotool search --sync --onlyvisible --name 'Ludra Torvane - ' >/dev/null
kill "$pid"
wait "$pid" 2>/dev/null || true
INNER
XDG_CONFIG_HOME=$work/cfg XDG_STATE_HOME=$work/state timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" \
  bash "$work/start.sh" "$prefix/bin/ludra-torvane" "$sample"
echo "installed program started"
