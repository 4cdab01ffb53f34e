// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/context_menu.h"

#include "platform/framework/translate.h"
#include "res/command_ids.h"

namespace {
// Holds the frame view's context menu as a constant list in display order, handed out as a
// read-only span. Rows pair a command id with its label in the source language, still to be
// translated under the context "ContextMenu"; a row of 0 and nullptr divides two groups and has no
// text to translate.
constexpr MENUITEMDEF kFrameContextMenu[] = {
    {ID_EDIT_CUT, QT_TRANSLATE_NOOP("ContextMenu", "剪切(&T)")},
    {ID_EDIT_COPY, QT_TRANSLATE_NOOP("ContextMenu", "复制(&C)")},
    {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("ContextMenu", "粘贴(&P)")},
    {ID_FRAME_DELETE, QT_TRANSLATE_NOOP("ContextMenu", "删除(&D)")},
    {0, nullptr},
    {ID_FRAME_INSERT, QT_TRANSLATE_NOOP("ContextMenu", "插入帧(&M)...")},
    {ID_FRAME_SAVE, QT_TRANSLATE_NOOP("ContextMenu", "保存帧(&V)...")},
    {0, nullptr},
    {ID_TOOLS_EDIT_PALETTE, QT_TRANSLATE_NOOP("ContextMenu", "编辑调色板(&A)...")},
    {ID_TOOLS_SELECT_TRANSPARENT, QT_TRANSLATE_NOOP("ContextMenu", "选择透明色(&T)...")},
    {0, nullptr},
    {ID_FRAME_MOVE_UP, QT_TRANSLATE_NOOP("ContextMenu", "上移帧(&U)")},
    {ID_FRAME_MOVE_DOWN, QT_TRANSLATE_NOOP("ContextMenu", "下移帧(&W)")},
};
}  // namespace

std::span<const MENUITEMDEF> GetFrameContextMenu() {
  return kFrameContextMenu;
}
