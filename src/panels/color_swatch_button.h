// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame page's transparent-colour button: the whole face is one outlined rectangle of
// m_crColor, hatched in the grey-text colour while disabled. No text, no pressed look.

#include <QPushButton>

#include "platform/framework/framework_types.h"

class CColorSwatchButton : public QPushButton {
 public:
  explicit CColorSwatchButton(QWidget* parent) : QPushButton(parent) {}

  COLORREF m_crColor = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
