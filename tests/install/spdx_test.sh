#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every tracked source file (C++, CMake, shell scripts) names its licence in an SPDX line at
# its top: the first line, or the second after a shebang.
#   spdx_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "skipped: not a git checkout"; exit 77; }
want='SPDX-License-Identifier: GPL-3.0-or-later'
missing=0
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  head=$(head -n 1 "$f")
  [[ $head == '#!'* ]] && head=$(sed -n 2p "$f")
  if [[ $head != *"$want"* ]]; then
    echo "no SPDX line at the top: $f"
    missing=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.sh' '*.cmake' '*.py' 'CMakeLists.txt' \
  '*/CMakeLists.txt' '.ci/run' 'scripts/*')
[ $missing = 0 ] && echo "every source file carries the SPDX line"
exit $missing
