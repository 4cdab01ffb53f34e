// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answers a command-line run gives the document's questions: colour reduction as the user
// chose on the command line, frames outside the canvas written as they are, failures to open or
// save left to the command's own report, every other message printed to standard error.

#include "platform/framework/ui_services.h"

class CCliUiServices : public CConsoleUiServices {
 public:
  explicit CCliUiServices(bool bReduceColors)
      : m_bReduceColors(bReduceColors), m_previous(SetUiServices(this)) {}
  ~CCliUiServices() override { SetUiServices(m_previous); }
  CCliUiServices(const CCliUiServices&) = delete;
  CCliUiServices& operator=(const CCliUiServices&) = delete;

  int MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) override;
  // Whether a colour reduction was asked for and refused (the read then failed for that).
  bool RefusedReduction() const { return m_bRefused; }

 private:
  bool m_bReduceColors;
  bool m_bRefused = false;
  CUiServices* m_previous;
};
