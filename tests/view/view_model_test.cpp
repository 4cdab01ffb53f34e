// SPDX-License-Identifier: GPL-3.0-or-later
// Random editing sessions against a reference model: frames as plain pixel arrays, an undo
// history of whole model states. After every command the document must equal the model, and
// after a save the file must read back as the model. Fixed seeds, so a failure repeats.
//
// TORVANE_MODEL_SEQUENCES and TORVANE_MODEL_STEPS make a longer run (the benchmark-style
// target `model_soak` sets them).

#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <random>
#include <string>

#include "gif/gif_reader.h"
#include "image/dib.h"
#include "res/command_ids.h"
#include "support/test_support.h"
#include "view_harness.h"

namespace {

using viewharness::ViewHarness;

// Plays random commands on a real view and on a plain copy of its frames, and compares the two
// after each step. Session.Step picks a selection and a command, works out the expected frames
// with the functions here, runs the command through the harness and reads the document back. Undo
// and redo move whole models between two stacks, and a save is checked by reading the file again.
// Only frame order, sizes and pixel indices are compared.
struct ModelFrame {
  int w = 0;
  int h = 0;
  std::vector<BYTE> px;  // row by row from the top
  bool operator==(const ModelFrame&) const = default;
};
using Model = std::vector<ModelFrame>;

ModelFrame Rotated(const ModelFrame& f, int angle) {
  // The copy already has the right pixel count, since a turn only swaps width and height.
  ModelFrame out = f;
  if (angle == 180) {
    std::reverse(out.px.begin(), out.px.end());
    return out;
  }
  out.w = f.h;
  out.h = f.w;
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      // Clockwise: the new top row is the old left column read upwards.
      const int sx = angle == 90 ? y : f.w - 1 - y;
      // Take a frame 2 wide and 3 high with rows 0 1, 2 3, 4 5: at 90 the rows become 4 2 0 and 5
      // 3 1. At 270 the new top row is the old right column read downwards.
      const int sy = angle == 90 ? f.h - 1 - x : x;
      out.px[static_cast<std::size_t>(y * out.w + x)] =
          f.px[static_cast<std::size_t>(sy * f.w + sx)];
    }
  return out;
}

ModelFrame Flipped(const ModelFrame& f, bool upsideDown) {
  ModelFrame out = f;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const int sx = upsideDown ? x : f.w - 1 - x;
      const int sy = upsideDown ? f.h - 1 - y : y;
      out.px[static_cast<std::size_t>(y * f.w + x)] = f.px[static_cast<std::size_t>(sy * f.w + sx)];
    }
  return out;
}

ModelFrame FromDib(HDIB dib, int w, int h) {
  ModelFrame f{w, h, std::vector<BYTE>(static_cast<std::size_t>(w * h))};
  // GetDIBPixel takes the row before the column.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) GetDIBPixel(dib, y, x, &f.px[static_cast<std::size_t>(y * w + x)]);
  return f;
}

Model FromDocument(const CGifViewerDoc& doc) {
  Model m;
  for (const CGifFrame* f : doc.m_frameList)
    m.push_back(FromDib(f->m_hDIB, f->m_nWidth, f->m_nHeight));
  return m;
}

// Holds the view with its document and the model that shadows it. m_model, m_undo and m_redo must
// change in step with the commands sent to the view, or later steps report a difference that is
// not there.
class Session {
 public:
  Session(unsigned seed, int levels) : m_rng(seed), m_levels(levels) {
    const int n = Pick(1, 5);
    std::vector<BYTE> fills;
    for (int i = 0; i < n; ++i) fills.push_back(static_cast<BYTE>(i));
    m_h = std::make_unique<ViewHarness>(kSide, kSide, fills);
    // Every frame a pattern of its own, so that a turn, a flip or a swap shows.
    for (int i = 0; i < n; ++i) {
      CGifFrame* f = m_h->doc.GetFrame(i);
      std::vector<BYTE> px(kSide * kSide);
      for (BYTE& p : px) p = static_cast<BYTE>(Pick(0, 15));
      // SetImage hands back the image it replaces, which is freed here; the new one stays with the
      // frame.
      GlobalFree(f->SetImage(Dib(kSide, kSide, px)));
    }
    m_h->view->SetUndoLevels(levels);
    // The model is taken only after the patterns are in, so both sides start equal and with no
    // undo steps.
    m_model = FromDocument(m_h->doc);
  }

