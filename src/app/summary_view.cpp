/*
 * Paints one centred line with the canvas size and frame count of the attached document, read
 * afresh at each paint.
 */
#include "app/summary_view.h"

#include <QPainter>

#include "model/gif_viewer_doc.h"

CSummaryView::CSummaryView() {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

CGifViewerDoc* CSummaryView::GetDocument() const {
  return dynamic_cast<CGifViewerDoc*>(CView::GetDocument());
}

QString CSummaryView::SummaryText() const {
  const CGifViewerDoc* doc = GetDocument();
  // Without a document of the expected class the cast gives null, and only the background is
  // painted.
  if (!doc) return QString();
  return QStringLiteral("%1 × %2，%3 帧")
      .arg(doc->m_nScreenWidth)
      .arg(doc->m_nScreenHeight)
      .arg(doc->GetFrameCount());
}

void CSummaryView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawText(rect(), Qt::AlignCenter, SummaryText());
}
