// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the editor takes part in reading a video: it asks how to sample the clip before anything
// is decoded. (The progress and 取消 are the long-work runner's.) Without an installed one (the
// command line, the tests) the document's own options are used.

#include <string>

#include "formats/picture_stream.h"

class CVideoImportUi {
 public:
  // False when the user cancelled; *options holds the document's options on entry.
  virtual bool AskOptions(const std::string& path, VideoOptions* options) = 0;

 protected:
  ~CVideoImportUi() = default;
};

void SetVideoImportUi(CVideoImportUi* ui);
CVideoImportUi* GetVideoImportUi();
