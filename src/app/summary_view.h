#pragma once
// The document window's view until the frame strip exists: it names the animation's canvas
// size and frame count, so that opening, saving and closing can be used and checked.

#include "platform/ui/view_wnd.h"

class CGifViewerDoc;

class CSummaryView : public CViewWnd {
  Q_OBJECT

 public:
  CSummaryView();
  CGifViewerDoc* GetDocument() const;
  QString SummaryText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
