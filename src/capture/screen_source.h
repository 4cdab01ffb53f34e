// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a recording's pictures come from: a rectangle of the screen, grabbed on request as
// opaque RGBA. The X11 source is the one built; other displays get a reason, never a source
// that yields black or nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "anim/compose.h"

struct CaptureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

struct CaptureRequest {
  enum class Kind { kScreen, kRegion, kWindow };
  Kind kind = Kind::kScreen;
  CaptureRect region;        // kRegion, in screen pixels
  std::uint32_t window = 0;  // kWindow: the X window id
  bool pointer = false;      // draw the mouse pointer in
  std::string display;       // empty: $DISPLAY
};

class CScreenSource {
 public:
  virtual ~CScreenSource() = default;
  // The rectangle grabbed, on the screen.
  virtual CaptureRect Rect() const = 0;
  // Fills Rect().width x Rect().height pixels, rows top first, no padding. False when the
  // display went away or refused.
  virtual bool Grab(Rgba* out) = 0;
};

struct CaptureOpenResult {
  std::unique_ptr<CScreenSource> source;
  std::string error;        // why there is no source: which display was tried and what it said
  std::string note;         // a remark on success (a region clipped to the screen)
  bool badRequest = false;  // the error is the request's (nothing left of the region)
};

CaptureOpenResult OpenScreenSource(const CaptureRequest& request);

// Parses "WxH+X+Y" (X and Y may be negative as "-N"). False on anything else.
bool ParseCaptureGeometry(const std::string& text, CaptureRect* rect);
// Parses a window id, decimal or 0x hexadecimal.
bool ParseWindowId(const std::string& text, std::uint32_t* id);
// The part of r on a screen of the given size.
CaptureRect ClipToScreen(const CaptureRect& r, int screenWidth, int screenHeight);

// The top-level window under (x, y) on the display (its frame, as the window manager draws
// it), skipping windows that are or hold any of `exclude`. False when none or no display.
bool FindWindowAt(const std::string& display, int x, int y, const std::uint32_t* exclude,
                  int excludeCount, CaptureRect* rect);
