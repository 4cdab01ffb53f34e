// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/command_table.h"

#include <algorithm>

#include "res/command_ids.h"

namespace {

// clang-format off
constexpr COMMANDDEF kCommands[] = {
  {ID_FILE_NEW, "新建(&N)\tCtrl+N", "建立新的动画文档\n新建", "Ctrl+N", "document-new"},
  {ID_FILE_OPEN, "打开(&O)...\tCtrl+O", "打开现有的 GIF 或位图文件\n打开", "Ctrl+O", "document-open"},
  {ID_FILE_CLOSE, "关闭(&C)", "关闭活动文档\n关闭", "Ctrl+F4", "window-close"},
  {ID_FILE_SAVE, "保存(&S)\tCtrl+S", "保存活动文档\n保存", "Ctrl+S", "document-save"},
  {ID_FILE_SAVE_AS, "另存为(&A)...", "用新名称保存活动文档\n另存为", "", "document-save-as"},
  {ID_FILE_PRINT_SETUP, "页面设置(&G)...", "更改打印机和打印选项\n页面设置", "", nullptr},
  {ID_FILE_PRINT, "打印(&P)...\tCtrl+P", "打印活动文档的所有帧\n打印", "Ctrl+P", "document-print"},
  {ID_FILE_PRINT_PREVIEW, "打印预览(&V)", "显示整页\n打印预览", "", "document-print-preview"},
  {ID_APP_EXIT, "退出(&X)", "退出应用程序；提示保存文档\n退出", "", "application-exit"},
  {ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z", "撤消上一次操作\n撤消", "Alt+Backspace", "edit-undo"},
  {ID_EDIT_REDO, "重做(&R)\tCtrl+Z", "重做上次撤消的操作\n重做", "Ctrl+Y, Ctrl+Shift+Z", "edit-redo"},
  {ID_EDIT_CUT, "剪切(&T)\tCtrl+X", "剪切选定的帧并将其放到剪贴板上\n剪切", "Ctrl+X, Shift+Del", "edit-cut"},
  {ID_EDIT_COPY, "复制(&C)\tCtrl+C", "复制选定的帧并将其放到剪贴板上\n复制", "Ctrl+C, Ctrl+Ins", "edit-copy"},
  {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V", "插入剪贴板的内容\n粘贴", "Ctrl+V, Shift+Ins", "edit-paste"},
  {ID_FRAME_DELETE, "删除(&D)\tDel", "删除选定的帧\n删除", "Del", "edit-delete"},
  {ID_FRAME_SELECT_ALL, "全部选定(&A)\tCtrl+A", "选定所有帧\n全部选定", "Ctrl+A", "edit-select-all"},
  {ID_FRAME_INSERT, "插入帧(&I)...\tCtrl+I", "从文件插入帧\n插入帧", "Ctrl+I", nullptr},
  {ID_FRAME_SAVE, "保存帧(&V)...", "将选定的帧保存为单独的文件\n保存帧", "", nullptr},
  {ID_FRAME_MOVE_UP, "上移帧(&U)", "将选定帧上移一步。\n上移", "", nullptr},
  {ID_FRAME_MOVE_DOWN, "下移帧(&W)", "将选定帧下移一步。\n下移", "", nullptr},
  {ID_VIEW_PREVIEW, "预览(&P)...\tF5", "在预览窗口中播放动画\n预览", "F5", "media-playback-start"},
  {ID_VIEW_ZOOM_IN, "放大(&I)\t+", "放大显示\n放大", "Num++, +", "zoom-in"},
  {ID_VIEW_ZOOM_OUT, "缩小(&O)\t-", "缩小显示\n缩小", "Num+-, -", "zoom-out"},
  {ID_VIEW_ACTUAL_SIZE, "实际像素(&C)", "以实际大小显示\n实际像素", "", "zoom-original"},
  {ID_VIEW_TILE_HORZ, "横向平铺(&H)", "将帧排成一行\n横向平铺", "", nullptr},
  {ID_VIEW_TILE_VERT, "纵向平铺(&V)", "将帧排成一列\n纵向平铺", "", nullptr},
  {ID_VIEW_HIDE_TRANSPARENT, "隐藏透明色(&R)", "以白色显示透明色\n隐藏透明色", "", nullptr},
  {ID_VIEW_HIDE_TRANSPARENT_MENU, "隐藏透明色(&R)", "以白色显示透明色\n隐藏透明色", "", nullptr},
  {ID_VIEW_TOOLBAR, "工具栏(&T)", "显示或隐藏工具栏\n显隐工具栏", "", nullptr},
  {ID_VIEW_STATUS_BAR, "状态栏(&S)", "显示或隐藏状态栏\n显隐状态栏", "", nullptr},
  {ID_VIEW_ANIM_PROPERTIES, "动画属性(&A)", "显示或隐藏属性栏\n属性栏", "", nullptr},
  {ID_VIEW_OPTIONS, "选项(&O)...", "更改撤消级数和自动保存恢复信息间隔\n选项", "", nullptr},
  {ID_TOOLS_ROTATE_90, "旋转 90 度(&9)", "将选定帧的图像旋转 90 度\n旋转 90 度", "", nullptr},
  {ID_TOOLS_ROTATE_180, "旋转 180 度(&1)", "将选定帧的图像旋转 180 度\n旋转 180 度", "", nullptr},
  {ID_TOOLS_ROTATE_270, "旋转 270 度(&2)", "将选定帧的图像旋转 270 度\n旋转 270 度", "", nullptr},
  {ID_TOOLS_FLIP_VERT, "垂直翻转(&V)", "将选定帧的图像上下翻转\n垂直翻转", "", nullptr},
  {ID_TOOLS_FLIP_HORZ, "水平翻转(&H)", "将选定帧的图像左右翻转\n水平翻转", "", nullptr},
  {ID_TOOLS_CROP_IMAGE, "裁切图像(&C)\tCtrl+G", "用鼠标裁切选定帧的图像\n裁切图像", "Ctrl+G", nullptr},
  {ID_TOOLS_MOVE_IMAGE, "移动图像(&O)\tCtrl+M", "用鼠标在画布上移动图像\n移动图像", "Ctrl+M", nullptr},
  {ID_TOOLS_CROP_CANVAS, "裁切画布(&A)\tCtrl+R", "用鼠标裁切画布\n裁切画布", "Ctrl+R", nullptr},
  {ID_TOOLS_EDIT_PALETTE, "编辑调色板(&P)...", "编辑选定帧的调色板\n编辑调色板", "", nullptr},
  {ID_TOOLS_SELECT_TRANSPARENT, "选择透明色(&T)...", "选择选定帧的透明色\n选择透明色", "", nullptr},
  {ID_WINDOW_CASCADE, "层叠(&C)", "层叠排列窗口\n层叠", "", nullptr},
  {ID_WINDOW_TILE_HORZ, "平铺(&T)", "平铺排列窗口\n平铺", "", nullptr},
  {ID_WINDOW_ARRANGE, "排列图标(&A)", "排列最小化窗口的图标\n排列图标", "", nullptr},
  {ID_HELP_FINDER, "帮助(&H)...", "列出帮助主题\n帮助", "", "help-contents"},
  {ID_HELP, "帮助", "显示当前窗口的帮助\n帮助", "", nullptr},
  {ID_CONTEXT_HELP, "这是什么", "显示所点击对象的帮助\n帮助", "Shift+F1", nullptr},
  {ID_NEXT_PANE, "下一窗格", "切换到下一个窗格\n下一窗格", "F6, Ctrl+F6", nullptr},
  {ID_PREV_PANE, "上一窗格", "切换到上一个窗格\n上一窗格", "Shift+F6, Ctrl+Shift+F6", nullptr},
  {ID_APP_ABOUT, "关于 Ludra Torvane(&A)...", "显示程序信息、版本号和版权\n关于", "", "help-about"},
};

constexpr unsigned kToolbarButtons[] = {
  ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
  ID_FILE_PRINT, 0,
  ID_EDIT_UNDO, ID_EDIT_REDO, 0,
  ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_FRAME_DELETE, 0,
  ID_FRAME_INSERT, ID_FRAME_SAVE, ID_FRAME_MOVE_UP, ID_FRAME_MOVE_DOWN, ID_VIEW_PREVIEW, 0,
  ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ACTUAL_SIZE, 0,
  ID_TOOLS_CROP_IMAGE, ID_TOOLS_MOVE_IMAGE, 0,
  ID_TOOLS_EDIT_PALETTE, ID_TOOLS_SELECT_TRANSPARENT, 0,
  ID_VIEW_HIDE_TRANSPARENT,
};
// clang-format on

}  // namespace

std::span<const COMMANDDEF> GetCommandTable() {
  return kCommands;
}

const COMMANDDEF* FindCommand(unsigned nID) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [nID](const COMMANDDEF& c) { return c.nID == nID; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

std::span<const unsigned> GetToolbarButtons() {
  return kToolbarButtons;
}
