// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/gdi/gdi.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"

namespace {

constexpr COLORREF kFace = RGB(0x12, 0x34, 0x56);

Rgba FaceRgba() {
  return MakeRgba(GetRValue(kFace), GetGValue(kFace), GetBValue(kFace));
}

// FNV-1a over every shown picture of a file, frame after frame.
std::uint64_t HashPictures(CGifViewerDoc& doc) {
  std::uint64_t h = 1469598103934665603ull;
  ComposeDocumentFrames(doc, FaceRgba(), TransparencyRule::kByColour, [&](const ShownPicture& p) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(p.pixels);
    const std::size_t n = static_cast<std::size_t>(p.width) * p.height * sizeof(Rgba);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    h = (h ^ static_cast<std::uint64_t>(p.index)) * 1099511628211ull;
    return true;
  });
  return h;
}

// What the preview shows of every corpus GIF, frame by frame, as hashes. They were taken when
// the direct composition was checked pixel for pixel against the preview's earlier drawing
// through the raster, so a change here is a change of what users see. TORVANE_WRITE_GOLDEN=1
// prints the table again.
TEST(DocFrames, PreviewPicturesOfTheCorpusKeepTheirGoldenHashes) {
  const auto files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  std::map<std::string, std::string> golden;
  {
    std::ifstream in(testsupport::TestDataDir() / "compose_golden.txt");
    std::string name, hash;
    while (in >> hash >> name) golden[name] = hash;
  }
  ASSERT_FALSE(golden.empty());
  testsupport::ScriptedUiServices ui;
  const int index = COLOR_BTNFACE;
  SetSysColors(1, &index, &kFace);
  const bool write = std::getenv("TORVANE_WRITE_GOLDEN") != nullptr;
  int compared = 0;
  for (const auto& file : files) {
    CGifViewerDoc doc;
    if (!doc.OnOpenDocument(file.string().c_str())) continue;
    const std::string name = std::filesystem::relative(file, testsupport::CorpusDir()).string();
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashPictures(doc)));
    if (write) std::printf("%s %s\n", hash, name.c_str());
    const auto it = golden.find(name);
    if (it == golden.end()) continue;  // a corpus file added later
    EXPECT_EQ(hash, it->second) << name;
    ++compared;
  }
  ResetSysColors();
  EXPECT_GT(compared, 50);
}

}  // namespace
