// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/layout/preview_layout.h"

#include <algorithm>
#include <climits>

namespace {
// Computes where the preview's parts go and which frame a slider or toolbar action leads to.
// ComputePreviewLayout measures margins and distances in the template, adds the extra size the
// canvas needs, then places image and box from the top and the other controls from the bottom. The
// two stepping functions only return a position; storing it is left to the caller.
int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}
}  // namespace

PreviewLayout ComputePreviewLayout(const PreviewInitRects& init, POINT topLeft, int w, int h) {
  // The content area is pieced together from three controls: the label's sides, the box's top and
  // the OK button's bottom.
  const RECT content{init.rcLabel.left, init.rcBox.top, init.rcLabel.right, init.rcOK.bottom};
  const int leftMargin = content.left - init.rcClient.left;
  const int topMargin = content.top - init.rcClient.top;
  const int rightMargin = leftMargin;
  const int bottomMargin = init.rcClient.bottom - content.bottom;
  const int sliderToBottom = content.bottom - init.rcSlider.bottom;
  const int labelToBottom = content.bottom - init.rcLabel.bottom;

  // For a content width of 200, a canvas of 300 adds 120, a canvas of 190 adds 10 and one of 150
  // adds nothing. Height is compared with the image placeholder alone, so the controls below keep
  // their room.
  const int extraW = std::max(0, w - Width(content) + 20);
  const int extraH = std::max(0, h - Height(init.rcImage));

  PreviewLayout out{};
  out.rcWindow = RECT{topLeft.x, topLeft.y, topLeft.x + Width(init.rcWindow) + extraW,
                      topLeft.y + Height(init.rcWindow) + extraH};
  const int clientW = Width(init.rcClient) + extraW;
  const int clientH = Height(init.rcClient) + extraH;
  const RECT r{leftMargin, topMargin, clientW - rightMargin, clientH - bottomMargin};

  // Centres the canvas: with r from 10 to 330 and w 300, it runs from 20 to 320.
  out.rcImage.left = (r.left + r.right) / 2 - w / 2;
  out.rcImage.top = r.top + (init.rcImage.top - init.rcBox.top);
  out.rcImage.right = out.rcImage.left + w;
  out.rcImage.bottom = out.rcImage.top + h;
  // As much room below the image as above it.
  out.rcBox = RECT{r.left - 2, r.top, r.right + 2, out.rcImage.bottom + (out.rcImage.top - r.top)};
  // Label, slider and button keep their template distance from the bottom edge, so they move down
  // as the window grows.
  out.rcLabel = RECT{r.left, r.bottom - labelToBottom - Height(init.rcLabel), r.right,
                     r.bottom - labelToBottom};
  out.rcSlider = RECT{r.left, r.bottom - sliderToBottom - Height(init.rcSlider), r.right,
                      r.bottom - sliderToBottom};
  out.rcOK = RECT{r.right - Width(init.rcOK), r.bottom - Height(init.rcOK), r.right, r.bottom};
  out.rcToolbar =
      RECT{r.right - kPreviewToolbarWidth, r.bottom - kPreviewToolbarHeight, r.right, r.bottom};
  return out;
}

int SliderPlayFrame(int code, int pos, int nCurrent, int nCount) {
  // Wide arithmetic: TB_BOTTOM asks for the largest position, and a step from there must not
  // wrap around.
  long long next = nCurrent;
  switch (code) {
    case TB_LINEUP:
      next -= 1;
      break;
    case TB_LINEDOWN:
      next += 1;
      break;
    case TB_PAGEUP:
      next -= 5;
      break;
    case TB_PAGEDOWN:
      next += 5;
      break;
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
      next = pos;
      break;
    case TB_TOP:
      next = 0;
      break;
    case TB_BOTTOM:
      next = INT_MAX;
      break;
    default:
      break;
  }
  // Must precede the clamp, whose upper bound would otherwise lie below its lower one. With 10
  // frames, a page down from 7 asks for 12 and gives 9.
  if (nCount <= 0) return 0;
  return static_cast<int>(std::clamp<long long>(next, 0, nCount - 1));
}

int ToolbarPlayFrame(UINT id, int nCurrent, int nCount) {
  // Stepping stops at either end instead of wrapping; without frames, last is 0.
  const int last = std::max(0, nCount - 1);
  switch (id) {
    case ID_PREVIEW_REWIND:
      return 0;
    case ID_PREVIEW_PREV:
      return std::max(0, nCurrent - 1);
    case ID_PREVIEW_NEXT:
      return std::min(last, nCurrent + 1);
    case ID_PREVIEW_LAST:
      return last;
    default:
      return nCurrent;
  }
}
