// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The release both programs report (--version, the About box) and the licence they carry.

// "2.0": the project's version as the build sets it.
const char* ProgramVersion();
// The lines --version prints after the name and version.
extern const char kLicenceNotice[];
// The licence's SPDX identifier.
extern const char kLicenceId[];
