// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private messages that keep the view, the property pages, the preview and the palette
// dialog in step. Always sent synchronously. The numbers start at WM_USER + 100 (0x0400 + 100)
// and are fixed: 1125 doubles as UDM_SETRANGE, which is harmless because the receivers are
// different window classes.

#include "platform/framework/framework_types.h"

constexpr UINT kPrivateMessageBase = 0x0400 + 100;

// wParam 0, lParam the palette index: image canvas -> palette dialog.
constexpr UINT WM_PALETTE_INDEX_PICKED = kPrivateMessageBase + 0;  // 1124
// wParam 0, lParam 0: preview dialog -> its view, which forgets the dialog.
constexpr UINT WM_PREVIEW_CLOSED = kPrivateMessageBase + 1;  // 1125
// wParam 0, lParam the view: view -> pages, on activation; the bound view is not reloaded.
constexpr UINT WM_FRAMEPAGE_ATTACH = kPrivateMessageBase + 2;  // 1126
constexpr UINT WM_ANIMPAGE_ATTACH = kPrivateMessageBase + 3;   // 1127
// wParam 0, lParam 0: frame page -> its view: run the select-transparent-colour command.
constexpr UINT WM_PICK_TRANSPARENT = kPrivateMessageBase + 4;  // 1128
// wParam 0, lParam the view: only the page bound to that view reloads.
constexpr UINT WM_FRAMEPAGE_REFRESH = kPrivateMessageBase + 5;  // 1129
constexpr UINT WM_ANIMPAGE_REFRESH = kPrivateMessageBase + 6;   // 1130
// wParam 0, lParam the view: sent on WM_DESTROY; pages bound to another view ignore it.
constexpr UINT WM_FRAMEPAGE_DETACH = kPrivateMessageBase + 7;  // 1131
constexpr UINT WM_ANIMPAGE_DETACH = kPrivateMessageBase + 8;   // 1132
// wParam a setting code (below), lParam its value: -> preview dialog.
constexpr UINT WM_PREVIEW_SETTING = kPrivateMessageBase + 9;  // 1133
// wParam the frame count (0: the document's current count), lParam the view or 0 (unread).
constexpr UINT WM_FRAMEPAGE_FRAMELIST = kPrivateMessageBase + 10;  // 1134
// wParam 0, lParam the new frame count; 0 closes the preview.
constexpr UINT WM_PREVIEW_FRAMECOUNT = kPrivateMessageBase + 11;  // 1135

// Setting codes of WM_PREVIEW_SETTING.
enum : WPARAM {
  // Value: low 16 bits the repeat count (1 when repeat is off), high 16 bits the endless flag.
  PREVIEW_SET_LOOP = 0,
  PREVIEW_SET_LOOP_FOREVER = 1,  // value: endless flag
  PREVIEW_SET_REPEAT_COUNT = 2,  // value: repeat count
  PREVIEW_SET_CANVAS_WIDTH = 3,  // value: width; the preview lays itself out again
  PREVIEW_SET_CANVAS_HEIGHT = 4,
  PREVIEW_SET_REPAINT = 5,  // value 0: frame positions or images changed
  PREVIEW_SET_REPAINT_ALT = 6,
};

// Packs the loop value of code PREVIEW_SET_LOOP.
constexpr LPARAM MakePreviewLoopValue(BOOL bLoopForever, int nRepeatCount) {
  return static_cast<LPARAM>(((bLoopForever ? 1u : 0u) << 16) |
                             (static_cast<unsigned>(nRepeatCount) & 0xFFFFu));
}
