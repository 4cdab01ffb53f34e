// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small dialogs of the 帧 menu's timeline tools: one number (调整速度…, 减少帧…) and the new
// canvas size (缩放…).

#include <QDialog>

class QCheckBox;
class QSpinBox;

// One whole number in a range, with its label and unit.
class CTimelineValueDlg : public QDialog {
 public:
  // title and label are already translated.
  CTimelineValueDlg(const QString& title, const QString& label, const QString& suffix, int nMin,
                    int nMax, int nValue, QWidget* parent = nullptr);
  int Value() const;

  QSpinBox* m_pValue;
};

// 缩放…: width and height in pixels, or a percentage of both; the aspect kept while asked.
class CResizeDlg : public QDialog {
 public:
  CResizeDlg(int nWidth, int nHeight, QWidget* parent = nullptr);
  int NewWidth() const;
  int NewHeight() const;

  QSpinBox* m_pWidth;
  QSpinBox* m_pHeight;
  QSpinBox* m_pPercent;
  QCheckBox* m_pKeepAspect;

 private:
  // Sets the other side (and the percentage) from the side changed, without echoes.
  void FollowWidth();
  void FollowHeight();
  void FollowPercent();
  int m_nWidth;
  int m_nHeight;
  bool m_bFollowing = false;
};
