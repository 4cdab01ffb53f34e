// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a document view needs of the program's main window: the property pages it keeps in step
// and the status bar's pointer position. The main window implements it; a view without one
// (tests, a main window of another kind) simply has no pages and no position readout.

class CWnd;

class CViewHost {
 public:
  // Page 0 is the frame page, 1 the animation page; null when there is none.
  virtual CWnd* GetPropertyPage(int index) const = 0;
  // The frame under the pointer and the pointer's position in image pixels.
  virtual void SetStatusPosition(int nFrame, int x, int y) = 0;
  virtual void ClearStatusPosition() = 0;

 protected:
  ~CViewHost() = default;
};

// The application's main window as a view host, or null.
CViewHost* GetViewHost();
