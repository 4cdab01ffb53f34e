// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document window of an animation. It adds nothing to the template's document frame; the
// class exists so that document windows can be told apart from every other window.

#include "platform/ui/doc_template.h"

class CChildFrame : public CDocFrame {
  Q_OBJECT

 public:
  CChildFrame();
};
