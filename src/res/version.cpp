// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/version.h"

// Supplies the release string, fixed at compile time by TORVANE_VERSION, and the licence texts as
// constants.
const char* ProgramVersion() {
  return TORVANE_VERSION;
}

// The extern declaration in the header gives this external linkage; const alone would keep it
// local.
const char kLicenceId[] = "GPL-3.0-or-later";

const char kLicenceNotice[] =
    "Copyright (C) the Ludra Torvane developers.\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later "
    "<https://www.gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
