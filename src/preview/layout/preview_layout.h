// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry and stepping rules of the preview window, free of any toolkit: the layout grown from
// the template's placeholder rectangles to fit a canvas, and where the slider and the playback
// toolbar move the play position.

#include "platform/wintypes.h"

// Rectangles of the laid-out template, all in screen coordinates.
struct PreviewInitRects {
  RECT rcWindow;
  RECT rcClient;
  RECT rcLabel;   // frame-number label
  RECT rcSlider;  // frame slider
  RECT rcOK;      // hidden OK button: only its rectangle counts
  RECT rcImage;   // hidden placeholder of the image
  RECT rcBox;     // black frame around the image
};

struct PreviewLayout {
  RECT rcWindow;  // screen coordinates
  // The rest in client coordinates.
  RECT rcImage;
  RECT rcBox;
  RECT rcLabel;
  RECT rcSlider;
  RECT rcOK;
  RECT rcToolbar;
};

// Commands of the playback toolbar; their tooltips are the strings with the same ids.
enum : UINT {
  ID_PREVIEW_PLAY = 57646,
  ID_PREVIEW_REWIND = 57647,
  ID_PREVIEW_STOP = 57654,
  ID_PREVIEW_PREV = 57655,
  ID_PREVIEW_NEXT = 57656,
  ID_PREVIEW_LAST = 57657,
};

// Width and height of the playback toolbar's corner.
constexpr int kPreviewToolbarWidth = 146;
constexpr int kPreviewToolbarHeight = 24;

// Lays the window out for a canvas of w × h, keeping the window's top-left corner at topLeft.
// The window never shrinks below its template size; a wider canvas gets 10 pixels of room on
// each side inside the content area.
PreviewLayout ComputePreviewLayout(const PreviewInitRects& init, POINT topLeft, int w, int h);

// Trackbar notification codes.
enum : int {
  TB_LINEUP = 0,
  TB_LINEDOWN = 1,
  TB_PAGEUP = 2,
  TB_PAGEDOWN = 3,
  TB_THUMBPOSITION = 4,
  TB_THUMBTRACK = 5,
  TB_TOP = 6,
  TB_BOTTOM = 7,
  TB_ENDTRACK = 8,
};

// The play position after a slider notification carrying position pos, within
// 0 .. count - 1 (0 without frames).
int SliderPlayFrame(int code, int pos, int nCurrent, int nCount);
// The play position after a toolbar command of the range rewind .. last (play and stop are
// handled apart); other ids of the range leave it.
int ToolbarPlayFrame(UINT id, int nCurrent, int nCount);
