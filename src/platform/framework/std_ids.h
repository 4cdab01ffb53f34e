// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The framework's standard command and string ids. They keep their standard numbers, so the
// program's tables use them as they stand; the program's own ids live with its tables.

#include "platform/wintypes.h"

enum : unsigned {
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_DIRECT = 57608,
  ID_FILE_PRINT_PREVIEW = 57609,
  ID_FILE_MRU_FILE1 = 57616,  // .. ID_FILE_MRU_FILE1 + kRecentFileCount - 1
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_UNDO = 57643,
  ID_EDIT_REDO = 57644,
  ID_WINDOW_ARRANGE = 57649,
  ID_WINDOW_CASCADE = 57650,
  ID_WINDOW_TILE_HORZ = 57651,
  ID_WINDOW_TILE_VERT = 57652,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_HELP_FINDER = 57667,
  ID_CONTEXT_HELP = 57669,
  ID_HELP = 57670,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
};

constexpr unsigned kRecentFileCount = 8;

// The application's title: message box captions and the help viewer's.
constexpr UINT AFX_IDS_APP_TITLE = 57344;
// The status bar's text when nothing else is shown.
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
// The base open could not read the file.
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
// A print job that could not start or was broken off by the printer.
constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 61702;
