// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GIF block bytes both the reader and the scan walk.

#include <cstdint>

namespace gifblock {
enum : std::uint8_t {
  kExtensionIntroducer = 0x21,
  kImageSeparator = 0x2C,
  kTrailer = 0x3B,
  kLabelPlainText = 0x01,
  kLabelGraphicControl = 0xF9,
  kLabelApplication = 0xFF,
};
constexpr int kSignatureLen = 6;
constexpr int kScreenDescriptorLen = 7;
constexpr int kImageDescriptorLen = 9;
constexpr std::uint8_t kColorTableFlag = 0x80;
constexpr std::uint8_t kInterlaceFlag = 0x40;
}  // namespace gifblock
