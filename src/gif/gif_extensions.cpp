// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_extensions.h"

#include <algorithm>
#include <utility>

namespace {
// Builds, measures, writes and reads back extension blocks whose sub-block chain is held raw,
// length bytes and zero terminator included. Writing a block is therefore a plain copy behind two
// bytes. Parsing checks that each chain is complete, but writing copies the bytes as they are, so
// whoever fills a block must end it with its terminator.
constexpr std::uint8_t kIntroducer = 0x21;
constexpr std::size_t kAppIdLen = 11;
}  // namespace

const char* GifExtensionKind(const GIFEXTENSION& ext) {
  switch (ext.nLabel) {
    case kGifLabelComment:
      return "comment";
    case kGifLabelApplication:
      return "application";
    case kGifLabelPlainText:
      return "plain-text";
    default:
      return "unknown";
  }
}

std::vector<std::uint8_t> GifExtensionPayload(const GIFEXTENSION& ext) {
  std::vector<std::uint8_t> out;
  const auto& b = ext.blocks;
  std::size_t i = 0;
  // An application block's first sub-block is its identifier, not its data.
  if (ext.nLabel == kGifLabelApplication && !b.empty()) i = 1 + b[0];
  // Ends at the terminator or at the end of the bytes, so an identifier length pointing past the
  // end yields an empty payload.
  for (; i < b.size() && b[i] != 0;) {
    // A length of 10 with only 4 bytes after it is cut to 4.
    const std::size_t n = std::min<std::size_t>(b[i], b.size() - i - 1);
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(i + 1),
               b.begin() + static_cast<std::ptrdiff_t>(i + 1 + n));
    i += 1 + n;
  }
  return out;
}

std::string GifApplicationId(const GIFEXTENSION& ext) {
  // Needs 12 bytes, the length byte plus 11; a longer first sub-block passes and gives its first
  // 11.
  if (ext.nLabel != kGifLabelApplication || ext.blocks.size() < 1 + kAppIdLen ||
      ext.blocks[0] < kAppIdLen)
    return {};
  return std::string(ext.blocks.begin() + 1, ext.blocks.begin() + 1 + kAppIdLen);
}

GIFEXTENSION MakeGifComment(const std::string& text) {
  GIFEXTENSION ext;
  ext.nLabel = kGifLabelComment;
  // 600 bytes become sub-blocks of 255, 255 and 90; empty text leaves the terminator alone.
  for (std::size_t i = 0; i < text.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, text.size() - i);
    ext.blocks.push_back(static_cast<std::uint8_t>(n));
    ext.blocks.insert(ext.blocks.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                      text.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  ext.blocks.push_back(0);
  return ext;
}

std::string FirstGifComment(std::span<const GIFEXTENSIONLIST* const> lists) {
  for (const GIFEXTENSIONLIST* list : lists)
    for (const GIFEXTENSION& ext : *list)
      if (ext.nLabel == kGifLabelComment) {
        // The first comment decides even when its payload is empty.
        const std::vector<std::uint8_t> p = GifExtensionPayload(ext);
        return std::string(p.begin(), p.end());
      }
  return {};
}

void AppendGifExtensions(const GIFEXTENSIONLIST& list, std::vector<std::uint8_t>* out) {
  for (const GIFEXTENSION& ext : list) {
    out->push_back(kIntroducer);
    out->push_back(ext.nLabel);
    out->insert(out->end(), ext.blocks.begin(), ext.blocks.end());
  }
}

std::size_t GifExtensionsSize(const GIFEXTENSIONLIST& list) {
  std::size_t n = 0;
  // The 2 counts the introducer and label, so the sum matches what AppendGifExtensions adds.
  for (const GIFEXTENSION& ext : list) n += 2 + ext.blocks.size();
  return n;
}

bool ParseGifExtensions(std::span<const std::uint8_t> bytes, GIFEXTENSIONLIST* list) {
  list->clear();
  std::size_t i = 0;
  while (i < bytes.size()) {
    // The shortest block is introducer, label and terminator. Breaking out leaves i short of the
    // end, which marks the failure below.
    if (bytes.size() - i < 3 || bytes[i] != kIntroducer) break;
    GIFEXTENSION ext;
    ext.nLabel = bytes[i + 1];
    std::size_t j = i + 2;
    // Every sub-block must lie inside, and the chain must end with its terminator.
    while (j < bytes.size() && bytes[j] != 0) j += 1 + bytes[j];
    if (j >= bytes.size()) break;
    ext.blocks.assign(bytes.begin() + static_cast<std::ptrdiff_t>(i + 2),
                      bytes.begin() + static_cast<std::ptrdiff_t>(j + 1));
    list->push_back(std::move(ext));
    i = j + 1;
  }
  // Empty input also ends here, as a valid empty list.
  if (i == bytes.size()) return true;
  list->clear();
  return false;
}
