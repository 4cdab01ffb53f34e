// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/framework/ui_services.h"

#include <cstdio>

#include "platform/framework/string_resource.h"

namespace {
CConsoleUiServices g_consoleServices;
CUiServices* g_pServices = &g_consoleServices;
}  // namespace

CUiServices& GetUiServices() {
  return *g_pServices;
}

CUiServices* SetUiServices(CUiServices* services) {
  CUiServices* previous = g_pServices;
  g_pServices = services ? services : &g_consoleServices;
  return previous;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType) {
  return GetUiServices().MessageBox(LoadStringResource(nIDPrompt), nType, nIDPrompt);
}

int AfxMessageBox(const std::string& text, UINT nType, UINT nIDHelp) {
  return GetUiServices().MessageBox(text, nType, nIDHelp);
}

int CConsoleUiServices::MessageBox(const std::string& text, UINT nType, UINT /*nIDPrompt*/) {
  // The text goes through "%s", so percent signs in it print as they stand.
  std::fprintf(stderr, "%s\n", text.c_str());
  // Without anyone to answer, nothing is reduced, overwritten or discarded.
  switch (nType & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_YESNO:
      return IDNO;
    // Takes MB_OKCANCEL, MB_YESNOCANCEL and any other type.
    default:
      return IDCANCEL;
  }
}
