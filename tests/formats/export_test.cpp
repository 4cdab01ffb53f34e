// SPDX-License-Identifier: GPL-3.0-or-later
// Exports of the shown pictures and the round trips back into an animation, through the
// document and through torvane-cli.

#include <gtest/gtest.h>

#include <filesystem>

#include "anim/doc_export.h"
#include "anim/doc_frames.h"
#include "formats/picture_fixtures.h"
#include "model/doc_fixtures.h"
#include "model/video_import.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"

using fixtures::MakeGif;
using picturetests::Collected;
using testsupport::ScriptedUiServices;
using testsupport::TempDir;

namespace {

struct Shown {
  std::vector<std::vector<Rgba>> pictures;
  std::vector<int> delays;
};

Shown Compose(const CGifViewerDoc& doc) {
  Shown s;
  ComposeDocumentFrames(doc, 0, TransparencyRule::kByIndex, [&](const ShownPicture& p) {
    s.pictures.emplace_back(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height);
    s.delays.push_back(p.delay);
    return true;
  });
  return s;
}

Shown Merged(const Shown& s) {
  Shown m;
  for (std::size_t i = 0; i < s.pictures.size(); ++i) {
    if (!m.pictures.empty() && m.pictures.back() == s.pictures[i]) {
      m.delays.back() += s.delays[i];
      continue;
    }
    m.pictures.push_back(s.pictures[i]);
    m.delays.push_back(s.delays[i]);
  }
  return m;
}

// Every disposal, a frame inside the canvas, transparency over earlier frames.
testsupport::Bytes TortureGif() {
  return MakeGif(4, 3, 2,
                 {{0, 0, 4, 3, 10, 1, -1, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
                  {1, 1, 2, 2, 20, 3, 0, {0, 2, 3, 0}},
                  {0, 0, 2, 1, 5, 2, -1, {3, 3}},
                  {2, 0, 2, 3, 0, 0, 1, {1, 0, 1, 2, 1, 1}}});
}

// A 16x8 H.264 clip of `frames` different pictures, 10 cs each.
std::vector<std::uint8_t> MakeClip(int frames) {
  AnimationFormat f;
  f.width = 16;
  f.height = 8;
  f.frameCount = frames;
  auto writer = MakeMp4Writer(f);
  std::vector<std::uint8_t> clip;
  for (int k = 0; k < frames; ++k)
    if (!writer->Add(picturetests::Pattern(16, 8, k, false).data(), 10)) return {};
  if (!writer->Finish(&clip)) clip.clear();
  return clip;
}

int Cli(const std::string& args, std::string* err = nullptr) {
  const std::string redirect = err ? " 2>&1" : " 2>/dev/null";
  return testsupport::RunCommand(std::string(TORVANE_CLI_PATH) + " " + args + redirect, err);
}

}  // namespace

// GIF -> APNG -> GIF (and WebP, lossless) shows the same pictures with the same delays and
// looping.
TEST(Export, ApngAndWebpRoundTripsShowTheSamePictures) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.gif"), TortureGif()));
  ScriptedUiServices ui;
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.file("in.gif").c_str()));
  const Shown want = Compose(doc);
  ASSERT_EQ(want.pictures.size(), 4u);
  for (ExportFormat format : {ExportFormat::kApng, ExportFormat::kWebp}) {
    const std::string out = dir.file(format == ExportFormat::kApng ? "out.apng" : "out.webp");
    ExportOptions options;
    options.format = format;
    const FormatResult r = ExportDocument(doc, out, options);
    ASSERT_TRUE(r) << r.reason;
    CGifViewerDoc back;
    ASSERT_TRUE(back.OnOpenDocument(out.c_str())) << out;
    const Shown got = Compose(back);
    // libwebp's encoder folds a picture equal to the one before into that one's time: the
    // same pictures are shown for the same time, in fewer frames.
    const Shown expected = format == ExportFormat::kWebp ? Merged(want) : want;
    EXPECT_EQ(got.pictures, expected.pictures) << out;
    EXPECT_EQ(got.delays, expected.delays) << out;
    EXPECT_EQ(LoopValueFromSettings(back.GetLoopSettings()), 2) << out;
  }
}

