// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The FFmpeg libraries' words for an error code, for the reason a read or write failed.

extern "C" {
#include <libavutil/error.h>
}

#include <string>

inline std::string AvReason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
