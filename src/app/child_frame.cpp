// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/child_frame.h"

#include "app/gif_viewer_app.h"
#include "platform/ui/help_key.h"
#include "platform/ui/icons.h"

CChildFrame::CChildFrame() {
  setWindowIcon(ApplicationIcon());
  SetHelpContext(this, kFrameViewHelpContext);
  resize(480, 320);
}
