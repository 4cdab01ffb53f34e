// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/gif_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/torture_gif.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"

namespace {

using Pictures = std::vector<std::vector<Rgba>>;

Pictures Streamed(const testsupport::Bytes& file, int threads, bool* ok) {
  Pictures out;
  auto bytes = GifBytesFromMemory(file.data(), file.size());
  GifScan scan;
  *ok = ScanGif(*bytes, &scan) == GifScanError::kNone;
  if (!*ok) return out;
  GifComposeOptions o;
  o.threads = threads;
  *ok = ComposeGifFrames(*bytes, scan, o, [&](const ShownPicture& p) {
          out.emplace_back(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height);
          return true;
        }) == GifComposeResult::kOk;
  return out;
}

// Through the reader and the document instead: decoding and composing done the other way.
Pictures ThroughDocument(const std::string& path, bool* ok) {
  Pictures out;
  CGifViewerDoc doc;
  *ok = doc.OnOpenDocument(path.c_str()) &&
        ComposeDocumentFrames(doc, 0, TransparencyRule::kByIndex, [&](const ShownPicture& p) {
          out.emplace_back(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height);
          return true;
        });
  return out;
}

// The streaming path (scan, parallel LZW, ordered composition) gives what the reader and the
// document give, on the torture file and on every corpus GIF both open, for 1 and 8 threads.
TEST(GifFrames, StreamingMatchesTheDocumentPathForAnyThreadCount) {
  testsupport::ScriptedUiServices ui;
  testsupport::TempDir dir;
  std::vector<std::string> files = {dir.file("torture.gif")};
  ASSERT_TRUE(testsupport::WriteFileBytes(files[0], torture::Gif()));
  for (const auto& f : testsupport::CorpusFiles("gif", "gif")) files.push_back(f.string());
  int compared = 0;
  for (const std::string& path : files) {
    const auto bytes = testsupport::ReadFileBytes(path);
    if (bytes.size() > (8u << 20)) continue;
    bool docOk = false, ok1 = false, ok8 = false;
    const Pictures expected = ThroughDocument(path, &docOk);
    const Pictures one = Streamed(bytes, 1, &ok1);
    const Pictures eight = Streamed(bytes, 8, &ok8);
    EXPECT_EQ(ok1, ok8) << path;
    EXPECT_EQ(one == eight, true) << path;
    if (!docOk) continue;  // the canvas check and memory refusals are the document's own
    EXPECT_TRUE(ok1) << path;
    EXPECT_EQ(one.size(), expected.size()) << path;
    EXPECT_TRUE(one == expected) << path;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST(GifFrames, ScanRefusesWhatTheReaderRefuses) {
  auto good = torture::Gif(3);
  struct Case {
    const char* name;
    testsupport::Bytes bytes;
    GifScanError error;
  } cases[] = {
      {"not a GIF", {'G', 'I', 'F', '8', '8', 'a', 0, 0}, GifScanError::kNotGif},
      {"cut before the trailer", {good.begin(), good.end() - 1}, GifScanError::kTruncated},
      {"cut inside the data", {good.begin(), good.begin() + 200}, GifScanError::kTruncated},
      {"no image", giffixture::Header(2, 2).u8(0x3B).take(), GifScanError::kNoImage},
  };
  for (const Case& c : cases) {
    auto bytes = GifBytesFromMemory(c.bytes.data(), c.bytes.size());
    GifScan scan;
    EXPECT_EQ(ScanGif(*bytes, &scan), c.error) << c.name;
  }
  auto bytes = GifBytesFromMemory(good.data(), good.size());
  GifScan scan;
  ASSERT_EQ(ScanGif(*bytes, &scan), GifScanError::kNone);
  EXPECT_EQ(scan.frames.size(), 3u);
  EXPECT_EQ(scan.loopCount, 0);
  EXPECT_TRUE(scan.frames[0].interlaced);
  EXPECT_EQ(scan.frames[1].transIndex, 3);
  EXPECT_EQ(scan.frames[0].tableEntries, 16);
}

}  // namespace
