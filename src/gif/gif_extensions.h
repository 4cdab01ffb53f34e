// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The extension blocks a file brings that the editor does not interpret (comments, application
// blocks such as XMP or ICC profiles, plain text, labels nobody knows), kept byte for byte so
// that saving puts them back where they stood.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum : std::uint8_t {
  kGifLabelPlainText = 0x01,
  kGifLabelGraphicControl = 0xF9,
  kGifLabelComment = 0xFE,
  kGifLabelApplication = 0xFF,
};

struct GIFEXTENSION {
  std::uint8_t nLabel = 0;
  // The sub-blocks as the file held them: each length byte with its data, then the zero
  // terminator.
  std::vector<std::uint8_t> blocks;

  bool operator==(const GIFEXTENSION&) const = default;
};
using GIFEXTENSIONLIST = std::vector<GIFEXTENSION>;

// "comment", "application", "plain-text" or "unknown".
const char* GifExtensionKind(const GIFEXTENSION& ext);
// The data of all sub-blocks joined, without the length bytes (and, for an application block,
// without its identifier).
std::vector<std::uint8_t> GifExtensionPayload(const GIFEXTENSION& ext);
// The application identifier and authentication code (the 11 bytes of an application block's
// first sub-block); empty for other kinds or a short first sub-block.
std::string GifApplicationId(const GIFEXTENSION& ext);
// A comment block holding the text, cut into sub-blocks of 255 bytes.
GIFEXTENSION MakeGifComment(const std::string& text);

// The text of the first comment among the lists, in the order given; empty when none.
std::string FirstGifComment(std::span<const GIFEXTENSIONLIST* const> lists);

// The bytes of a list as a GIF stream writes it: 0x21, the label, the sub-blocks, per block.
void AppendGifExtensions(const GIFEXTENSIONLIST& list, std::vector<std::uint8_t>* out);
std::size_t GifExtensionsSize(const GIFEXTENSIONLIST& list);
// Reads back what AppendGifExtensions wrote; false (and *list empty) when the bytes are not
// exactly such a run of blocks. For bytes that may come from another process.
bool ParseGifExtensions(std::span<const std::uint8_t> bytes, GIFEXTENSIONLIST* list);
