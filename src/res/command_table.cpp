// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/command_table.h"

#include <algorithm>

#include "platform/framework/translate.h"
#include "res/command_ids.h"

namespace {

// clang-format off
constexpr COMMANDDEF kCommands[] = {
  {ID_FILE_NEW, QT_TRANSLATE_NOOP("CommandTable", "新建(&N)\tCtrl+N"), QT_TRANSLATE_NOOP("CommandTable", "建立新的动画文档\n新建"), "Ctrl+N", "document-new"},
  {ID_FILE_OPEN, QT_TRANSLATE_NOOP("CommandTable", "打开(&O)...\tCtrl+O"), QT_TRANSLATE_NOOP("CommandTable", "打开现有的 GIF 或位图文件\n打开"), "Ctrl+O", "document-open"},
  {ID_FILE_RECORD_SCREEN, QT_TRANSLATE_NOOP("CommandTable", "录制屏幕(&R)..."), QT_TRANSLATE_NOOP("CommandTable", "把屏幕的一部分录制成新的动画\n录制屏幕"), "", nullptr},
  {ID_FILE_CLOSE, QT_TRANSLATE_NOOP("CommandTable", "关闭(&C)"), QT_TRANSLATE_NOOP("CommandTable", "关闭活动文档\n关闭"), "Ctrl+F4", "window-close"},
  {ID_FILE_SAVE, QT_TRANSLATE_NOOP("CommandTable", "保存(&S)\tCtrl+S"), QT_TRANSLATE_NOOP("CommandTable", "保存活动文档\n保存"), "Ctrl+S", "document-save"},
  {ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("CommandTable", "另存为(&A)..."), QT_TRANSLATE_NOOP("CommandTable", "用新名称保存活动文档\n另存为"), "", "document-save-as"},
  {ID_FILE_OPTIMIZE_SAVE_AS, QT_TRANSLATE_NOOP("CommandTable", "优化另存为(&Z)..."), QT_TRANSLATE_NOOP("CommandTable", "以显示相同画面的最小帧另存活动文档\n优化另存为"), "", nullptr},
  {ID_FILE_EXPORT, QT_TRANSLATE_NOOP("CommandTable", "导出(&E)..."), QT_TRANSLATE_NOOP("CommandTable", "将动画的画面导出为 PNG 帧、APNG、WebP 或 MP4\n导出"), "", nullptr},
  {ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("CommandTable", "页面设置(&G)..."), QT_TRANSLATE_NOOP("CommandTable", "更改打印机和打印选项\n页面设置"), "", nullptr},
  {ID_FILE_PRINT, QT_TRANSLATE_NOOP("CommandTable", "打印(&P)...\tCtrl+P"), QT_TRANSLATE_NOOP("CommandTable", "打印活动文档的所有帧\n打印"), "Ctrl+P", "document-print"},
  {ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("CommandTable", "打印预览(&V)"), QT_TRANSLATE_NOOP("CommandTable", "显示整页\n打印预览"), "", "document-print-preview"},
  {ID_APP_EXIT, QT_TRANSLATE_NOOP("CommandTable", "退出(&X)"), QT_TRANSLATE_NOOP("CommandTable", "退出应用程序；提示保存文档\n退出"), "", "application-exit"},
  {ID_EDIT_UNDO, QT_TRANSLATE_NOOP("CommandTable", "撤消(&U)\tCtrl+Z"), QT_TRANSLATE_NOOP("CommandTable", "撤消上一次操作\n撤消"), "Alt+Backspace", "edit-undo"},
  {ID_EDIT_REDO, QT_TRANSLATE_NOOP("CommandTable", "重做(&R)\tCtrl+Z"), QT_TRANSLATE_NOOP("CommandTable", "重做上次撤消的操作\n重做"), "Ctrl+Y, Ctrl+Shift+Z", "edit-redo"},
  {ID_EDIT_CUT, QT_TRANSLATE_NOOP("CommandTable", "剪切(&T)\tCtrl+X"), QT_TRANSLATE_NOOP("CommandTable", "剪切选定的帧并将其放到剪贴板上\n剪切"), "Ctrl+X, Shift+Del", "edit-cut"},
  {ID_EDIT_COPY, QT_TRANSLATE_NOOP("CommandTable", "复制(&C)\tCtrl+C"), QT_TRANSLATE_NOOP("CommandTable", "复制选定的帧并将其放到剪贴板上\n复制"), "Ctrl+C, Ctrl+Ins", "edit-copy"},
  {ID_EDIT_PASTE, QT_TRANSLATE_NOOP("CommandTable", "粘贴(&P)\tCtrl+V"), QT_TRANSLATE_NOOP("CommandTable", "插入剪贴板的内容\n粘贴"), "Ctrl+V, Shift+Ins", "edit-paste"},
  {ID_FRAME_DELETE, QT_TRANSLATE_NOOP("CommandTable", "删除(&D)\tDel"), QT_TRANSLATE_NOOP("CommandTable", "删除选定的帧\n删除"), "Del", "edit-delete"},
  {ID_FRAME_SELECT_ALL, QT_TRANSLATE_NOOP("CommandTable", "全部选定(&A)\tCtrl+A"), QT_TRANSLATE_NOOP("CommandTable", "选定所有帧\n全部选定"), "Ctrl+A", "edit-select-all"},
  {ID_FRAME_INSERT, QT_TRANSLATE_NOOP("CommandTable", "插入帧(&I)...\tCtrl+I"), QT_TRANSLATE_NOOP("CommandTable", "从文件插入帧\n插入帧"), "Ctrl+I", nullptr},
  {ID_FRAME_SAVE, QT_TRANSLATE_NOOP("CommandTable", "保存帧(&V)..."), QT_TRANSLATE_NOOP("CommandTable", "将选定的帧保存为单独的文件\n保存帧"), "", nullptr},
  {ID_FRAME_MOVE_UP, QT_TRANSLATE_NOOP("CommandTable", "上移帧(&U)"), QT_TRANSLATE_NOOP("CommandTable", "将选定帧上移一步。\n上移"), "", nullptr},
  {ID_FRAME_MOVE_DOWN, QT_TRANSLATE_NOOP("CommandTable", "下移帧(&W)"), QT_TRANSLATE_NOOP("CommandTable", "将选定帧下移一步。\n下移"), "", nullptr},
  {ID_FRAME_REVERSE, QT_TRANSLATE_NOOP("CommandTable", "倒序(&R)"), QT_TRANSLATE_NOOP("CommandTable", "把选定的帧（未选定时为所有帧）按相反的顺序排列\n倒序"), "", nullptr},
  {ID_FRAME_YOYO, QT_TRANSLATE_NOOP("CommandTable", "往返(&Y)"), QT_TRANSLATE_NOOP("CommandTable", "在选定的帧之后倒着重复它们，先正放再倒放\n往返"), "", nullptr},
  {ID_FRAME_SPEED, QT_TRANSLATE_NOOP("CommandTable", "调整速度(&S)..."), QT_TRANSLATE_NOOP("CommandTable", "按百分比加快或放慢选定帧的播放速度\n调整速度"), "", nullptr},
  {ID_FRAME_DROP, QT_TRANSLATE_NOOP("CommandTable", "减少帧(&F)..."), QT_TRANSLATE_NOOP("CommandTable", "每隔几帧删除一帧，其时间加到前一帧上\n减少帧"), "", nullptr},
  {ID_FRAME_DEDUPE, QT_TRANSLATE_NOOP("CommandTable", "删除重复帧(&E)"), QT_TRANSLATE_NOOP("CommandTable", "把连续显示相同画面的帧合并为一帧，延迟相加\n删除重复帧"), "", nullptr},
  {ID_FRAME_RESIZE, QT_TRANSLATE_NOOP("CommandTable", "缩放(&Z)..."), QT_TRANSLATE_NOOP("CommandTable", "缩放画布和所有帧的画面\n缩放"), "", nullptr},
  {ID_VIEW_PREVIEW, QT_TRANSLATE_NOOP("CommandTable", "预览(&P)...\tF5"), QT_TRANSLATE_NOOP("CommandTable", "在预览窗口中播放动画\n预览"), "F5", "media-playback-start"},
  {ID_VIEW_ZOOM_IN, QT_TRANSLATE_NOOP("CommandTable", "放大(&I)\t+"), QT_TRANSLATE_NOOP("CommandTable", "放大显示\n放大"), "Num++, +, =", "zoom-in"},
  {ID_VIEW_ZOOM_OUT, QT_TRANSLATE_NOOP("CommandTable", "缩小(&O)\t-"), QT_TRANSLATE_NOOP("CommandTable", "缩小显示\n缩小"), "Num+-, -", "zoom-out"},
  {ID_VIEW_ACTUAL_SIZE, QT_TRANSLATE_NOOP("CommandTable", "实际像素(&C)"), QT_TRANSLATE_NOOP("CommandTable", "以实际大小显示\n实际像素"), "", "zoom-original"},
  {ID_VIEW_TILE_HORZ, QT_TRANSLATE_NOOP("CommandTable", "横向平铺(&H)"), QT_TRANSLATE_NOOP("CommandTable", "将帧排成一行\n横向平铺"), "", nullptr},
  {ID_VIEW_TILE_VERT, QT_TRANSLATE_NOOP("CommandTable", "纵向平铺(&V)"), QT_TRANSLATE_NOOP("CommandTable", "将帧排成一列\n纵向平铺"), "", nullptr},
  {ID_VIEW_HIDE_TRANSPARENT, QT_TRANSLATE_NOOP("CommandTable", "隐藏透明色(&R)"), QT_TRANSLATE_NOOP("CommandTable", "以白色显示透明色\n隐藏透明色"), "", nullptr},
  {ID_VIEW_HIDE_TRANSPARENT_MENU, QT_TRANSLATE_NOOP("CommandTable", "隐藏透明色(&R)"), QT_TRANSLATE_NOOP("CommandTable", "以白色显示透明色\n隐藏透明色"), "", nullptr},
  {ID_VIEW_SHOW_COMPOSED, QT_TRANSLATE_NOOP("CommandTable", "显示合成画面(&M)"), QT_TRANSLATE_NOOP("CommandTable", "每帧显示播放到该帧时的画面\n显示合成画面"), "", nullptr},
  {ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("CommandTable", "工具栏(&T)"), QT_TRANSLATE_NOOP("CommandTable", "显示或隐藏工具栏\n显隐工具栏"), "", nullptr},
  {ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("CommandTable", "状态栏(&S)"), QT_TRANSLATE_NOOP("CommandTable", "显示或隐藏状态栏\n显隐状态栏"), "", nullptr},
  {ID_VIEW_ANIM_PROPERTIES, QT_TRANSLATE_NOOP("CommandTable", "动画属性(&A)"), QT_TRANSLATE_NOOP("CommandTable", "显示或隐藏属性栏\n属性栏"), "", nullptr},
  {ID_VIEW_OPTIONS, QT_TRANSLATE_NOOP("CommandTable", "选项(&O)..."), QT_TRANSLATE_NOOP("CommandTable", "更改撤消级数和自动保存恢复信息间隔\n选项"), "", nullptr},
  {ID_TOOLS_ROTATE_90, QT_TRANSLATE_NOOP("CommandTable", "旋转 90 度(&9)"), QT_TRANSLATE_NOOP("CommandTable", "将选定帧的图像旋转 90 度\n旋转 90 度"), "", nullptr},
  {ID_TOOLS_ROTATE_180, QT_TRANSLATE_NOOP("CommandTable", "旋转 180 度(&1)"), QT_TRANSLATE_NOOP("CommandTable", "将选定帧的图像旋转 180 度\n旋转 180 度"), "", nullptr},
  {ID_TOOLS_ROTATE_270, QT_TRANSLATE_NOOP("CommandTable", "旋转 270 度(&2)"), QT_TRANSLATE_NOOP("CommandTable", "将选定帧的图像旋转 270 度\n旋转 270 度"), "", nullptr},
  {ID_TOOLS_FLIP_VERT, QT_TRANSLATE_NOOP("CommandTable", "垂直翻转(&V)"), QT_TRANSLATE_NOOP("CommandTable", "将选定帧的图像上下翻转\n垂直翻转"), "", nullptr},
  {ID_TOOLS_FLIP_HORZ, QT_TRANSLATE_NOOP("CommandTable", "水平翻转(&H)"), QT_TRANSLATE_NOOP("CommandTable", "将选定帧的图像左右翻转\n水平翻转"), "", nullptr},
  {ID_TOOLS_CROP_IMAGE, QT_TRANSLATE_NOOP("CommandTable", "裁切图像(&C)\tCtrl+G"), QT_TRANSLATE_NOOP("CommandTable", "用鼠标裁切选定帧的图像\n裁切图像"), "Ctrl+G", nullptr},
  {ID_TOOLS_MOVE_IMAGE, QT_TRANSLATE_NOOP("CommandTable", "移动图像(&O)\tCtrl+M"), QT_TRANSLATE_NOOP("CommandTable", "用鼠标在画布上移动图像\n移动图像"), "Ctrl+M", nullptr},
  {ID_TOOLS_CROP_CANVAS, QT_TRANSLATE_NOOP("CommandTable", "裁切画布(&A)\tCtrl+R"), QT_TRANSLATE_NOOP("CommandTable", "用鼠标裁切画布\n裁切画布"), "Ctrl+R", nullptr},
  {ID_TOOLS_EDIT_PALETTE, QT_TRANSLATE_NOOP("CommandTable", "编辑调色板(&P)..."), QT_TRANSLATE_NOOP("CommandTable", "编辑选定帧的调色板\n编辑调色板"), "", nullptr},
  {ID_TOOLS_SELECT_TRANSPARENT, QT_TRANSLATE_NOOP("CommandTable", "选择透明色(&T)..."), QT_TRANSLATE_NOOP("CommandTable", "选择选定帧的透明色\n选择透明色"), "", nullptr},
  {ID_WINDOW_CASCADE, QT_TRANSLATE_NOOP("CommandTable", "层叠(&C)"), QT_TRANSLATE_NOOP("CommandTable", "层叠排列窗口\n层叠"), "", nullptr},
  {ID_WINDOW_TILE_HORZ, QT_TRANSLATE_NOOP("CommandTable", "平铺(&T)"), QT_TRANSLATE_NOOP("CommandTable", "平铺排列窗口\n平铺"), "", nullptr},
  {ID_WINDOW_ARRANGE, QT_TRANSLATE_NOOP("CommandTable", "排列图标(&A)"), QT_TRANSLATE_NOOP("CommandTable", "排列最小化窗口的图标\n排列图标"), "", nullptr},
  {ID_HELP_FINDER, QT_TRANSLATE_NOOP("CommandTable", "帮助(&H)..."), QT_TRANSLATE_NOOP("CommandTable", "列出帮助主题\n帮助"), "", "help-contents"},
  {ID_HELP, QT_TRANSLATE_NOOP("CommandTable", "帮助"), QT_TRANSLATE_NOOP("CommandTable", "显示当前窗口的帮助\n帮助"), "", nullptr},
  {ID_CONTEXT_HELP, QT_TRANSLATE_NOOP("CommandTable", "这是什么"), QT_TRANSLATE_NOOP("CommandTable", "显示所点击对象的帮助\n帮助"), "Shift+F1", nullptr},
  {ID_NEXT_PANE, QT_TRANSLATE_NOOP("CommandTable", "下一窗格"), QT_TRANSLATE_NOOP("CommandTable", "切换到下一个窗格\n下一窗格"), "F6, Ctrl+F6", nullptr},
  {ID_PREV_PANE, QT_TRANSLATE_NOOP("CommandTable", "上一窗格"), QT_TRANSLATE_NOOP("CommandTable", "切换到上一个窗格\n上一窗格"), "Shift+F6, Ctrl+Shift+F6", nullptr},
  {ID_APP_ABOUT, QT_TRANSLATE_NOOP("CommandTable", "关于 Ludra Torvane(&A)..."), QT_TRANSLATE_NOOP("CommandTable", "显示程序信息、版本号和版权\n关于"), "", "help-about"},
};

// Each 0 closes a group: the 31 entries are 23 buttons in nine groups with eight separators
// between them. The list holds only ids, so a button's texts, keys and icon name come from the row
// FindCommand returns for it. An id added here therefore needs a row in kCommands as well, or that
// lookup gives null. A reader has to test for 0 before looking an entry up, as a separator has no
// row of its own. The list neither starts nor ends with 0, and no two zeros are adjacent, so no
// separator is left without buttons on both sides.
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

// The rows carry the Chinese source texts: QT_TRANSLATE_NOOP only marks a literal for extraction,
// so a caller still has to translate it under the context "CommandTable" before showing it. The
// second text is two in one, split at the newline: for ID_FILE_SAVE the status text is "保存活动文档"
// and the tooltip "保存". In the label, "&" marks the mnemonic and a tab sets off the key name. A
// row without an icon holds nullptr and one without keys holds "", so the icon needs a null test
// where the key text does not.
std::span<const COMMANDDEF> GetCommandTable() {
  // The array converts to a span that carries its length, so the table needs no end marker and new
  // rows are counted by themselves. The array has static storage, which keeps the span valid for
  // the whole run, and its elements are const, so callers cannot change a row.
  return kCommands;
}

// Looks a command up by its id and returns null for an id without a row, so a caller must test the
// result before reading a text. The pointer leads into the table itself: it is not to be freed and
// stays valid for the whole run. Only the id tells rows apart, since ID_VIEW_HIDE_TRANSPARENT and
// ID_VIEW_HIDE_TRANSPARENT_MENU carry the same texts.
const COMMANDDEF* FindCommand(unsigned nID) {
  // The search is linear because the rows are grouped by menu and nothing here checks them for id
  // order; a binary search would first need them sorted. It stops at the first match, so if an id
  // were entered twice the later row would never be found this way. The table has only some sixty
  // rows, so a miss, which walks all of them, stays cheap.
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [nID](const COMMANDDEF& c) { return c.nID == nID; });
  // The end iterator points past the last row and must not be dereferenced, so a miss becomes null
  // here. On a hit, &*it turns the iterator into the address of the row in the table, not of a
  // copy.
  return it == std::end(kCommands) ? nullptr : &*it;
}

// Gives the order as plain ids, with no link to the rows behind them. A caller walks the span from
// front to back, adds a separator at 0 and otherwise passes the id to FindCommand. With the first
// four entries, that makes the buttons for new, open and save, and then a separator.
std::span<const unsigned> GetToolbarButtons() {
  // As with the command table, the span only views a static array: nothing is allocated, and the
  // length follows the initialiser when a button is added or removed.
  return kToolbarButtons;
}
