#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every folder includes only its own layer and those below it: the platform stand-ins know
# nothing of the program, the toolkit-free core knows no window and no Qt, and the view reaches
# the main window, the property pages' messages and the insert dialog only through what it
# declares itself.
#   layers_test.sh SRC_DIR
set -uo pipefail
src=$1
fail=0

# forbid FOLDER REGEX WHY: no file under FOLDER may have an include line matching REGEX.
forbid() {
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$2" "$src/$1" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "$1 must not include $3:"
    echo "$hits" | sed "s|^$src/|  |"
    fail=1
  fi
}

window='"(app|panels|view|preview/dialog|platform/ui|dialogs)/'
for d in platform/memory platform/file platform/gdi platform/framework platform/ui; do
  forbid "$d" '"(app|dialogs|panels|view|preview|model|gif|image|res|cli)/' "the program's folders"
done
# Readers and writers of other formats know nothing of frames or documents.
forbid formats '"(app|dialogs|panels|view|preview|model|gif|image|res|cli|anim)/' "the program's folders"
for d in platform/memory platform/file platform/gdi platform/framework model gif image formats anim \
  capture preview/engine preview/layout view/strip view/undo dialogs/logic res cli; do
  forbid "$d" '<Q' "Qt"
  # dialogs/logic is the toolkit-free half of the dialogs and may be used by the core.
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$window" "$src/$d" 2>/dev/null |
    grep -vE '"(dialogs/logic|view/strip|view/undo)/')
  if [ -n "$hits" ]; then
    echo "$d must not include the window layer:"
    echo "$hits" | sed "s|^$src/|  |"
    fail=1
  fi
done
forbid view '"(app|panels)/' "the main window or the property pages"
forbid view '"dialogs/insert_frames_dlg' "the insert dialog"
exit $fail
