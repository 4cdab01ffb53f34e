// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_timeline.h"

#include <algorithm>

#include "anim/doc_optimize.h"

// Runs a tool on selected frames and builds the whole animation that results. The document is
// composed into pictures, copies of the selected ones go through the tool, the outcome is merged
// back among the other frames, and everything is encoded to GIF bytes and read back into out. When
// the function returns false, out may already be partly changed.
bool EditDocumentTimeline(const CGifViewerDoc& doc, const std::vector<int>& selected,
                          const TimelineTool& tool, DocTimelineEdit* out,
                          const WorkProgress& progress, std::stop_token stop) {
  const int n = doc.GetFrameCount();
  if (n == 0) return false;
  std::vector<int> sel = selected;
  if (sel.empty())
    for (int i = 0; i < n; ++i) sel.push_back(i);
  // Once the list is known to ascend, its first and last entries bound all the others.
  if (sel.front() < 0 || sel.back() >= n || !std::is_sorted(sel.begin(), sel.end())) return false;

  // Progress: composing draws each frame once, the optimiser each result three times.
  OptimizeInput source = OptimizeInputFromDocument(doc);
  {
    auto draw = source.draw;
    // draw is a copy because this callback replaces source.draw and would otherwise call itself.
    source.draw = [&, draw](int i, CFrameComposer& c) {
      if (stop.stop_requested()) return false;
      if (progress) progress(i + 1, 4 * static_cast<std::int64_t>(n));
      return draw(i, c);
    };
  }
  Timeline all;
  if (!TimelineFromInput(source, &all)) return false;

  Timeline part;
  part.width = all.width;
  part.height = all.height;
  for (int i : sel) part.frames.push_back(all.frames[static_cast<std::size_t>(i)]);
  if (!tool(&part, stop) || stop.stop_requested() || part.frames.empty()) return false;
  const bool resized = part.width != all.width || part.height != all.height;
  // Unselected frames would keep the old canvas size, and the animation has only one.
  if (resized && static_cast<int>(sel.size()) != n) return false;

  Timeline result;
  result.width = part.width;
  result.height = part.height;
  out->selection.clear();
  // Reversing frames 1 and 3 of A B C D E gives A D C B E, with the selection unchanged.
  if (part.frames.size() == sel.size()) {
    result.frames = all.frames;
    for (std::size_t k = 0; k < sel.size(); ++k)
      result.frames[static_cast<std::size_t>(sel[k])] = part.frames[k];
    out->selection = sel;
  } else {
    // If frames 1 and 3 of A B C D E become X Y Z, the result is A X Y Z C E with selection 1, 2,
    // 3.
    std::size_t next = 0;
    for (int i = 0; i < n; ++i) {
      if (next < sel.size() && sel[next] == i) {
        if (next++ == 0)
          for (TimelineFrame& f : part.frames) {
            out->selection.push_back(static_cast<int>(result.frames.size()));
            result.frames.push_back(std::move(f));
          }
        continue;
      }
      result.frames.push_back(all.frames[static_cast<std::size_t>(i)]);
    }
  }

  const WorkProgress optimising = [&](std::int64_t done, std::int64_t total) {
    // Composing took the first n units: with n = 10, 15 of 30 here shows as 25 of 40.
    if (progress) progress(n + done, n + total);
  };
  std::vector<std::uint8_t> bytes;
  if (!TimelineToGifBytes(result, source, nullptr, &bytes, &out->reduced, optimising, stop))
    return false;
  out->reduced = out->reduced && !result.resampled;
  out->gif.Clear();
  return ReadGifMemory(bytes.data(), bytes.size(), &out->gif);
}