TEST(Export, PngFolderAndMp4) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.gif"), TortureGif()));
  ScriptedUiServices ui;
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.file("in.gif").c_str()));
  const Shown want = Compose(doc);
  ExportOptions png;
  png.format = ExportFormat::kPng;
  ASSERT_TRUE(ExportDocument(doc, dir.file("frames"), png));
  for (int i = 0; i < 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frames/frame%04d.png", i + 1);
    const testsupport::Bytes file = testsupport::ReadFileBytes(dir.file(name));
    Collected got;
    ASSERT_TRUE(ReadPngPictures(file.data(), file.size(), got)) << name;
    const auto* px = reinterpret_cast<const Rgba*>(got.pictures[0].data());
    EXPECT_EQ(std::vector<Rgba>(px, px + 12), want.pictures[i]) << name;
  }

  ExportOptions mp4;
  mp4.format = ExportFormat::kMp4;
  ASSERT_TRUE(ExportDocument(doc, dir.file("out.mp4"), mp4));
  // Odd sizes are padded to even ones; the clip lasts as long as the animation (the delay of 0
  // is shown for 10 cs, as browsers do).
  VideoOptions every;
  every.fps = 100;
  Collected clip;
  ASSERT_TRUE(ReadVideoPictures(dir.file("out.mp4"), every, clip));
  EXPECT_EQ(clip.info.width, 4);
  EXPECT_EQ(clip.info.height, 4);
  EXPECT_NEAR(static_cast<double>(clip.pictures.size()), 10 + 20 + 5 + 10, 1);
}

// A cancelled export leaves everything as it was: no new folder, no frames in an existing one,
// an existing file unchanged.
TEST(Export, CancelledExportWritesNothing) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.gif"), TortureGif()));
  ScriptedUiServices ui;
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.file("in.gif").c_str()));
  std::filesystem::create_directory(dir.file("old"));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("old.webp"), testsupport::Bytes(5, 'x')));
  const struct {
    ExportFormat format;
    const char* target;
  } cases[] = {{ExportFormat::kPng, "new"},
               {ExportFormat::kPng, "old"},
               {ExportFormat::kWebp, "old.webp"},
               {ExportFormat::kMp4, "new.mp4"}};
  for (const auto& c : cases) {
    ExportOptions options;
    options.format = c.format;
    int seen = 0;
    const FormatResult r = ExportDocument(doc, dir.file(c.target), options, [&](int done, int) {
      seen = done;
      return done < 2;
    });
    EXPECT_EQ(r.status, FormatStatus::kCancelled) << c.target;
    EXPECT_EQ(seen, 2);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.mp4")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("old")));
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("old.webp")), testsupport::Bytes(5, 'x'));
}

