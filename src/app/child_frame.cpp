// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/child_frame.h"

#include "platform/ui/icons.h"

CChildFrame::CChildFrame() {
  setWindowIcon(ApplicationIcon());
  resize(480, 320);
}
