// SPDX-License-Identifier: GPL-3.0-or-later
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "gif/gif_hash.h"
#include "gif/gif_reader.h"
#include "platform/file/file.h"
#include "platform/wintypes.h"

namespace {
void PrintJsonString(const std::vector<std::uint8_t>& bytes) {
  std::putchar('"');
  for (std::uint8_t c : bytes) {
    if (c == '"' || c == '\\')
      std::printf("\\%c", c);
    else if (c < 0x20 || c == 0x7F)
      std::printf("\\u%04x", c);
    else
      std::putchar(c);  // bytes from 0x80 on pass as they are (UTF-8 text stays readable)
  }
  std::putchar('"');
}

void PrintJsonExtensions(const GIFEXTENSIONLIST& list) {
  std::printf("[");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const GIFEXTENSION& ext = list[i];
    const std::vector<std::uint8_t> payload = GifExtensionPayload(ext);
    std::printf("%s{\"kind\":\"%s\",\"label\":%d,\"size\":%zu", i ? "," : "", GifExtensionKind(ext),
                ext.nLabel, payload.size());
    if (ext.nLabel == kGifLabelApplication) {
      const std::string id = GifApplicationId(ext);
      std::printf(",\"application\":");
      PrintJsonString(std::vector<std::uint8_t>(id.begin(), id.end()));
    } else if (ext.nLabel == kGifLabelComment) {
      std::printf(",\"text\":");
      PrintJsonString(payload);
    }
    std::printf("}");
  }
  std::printf("]");
}

constexpr const char* kUsage = "usage: torvane-cli info [--json] [--hash] FILE.gif|FILE.bmp\n";

void PrintJson(const GIFREADRESULT& gif, const GIFIMAGEHASH* hashes) {
  std::printf("{\"width\":%d,\"height\":%d,\"loop\":%d,\"aspect\":%d,\"frames\":[",
              gif.nScreenWidth, gif.nScreenHeight, gif.nLoopCount, gif.nAspect);
  for (std::size_t i = 0; i < gif.images.size(); ++i) {
    const GIFREADIMAGE& im = gif.images[i];
    CGlobalLock lock(im.hDIB);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    std::printf(
        "%s{\"width\":%d,\"height\":%d,\"left\":%d,\"top\":%d,\"delay\":%d,"
        "\"disposal\":%d,\"transparent\":%d",
        i ? "," : "", static_cast<int>(bi->biWidth), static_cast<int>(bi->biHeight), im.nLeft,
        im.nTop, im.nDelay, im.nDisposal, im.nTransIndex);
    std::printf(",\"interlaced\":%s,\"extensions\":", im.bInterlaced ? "true" : "false");
    PrintJsonExtensions(im.extensions);
    if (hashes)
      std::printf(",\"pixels\":\"%016" PRIx64 "\",\"palette\":\"%016" PRIx64 "\"",
                  hashes[i].nPixels, hashes[i].nPalette);
    std::printf("}");
  }
  std::printf("],\"trailing\":");
  PrintJsonExtensions(gif.trailing);
  std::printf("}\n");
}

void PrintText(const std::string& path, const GIFREADRESULT& gif, const GIFIMAGEHASH* hashes) {
  std::printf("%s: %d x %d, %zu image%s, loop ", path.c_str(), gif.nScreenWidth, gif.nScreenHeight,
              gif.images.size(), gif.images.size() == 1 ? "" : "s");
  if (gif.nLoopCount < 0)
    std::printf("none (play once)\n");
  else if (gif.nLoopCount == 0)
    std::printf("0 (forever)\n");
  else
    std::printf("%d\n", gif.nLoopCount);
  for (std::size_t i = 0; i < gif.images.size(); ++i) {
    const GIFREADIMAGE& im = gif.images[i];
    CGlobalLock lock(im.hDIB);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    std::printf("  image %zu: %d x %d at (%d, %d), delay %d, disposal %d, transparent %d", i + 1,
                static_cast<int>(bi->biWidth), static_cast<int>(bi->biHeight), im.nLeft, im.nTop,
                im.nDelay, im.nDisposal, im.nTransIndex);
    if (hashes)
      std::printf(", pixels %016" PRIx64 ", palette %016" PRIx64, hashes[i].nPixels,
                  hashes[i].nPalette);
    std::printf("\n");
  }
}
}  // namespace

int RunInfo(int argc, char** argv) {
  bool json = false, hash = false;
  const char* path = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--json")) {
      json = true;
    } else if (!std::strcmp(argv[i], "--hash")) {
      hash = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "torvane-cli info: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    } else if (path) {
      std::fprintf(stderr, "torvane-cli info: only one file, please\n%s", kUsage);
      return 2;
    } else {
      path = argv[i];
    }
  }
  if (!path) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }

  if (GetFileExtension(path) == "bmp") return PrintBmpInfo(path, json);
  GIFREADRESULT gif;
  if (!ReadGifFile(path, &gif)) {
    return ReportFailure("info", path, std::string("cannot read '") + path + "' as a GIF file");
  }
  std::vector<GIFIMAGEHASH> hashes;
  if (hash) {
    hashes.resize(gif.images.size());
    for (std::size_t i = 0; i < gif.images.size(); ++i)
      HashGifImage(gif.images[i].hDIB, &hashes[i]);
  }
  if (json)
    PrintJson(gif, hash ? hashes.data() : nullptr);
  else
    PrintText(path, gif, hash ? hashes.data() : nullptr);
  return 0;
}