  // One random command; false with a message when document and model part.
  bool Step(std::string& log) {
    RandomSelection();
    const int n = static_cast<int>(m_model.size());
    // The expected result is built on a copy, so m_model still holds the state before the command
    // for Push to store.
    Model next = m_model;
    UINT id = 0;
    switch (Pick(0, 9)) {
      case 0:
        id = ID_FRAME_DELETE;
        // Erase from the back, so that the smaller indices still to come stay valid.
        for (auto it = m_sel.rbegin(); it != m_sel.rend(); ++it) next.erase(next.begin() + *it);
        break;
      case 1:
      case 2: {
        const bool up = Pick(0, 1) == 0;
        id = up ? ID_FRAME_MOVE_UP : ID_FRAME_MOVE_DOWN;
        // Only an unbroken run moves in the model: {1, 2} gives 2 - 1 + 1 = 2, its size, while {1,
        // 3} gives 3 against a size of 2.
        const bool block =
            !m_sel.empty() && m_sel.back() - m_sel.front() + 1 == static_cast<int>(m_sel.size());
        // The rotation carries the one neighbour across the block. With A B C D and {1, 2}
        // selected, up gives B C A D and down gives A D B C. A block already at that end stays
        // put.
        if (block && up && m_sel.front() > 0)
          std::rotate(next.begin() + m_sel.front() - 1, next.begin() + m_sel.front(),
                      next.begin() + m_sel.back() + 1);
        else if (block && !up && m_sel.back() < n - 1)
          std::rotate(next.begin() + m_sel.front(), next.begin() + m_sel.back() + 1,
                      next.begin() + m_sel.back() + 2);
        break;
      }
      case 3:
      case 4: {
        const int angle = 90 * Pick(1, 3);
        id = angle == 90    ? ID_TOOLS_ROTATE_90
             : angle == 180 ? ID_TOOLS_ROTATE_180
                            : ID_TOOLS_ROTATE_270;
        for (int i : m_sel)
          next[static_cast<std::size_t>(i)] = Rotated(next[static_cast<std::size_t>(i)], angle);
        break;
      }
      case 5: {
        const bool upsideDown = Pick(0, 1) == 0;
        id = upsideDown ? ID_TOOLS_FLIP_VERT : ID_TOOLS_FLIP_HORZ;
        for (int i : m_sel)
          next[static_cast<std::size_t>(i)] =
              Flipped(next[static_cast<std::size_t>(i)], upsideDown);
        break;
      }
      case 6:
      case 7:
        return Walk(log, true);
      case 8:
        return Walk(log, false);
      default:
        return SaveAndReopen(log);
    }
    log += " cmd " + std::to_string(id) + " sel " + std::to_string(m_sel.size());
    // A disabled command is not sent and the expected result is dropped; the document must still
    // equal the old model.
    if (!m_h->State(id).m_bEnabled) return Same(log);
    m_h->Run(id);
    // A command that leaves the model as it was, such as a turn with nothing selected, adds no
    // undo state and keeps the redo states.
    if (next != m_model) Push(std::move(next));
    return Same(log);
  }

 private:
  static constexpr int kSide = 5;

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

  // Borrows a temporary frame to build an image. The handle is taken out before the frame is
  // deleted, so it outlives the frame and belongs to the caller.
  static HDIB Dib(int w, int h, const std::vector<BYTE>& px) {
    CGifFrame* f = stripfixture::MakeFrame(w, h, 0, 0, px);
    HDIB dib = f->m_hDIB;
    f->m_hDIB = nullptr;
    delete f;
    return dib;
  }

  // Selects one frame, a run from a to b, or each frame by a coin toss, which may select none.
  // m_sel is filled in ascending order, and Step relies on that for erasing and for finding a
  // block.
  void RandomSelection() {
    m_h->view->ClearSelection();
    m_sel.clear();
    const int n = static_cast<int>(m_model.size());
    if (n == 0) return;
    const int kind = Pick(0, 2);
    int a = Pick(0, n - 1), b = Pick(a, n - 1);
    for (int i = 0; i < n; ++i) {
      const bool in = kind == 0 ? i == a : kind == 1 ? (i >= a && i <= b) : Pick(0, 1) == 1;
      if (!in) continue;
      m_sel.push_back(i);
      m_h->view->SelectTile(i);
    }
  }

