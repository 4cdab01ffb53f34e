// SPDX-License-Identifier: GPL-3.0-or-later
// The colour-reduction question offers the dithering: the answer decides how the inserted
// true-colour image is reduced, and is what the next question shows first.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/dib_fixtures.h"
#include "image/normalize.h"
#include "model/gif_viewer_doc.h"
#include "res/string_ids.h"
#include "support/scripted_ui_services.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Answers the question with a choice as a user would; plain boxes as the script says.
class ChoosingUiServices : public testsupport::ScriptedUiServices {
 public:
  // Serves as both the user's answer and a log: the ids land in asked and the starting choices in
  // shownFirst, in step with each other.
  int AskWithChoice(const std::string&, UINT nIDPrompt, const std::string& label,
                    const std::vector<std::string>& choices, int* pChoice) override {
    asked.push_back(nIDPrompt);
    // The incoming *pChoice is the entry shown as selected, so it must be recorded before the
    // answer overwrites it.
    shownFirst.push_back(*pChoice);
    m_label = label;
    m_choices = choices;
    if (!answerYes) return IDNO;
    *pChoice = pick;
    return IDYES;
  }
  bool answerYes = true;
  int pick = 0;
  std::vector<UINT> asked;
  std::vector<int> shownFirst;
  std::string m_label;
  std::vector<std::string> m_choices;
};

// Red follows the column (0 to 234 in steps of 6) and green the row (0 to 225 in steps of 15), so
// all 40 × 16 = 640 pixels differ. An 8-bit palette holds 256 colours, so the reduction has to
// approximate.
dibfixtures::DibSpec Gradient24() {
  std::vector<std::uint32_t> px;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x)
      px.push_back((std::uint32_t(x * 6) << 16) | (std::uint32_t(y * 15) << 8) |
                   std::uint32_t(x + y));
  return {.width = 40, .height = 16, .bitCount = 24, .pixels = dibfixtures::Rows24(40, px)};
}

// Puts the default options back even when an ASSERT leaves the test early; otherwise the chosen
// dithering could carry over into later tests.
struct RestoreReduceOptions {
  ~RestoreReduceOptions() { SetFrameReduceOptions(QUANTIZEOPTIONS{}); }
};

}  // namespace

TEST(ReduceChoice, TheDitheringChosenIsTheOneUsedAndShownNextTime) {
  RestoreReduceOptions restore;
  ChoosingUiServices ui;
  const dibfixtures::Bytes dib = dibfixtures::PackedDib(Gradient24());
  testsupport::TempDir dir;
  ASSERT_TRUE(
      testsupport::WriteFileBytes(dir.file("deep.bmp"), dibfixtures::BmpFile(Gradient24())));

  // The position in the list of choices doubles as the EDither value, so reordering either one
  // breaks this cast.
  ui.pick = static_cast<int>(EDither::kOrdered);
  CGifViewerDoc doc;
  doc.OnNewDocument();
  ASSERT_TRUE(doc.InsertFramesFromFile(0, dir.file("deep.bmp"), TRUE));
  ASSERT_EQ(ui.asked, (std::vector<UINT>{IDS_ASK_REDUCE_COLORS}));
  EXPECT_EQ(ui.shownFirst.back(), 0) << "the first question shows no dithering";
  EXPECT_EQ(ui.m_choices.size(), 3u);
  EXPECT_FALSE(ui.m_label.empty());

  QUANTIZEOPTIONS ordered;
  ordered.dither = EDither::kOrdered;
  HDIB want = ConvertTo8Bit(dib.data(), dib.size(), ordered);
  // The undithered result is the control: without the comparison against it, an answer that was
  // ignored could still pass.
  HDIB plain = ConvertTo8Bit(dib.data(), dib.size());
  ASSERT_TRUE(want && plain);
  auto bytes = [](HDIB h) {
    CGlobalLock lock(h);
    return dibfixtures::Bytes(lock.as<std::uint8_t>(), lock.as<std::uint8_t>() + GlobalSize(h));
  };
  const dibfixtures::Bytes got = bytes(doc.GetFrame(0)->m_hDIB);
  EXPECT_EQ(got, bytes(want));
  EXPECT_NE(got, bytes(plain));
  GlobalFree(want);
  GlobalFree(plain);

  // The next question starts from the last answer; declining inserts nothing.
  ui.answerYes = false;
  // Position 1 is just after the frame already inserted, so the refusal comes from the answer and
  // not from the index.
  EXPECT_FALSE(doc.InsertFramesFromFile(1, dir.file("deep.bmp"), TRUE));
  EXPECT_EQ(ui.shownFirst.back(), static_cast<int>(EDither::kOrdered));
  EXPECT_EQ(doc.GetFrameCount(), 1);
}
