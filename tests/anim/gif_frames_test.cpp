// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/gif_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/torture_gif.h"
#include "gif/gif_fixture.h"
#include "gif/gif_reader.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"

namespace {

using Pictures = std::vector<std::vector<Rgba>>;

// Scans the bytes first and composes only if the scan accepts them. A refused file gives no
// pictures and ok false; a composition that fails part way gives ok false with the pictures shown
// up to then.
Pictures Streamed(const testsupport::Bytes& file, int threads, bool* ok) {
  Pictures out;
  auto bytes = GifBytesFromMemory(file.data(), file.size());
  GifScan scan;
  *ok = ScanGif(*bytes, &scan) == GifScanError::kNone;
  if (!*ok) return out;
  GifComposeOptions o;
  o.threads = threads;
  *ok = ComposeGifFrames(*bytes, scan, o, [&](const ShownPicture& p) {
          // The pixels are copied out row after row, width times height of them with no padding
          // between rows. The cast comes first so that the product is worked out in std::size_t
          // rather than int.
          out.emplace_back(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height);
          return true;
        }) == GifComposeResult::kOk;
  return out;
}

// Through the reader and the document instead: decoding and composing done the other way.
Pictures ThroughDocument(const std::string& path, bool* ok) {
  Pictures out;
  // The document is gone when this function returns, so the pictures are kept as copies. If
  // opening fails, the && skips the composition and the list stays empty.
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
  // The torture file is always in the list, so the test still has a file to compare when there is
  // no corpus.
  std::vector<std::string> files = {dir.file("torture.gif")};
  ASSERT_TRUE(testsupport::WriteFileBytes(files[0], torture::Gif()));
  for (const auto& f : testsupport::CorpusFiles("gif", "gif")) files.push_back(f.string());
  int compared = 0;
  for (const std::string& path : files) {
    const auto bytes = testsupport::ReadFileBytes(path);
    // Files above 8 MiB (8,388,608 bytes) are left out, since each file is decoded three times and
    // its pictures are held in memory three times over.
    if (bytes.size() > (8u << 20)) continue;
    bool docOk = false, ok1 = false, ok8 = false;
    const Pictures expected = ThroughDocument(path, &docOk);
    const Pictures one = Streamed(bytes, 1, &ok1);
    const Pictures eight = Streamed(bytes, 8, &ok8);
    // These two checks come before the docOk test, so one and eight threads must agree even on a
    // file the document refuses, down to the pictures shown before a failure.
    EXPECT_EQ(ok1, ok8) << path;
    EXPECT_EQ(one == eight, true) << path;
    if (!docOk) continue;  // the canvas check and memory refusals are the document's own
    EXPECT_TRUE(ok1) << path;
    // The count is compared on its own because it prints usefully on failure; the pictures are
    // compared inside EXPECT_TRUE so that a mismatch does not dump whole pixel arrays.
    EXPECT_EQ(one.size(), expected.size()) << path;
    EXPECT_TRUE(one == expected) << path;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST(GifFrames, ScanRefusesWhatTheReaderRefuses) {
  // The torture GIF with three frames, which the end of the test scans whole. Two cases are cut
  // from it: one loses just the last byte, the trailer, and the other keeps the first 200 bytes,
  // so the file must be longer than that.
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
  // An ASSERT, because the fields checked below mean something only after a scan that succeeded.
  ASSERT_EQ(ScanGif(*bytes, &scan), GifScanError::kNone);
  EXPECT_EQ(scan.frames.size(), 3u);
  EXPECT_EQ(scan.loopCount, 0);
  EXPECT_TRUE(scan.frames[0].interlaced);
  EXPECT_EQ(scan.frames[1].transIndex, 3);
  EXPECT_EQ(scan.frames[0].tableEntries, 16);
}

// What a repair says, in a form gtest prints.
std::string Describe(const std::vector<GIFREPAIR>& repairs) {
  // Two lists give equal strings only if these fields agree repair by repair and in the same
  // order, so comparing strings compares the lists. With nDecoded 4 and nPixels 16 the text holds
  // "4/16"; no repairs give an empty string.
  std::string out;
  for (const GIFREPAIR& r : repairs)
    out += std::to_string(r.kind) + " frame " + std::to_string(r.nFrame) + " byte " +
           std::to_string(r.nByte) + " " + std::to_string(r.nDecoded) + "/" +
           std::to_string(r.nPixels) + " skipped " + std::to_string(r.nSkipped) + "; ";
  return out;
}

std::vector<GIFREPAIR> StreamedRepairs(const testsupport::Bytes& file, int threads) {
  auto bytes = GifBytesFromMemory(file.data(), file.size());
  GifScan scan;
  std::vector<GIFREPAIR> repairs;
  if (ScanGif(*bytes, &scan) != GifScanError::kNone) return repairs;
  GifComposeOptions o;
  o.threads = threads;
  // The pictures are thrown away, as only the repairs matter here. Damage that can be repaired is
  // not a failure, so kOk is expected for the broken images too.
  EXPECT_EQ(ComposeGifFrames(
                *bytes, scan, o, [](const ShownPicture&) { return true; }, &repairs),
            GifComposeResult::kOk);
  return repairs;
}

// The streaming path notes the same repairs as the reader, in the same order, whatever the
// thread count: on damaged images made here and on every corpus GIF the reader accepts.
TEST(GifFrames, StreamingNotesTheReadersRepairs) {
  using giffixture::Image;
  // Builds a 4 x 4 GIF whose first image carries the given LZW bytes and whose second image is
  // sound. The second one shows that reading picks up again in the right place after the damage:
  // had it not, further repairs would be noted.
  auto damaged = [](const testsupport::Bytes& data, bool strayAfter) {
    auto b = giffixture::Header(4, 4, 1);
    Image im;
    im.width = im.height = 4;
    giffixture::ImageDescriptor(b, im);
    b.u8(2).bytes(giffixture::SubBlocks(data));
    // These bytes stand where the next block should begin. Neither is an extension (0x21), an
    // image (0x2C) or the trailer (0x3B), so they have to be skipped to reach the second image.
    if (strayAfter) b.u8({0x00, 0x07});
    giffixture::AddImage(b, [] {
      Image whole;
      whole.pixels = {1};
      return whole;
    }());
    return b.u8(0x3B).take();
  };
  // The kinds are listed in the order they must be noted. In the first case four indices are given
  // for sixteen pixels, so the early end comes before the stray bytes that follow the data. In the
  // second, 3-bit codes are packed from the low bit up: 4 + 1 * 8 + 7 * 64 = 460 = 0x1CC, stored
  // as CC 01.
  struct Case {
    const char* name;
    testsupport::Bytes bytes;
    std::vector<GIFREPAIR::Kind> kinds;
  } cases[] = {
      {"data ends early, stray bytes",
       damaged(giffixture::LzwEncode({1, 0, 1, 0}, 2), true),
       {GIFREPAIR::kDataEndedEarly, GIFREPAIR::kStrayBytes}},
      // Clear, 1, then 7: past the table's next entry (6).
      {"bad code", damaged({0xCC, 0x01}, false), {GIFREPAIR::kBadCode}},
      {"whole", damaged(giffixture::LzwEncode(testsupport::Bytes(16, 1), 2), false), {}},
  };
  for (const Case& c : cases) {
    GIFREADRESULT read;
    ASSERT_TRUE(ReadGifMemory(c.bytes.data(), c.bytes.size(), &read)) << c.name;
    // The notes belong to the latest read, so they are copied at once, before anything else can
    // read a GIF.
    const std::vector<GIFREPAIR> expected = GetLastGifReadNotes().repairs;
    std::vector<GIFREPAIR::Kind> kinds;
    for (const GIFREPAIR& r : expected) kinds.push_back(r.kind);
    // Fixes the reader's own result first. Without it, a repair that both paths missed would go
    // unnoticed in the comparison below.
    EXPECT_EQ(kinds, c.kinds) << c.name << ": " << Describe(expected);
    for (int threads : {1, 8})
      EXPECT_EQ(Describe(StreamedRepairs(c.bytes, threads)), Describe(expected))
          << c.name << ", " << threads << " threads";
  }
  for (const auto& f : testsupport::CorpusFiles("gif", "gif")) {
    const auto bytes = testsupport::ReadFileBytes(f.string());
    if (bytes.size() > (8u << 20)) continue;
    GIFREADRESULT read;
    // A file the reader refuses has no accepted result to compare with, so it is passed over.
    if (!ReadGifMemory(bytes.data(), bytes.size(), &read)) continue;
    const std::vector<GIFREPAIR> expected = GetLastGifReadNotes().repairs;
    EXPECT_EQ(Describe(StreamedRepairs(bytes, 4)), Describe(expected)) << f;
  }
}

}  // namespace