  // Stores the current model as the newest undo state, drops the oldest beyond m_levels and
  // forgets the redo states, as a new edit ends that branch.
  void Push(Model next) {
    m_undo.push_back(std::move(m_model));
    if (static_cast<int>(m_undo.size()) > m_levels) m_undo.erase(m_undo.begin());
    m_redo.clear();
    m_model = std::move(next);
  }

  // Undo or redo in the document and the model alike.
  bool Walk(std::string& log, bool undo) {
    log += undo ? " undo" : " redo";
    std::vector<Model>& from = undo ? m_undo : m_redo;
    std::vector<Model>& to = undo ? m_redo : m_undo;
    const UINT id = undo ? ID_EDIT_UNDO : ID_EDIT_REDO;
    // The command must be enabled exactly when the model has a state to go to, which also checks
    // the undo depth.
    if (m_h->State(id).m_bEnabled != !from.empty()) return Fail(log, "offered wrongly");
    if (from.empty()) return true;
    m_h->Run(id);
    // One state leaves a stack for each one that enters the other, so their total cannot grow past
    // m_levels and needs no trimming here.
    to.push_back(std::move(m_model));
    m_model = std::move(from.back());
    from.pop_back();
    return Same(log);
  }

  bool SaveAndReopen(std::string& log) {
    log += " save";
    // With every frame deleted there is nothing to write, so the step passes without a save.
    if (m_model.empty()) return true;
    const std::string path = m_dir.file("model.gif");
    // Frames turned a quarter stay within the square canvas: no question comes.
    if (!m_h->doc.OnSaveDocument(path.c_str())) return Fail(log, "save failed");
    GIFREADRESULT gif;
    if (!ReadGifFile(path, &gif)) return Fail(log, "saved file unreadable");
    Model read;
    for (std::size_t i = 0; i < gif.images.size(); ++i) {
      CGifFrame f;
      f.SetImage(gif.images[i].hDIB);
      // The frame f now holds this image; clearing the handle in the result leaves it a single
      // owner.
      gif.images[i].hDIB = nullptr;
      read.push_back(FromDib(f.m_hDIB, f.m_nWidth, f.m_nHeight));
    }
    if (read != m_model) return Fail(log, "the file differs from the model");
    // The undo and redo stacks are left alone, so the view is expected to keep its history across
    // a save.
    return true;
  }

  bool Same(std::string& log) {
    if (FromDocument(m_h->doc) != m_model) return Fail(log, "the document differs from the model");
    return true;
  }

  bool Fail(std::string& log, const char* why) {
    log += std::string(" <- ") + why;
    return false;
  }

  std::mt19937 m_rng;
  int m_levels;
  std::unique_ptr<ViewHarness> m_h;
  testsupport::TempDir m_dir;
  Model m_model;
  // Newest state at the back of both.
  std::vector<Model> m_undo, m_redo;
  std::vector<int> m_sel;
};

TEST(EditingModel, RandomSessionsKeepDocumentUndoAndFileEqualToTheModel) {
  const int sequences = testsupport::EnvInt("TORVANE_MODEL_SEQUENCES", 300);
  const int steps = testsupport::EnvInt("TORVANE_MODEL_STEPS", 40);
  for (int s = 0; s < sequences; ++s) {
    // Seeds 0, 1 and 2 get 1, 3 and 100 levels, then the cycle repeats. With the default 40 steps
    // the depth of 100 is never reached, so that case runs without dropping a state.
    const int levels = s % 3 == 0 ? 1 : s % 3 == 1 ? 3 : 100;
    Session session(static_cast<unsigned>(s), levels);
    std::string log = "seed " + std::to_string(s) + " levels " + std::to_string(levels) + ":";
    // The log grows by each step, so the message of a failure shows the seed, the depth and all
    // commands up to it.
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(session.Step(log)) << log;
  }
}

}  // namespace
