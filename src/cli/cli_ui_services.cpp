// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_ui_services.h"

#include "res/string_ids.h"

// Answers prompts by their ID without asking anyone. The colour question also notes a refusal in
// m_bRefused, so that a command can tell why a load failed; IDs not handled here go to the base
// class.
int CCliUiServices::MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) {
  switch (nIDPrompt) {
    case IDS_ASK_REDUCE_COLORS:
      m_bRefused = !m_bReduceColors;
      return m_bReduceColors ? IDYES : IDNO;
    case IDS_ASK_CLIP_FRAMES:
      return IDYES;
    // The command says which file failed and why.
    case IDS_OPEN_FAILED:
    case AFX_IDP_FAILED_TO_OPEN_DOC:
    case IDS_SAVE_ANIMATION_FAILED:
      return IDOK;
    default:
      return CConsoleUiServices::MessageBox(text, nType, nIDPrompt);
  }
}