// The command line: formats by content, the library's reason on damage, nothing written.
TEST(Export, CliConvertsAndExportsAndReportsDamage) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.gif"), TortureGif()));
  const std::string q = "'" + dir.path().string() + "/";
  ASSERT_EQ(Cli("export --format apng " + q + "in.gif' " + q + "a.apng'"), 0);
  ASSERT_EQ(Cli("convert -o " + q + "back.gif' " + q + "a.apng'"), 0);
  EXPECT_EQ(Cli("export --format webp --quality 80 " + q + "in.gif' " + q + "a.webp'"), 0);
  EXPECT_EQ(Cli("export --format jpeg " + q + "in.gif' " + q + "x'"), 2);
  EXPECT_EQ(Cli("export --format png --quality 3 " + q + "in.gif' " + q + "x'"), 2);

  testsupport::Bytes apng = testsupport::ReadFileBytes(dir.file("a.apng"));
  apng.resize(apng.size() - 30);
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("cut.png"), apng));
  std::string err;
  EXPECT_EQ(Cli("convert -o " + q + "none.gif' " + q + "cut.png'", &err), 1);
  EXPECT_NE(err.find("cut.png"), std::string::npos) << err;
  EXPECT_NE(err.find("chunk"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.gif")));
  EXPECT_EQ(Cli("convert --fps 0 -o " + q + "none.gif' " + q + "in.gif'"), 2);
}

// A clip piped in has no name: its container is known by its bytes. --no-reduce refuses what
// it would otherwise reduce (a clip always, a picture of many colours), saying why.
TEST(Export, CliKnowsPipedClipsAndNoReduceSaysWhatItRefuses) {
  TempDir dir;
  const std::vector<std::uint8_t> clip = MakeClip(10);
  ASSERT_FALSE(clip.empty());
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("clip.mp4"), clip));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("clip.data"), clip));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("notes"), testsupport::Bytes(300, 'a')));
  EXPECT_EQ(DetectImageFormat(dir.file("clip.data")), ImageFormat::kVideo);
  EXPECT_EQ(DetectImageFormat(dir.file("notes")), ImageFormat::kUnknown);
  ASSERT_TRUE(EncodePng(picturetests::Pattern(40, 40, 1, false).data(), 40, 40, &png));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("many.png"), png));

  const std::string q = "'" + dir.path().string() + "/";
  std::string out;
  EXPECT_EQ(Cli("convert -o " + q + "piped.gif' - < " + q + "clip.mp4'", &out), 0) << out;
  EXPECT_NE(out.find("10 frames, 16x8"), std::string::npos) << out;
  // info tells the format, the size and the pictures; a clip's count is the sampling's estimate.
  ASSERT_EQ(Cli("export --format apng " + q + "clip.mp4' " + q + "clip.apng'"), 0);
  const struct {
    std::string args;
    const char* says;
  } infos[] = {
      {"info - < " + q + "clip.mp4'", "standard input: video, 16 x 8, about 10 pictures"},
      {"info " + q + "many.png'", "many.png: png, 40 x 40, 1 picture\n"},
      {"info --json " + q + "clip.apng'",
       "{\"format\":\"apng\",\"width\":16,\"height\":8,\"pictures\":10,\"loop\":0,"
       "\"duration\":100}"},
  };
  for (const auto& i : infos) {
    out.clear();
    EXPECT_EQ(Cli(i.args, &out), 0) << i.args;
    EXPECT_NE(out.find(i.says), std::string::npos) << out;
  }

  const struct {
    const char* input;
    const char* named;
    const char* reason;
  } refused[] = {
      {"- < ", "standard input", "a video's colours are always reduced"},
      {"", "clip.mp4", "a video's colours are always reduced"},
      {"", "many.png", "has more than 256 colours"},
  };
  for (const auto& r : refused) {
    const std::string name = std::string(r.named) == "standard input" ? "clip.mp4" : r.named;
    out.clear();
    EXPECT_EQ(Cli("convert --no-reduce -o " + q + "no.gif' " + r.input + q + name + "'", &out), 1);
    EXPECT_NE(out.find(std::string(r.named) + ": " + r.reason), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("no.gif")));
  }
}

namespace {
struct ScriptedVideoUi : CVideoImportUi {
  bool accept = true;
  double fps = 10;
  bool AskOptions(const std::string&, VideoOptions* options) override {
    options->fps = fps;
    return accept;
  }
};
}  // namespace

// A clip is opened through the long-work runner with the sampling the dialog chose; 取消 there,
// or in the dialog, opens nothing and explains nothing.
TEST(Export, VideoOpensAsLongWorkWithTheChosenSamplingAndCancels) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("clip.mp4"), MakeClip(20)));
  ScriptedUiServices ui;
  ScriptedVideoUi video;
  SetVideoImportUi(&video);
  struct Case {
    bool accept;
    int cancelAfter;
    bool opens;
    int frames;
  } cases[] = {{true, -1, true, 10}, {true, 3, false, 0}, {false, -1, false, 0}};
  for (const Case& c : cases) {
    video.accept = c.accept;
    video.fps = 5;  // 2 s of clip
    ui.CancelLongWorkAfter(c.cancelAfter);
    CGifViewerDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(dir.file("clip.mp4").c_str()) != FALSE, c.opens);
    EXPECT_EQ(doc.GetFrameCount(), c.frames);
    EXPECT_EQ(doc.m_bLoadCancelled != FALSE, !c.opens);
    EXPECT_TRUE(ui.Messages().empty());
  }
  SetVideoImportUi(nullptr);
  ASSERT_EQ(ui.LongWorkLabels().size(), 2u);
  EXPECT_NE(ui.LongWorkLabels()[0].find("clip.mp4"), std::string::npos);
}
