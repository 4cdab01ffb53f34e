// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/framework/string_resource.h"

// Fills placeholders in one pass from left to right, so text inserted from an argument is not
// searched again. Only one digit counts: "%12" is argument 1 followed by a "2". With two arguments
// "%3" is copied as it stands.
std::string FormatText(const std::string& text, std::initializer_list<std::string> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const auto n = static_cast<std::size_t>(next - '1');
    if (text[i] == '%' && next >= '1' && next <= '9' && n < args.size()) {
      out += *(args.begin() + n);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FormatStringResource(UINT id, std::initializer_list<std::string> args) {
  return FormatText(LoadStringResource(id), args);
}
