// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/context_menu.h"

#include "res/command_ids.h"

namespace {
constexpr MENUITEMDEF kFrameContextMenu[] = {
    {ID_EDIT_CUT, "剪切(&T)"},
    {ID_EDIT_COPY, "复制(&C)"},
    {ID_EDIT_PASTE, "粘贴(&P)"},
    {ID_FRAME_DELETE, "删除(&D)"},
    {0, nullptr},
    {ID_FRAME_INSERT, "插入帧(&M)..."},
    {ID_FRAME_SAVE, "保存帧(&V)..."},
    {0, nullptr},
    {ID_TOOLS_EDIT_PALETTE, "编辑调色板(&A)..."},
    {ID_TOOLS_SELECT_TRANSPARENT, "选择透明色(&T)..."},
    {0, nullptr},
    {ID_FRAME_MOVE_UP, "上移帧(&U)"},
    {ID_FRAME_MOVE_DOWN, "下移帧(&W)"},
};
}  // namespace

std::span<const MENUITEMDEF> GetFrameContextMenu() {
  return kFrameContextMenu;
}
