// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 优化另存为…'s options: colour count, dithering, exact / lossy / target size, and the size
// the file would have, estimated on request in the background.

#include <QDialog>
#include <functional>

#include "anim/doc_optimize_choices.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class COptimizeOptionsDlg : public QDialog {
 public:
  // estimate: what the choices would make (a text for the size label, already translated).
  COptimizeOptionsDlg(const OptimizeChoices& choices,
                      std::function<QString(const OptimizeChoices&)> estimate,
                      QWidget* parent = nullptr);
  OptimizeChoices Choices() const;

  // The choices of last time (the profile), and keeping them for next time.
  static OptimizeChoices Remembered();
  static void Remember(const OptimizeChoices& choices);

  QSpinBox* m_pColours;
  QComboBox* m_pDither;
  QComboBox* m_pMode;
  QSpinBox* m_pLossy;
  QSpinBox* m_pTarget;
  QPushButton* m_pEstimate;
  QLabel* m_pSize;

 private:
  void UpdateEnabled();
  std::function<QString(const OptimizeChoices&)> m_estimate;
};
