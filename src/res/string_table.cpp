// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/string_table.h"

#include <algorithm>
#include <iterator>

#include "platform/framework/translate.h"

namespace {
// Maps numeric resource ids to the program's texts and serves them in two forms.
// FindStringResource searches the constant table and returns the source text or null;
// LoadStringResource passes that result on to TranslateText. The search is binary and so depends
// on the order of the ids, which is checked when the file is compiled. Neither function fills in
// placeholders such as %1, as neither takes values for them, so that is left to the caller.
struct StringEntry {
  UINT id;
  const char* text;
};

// Sorted by id. Command strings hold the status text, then "\n" and the tooltip.
constexpr StringEntry kStrings[] = {
    {128, QT_TRANSLATE_NOOP("StringTable", "Ludra Torvane")},
    {129, QT_TRANSLATE_NOOP("StringTable",
                            "\n未命名\nTorva\nGIF 文件 (*.gif)\n.gif\nTorva.Document\nGIF 动画")},
    {32775, QT_TRANSLATE_NOOP("StringTable", "将选定帧上移一步。\n上移")},
    {57344, QT_TRANSLATE_NOOP("StringTable", "Ludra Torvane 2")},
    {57345, QT_TRANSLATE_NOOP("StringTable", "按 F1 键查看帮助。")},
    {57346, QT_TRANSLATE_NOOP("StringTable", "放大")},
    {57347, QT_TRANSLATE_NOOP("StringTable", "缩小")},
    {57348, QT_TRANSLATE_NOOP("StringTable", "实际像素")},
    {57350, QT_TRANSLATE_NOOP("StringTable",
                              "在 Ludra Torvane 中使用的图像最多只能包含 256 "
                              "色。\n\n你想将图像颜色缩减至 256 色或更少吗？")},
    {57351, QT_TRANSLATE_NOOP("StringTable", "属性")},
    {57352, QT_TRANSLATE_NOOP("StringTable", "帧")},
    {57353, QT_TRANSLATE_NOOP("StringTable", "动画")},
    {57354,
     QT_TRANSLATE_NOOP("StringTable",
                       "某些帧包含的图像超过了 Torvane "
                       "所允许的尺寸，如果你存盘，图像中的超出部分将丢失。\n\n你想继续吗？")},
    {57355, QT_TRANSLATE_NOOP("StringTable", "保存帧失败")},
    {57356, QT_TRANSLATE_NOOP("StringTable", "保存帧")},
    {57357, QT_TRANSLATE_NOOP("StringTable", "动画中没有帧，无法保存。")},
    {57370, QT_TRANSLATE_NOOP("StringTable", "剪贴板或拖放中的帧数据已损坏，未插入任何帧。")},
    {57380, QT_TRANSLATE_NOOP(
                "StringTable",
                "某些帧包含的图像超过了 Torvane "
                "所允许的尺寸，如果你存盘，图像中的超出部分将丢失。\n\n共有 %1 个帧超出了 %2 x %3 "
                "的画布。\n\n你想继续吗？")},
    {57381,
     QT_TRANSLATE_NOOP("StringTable",
                       "第 %1 帧的图像已损坏或内存不足，无法复制到剪贴板。没有帧被复制或剪切。")},
    {57382, QT_TRANSLATE_NOOP("StringTable", "剪贴板不可用。没有帧被复制或剪切。")},
    {57383,
     QT_TRANSLATE_NOOP("StringTable",
                       "已选择 %1 个帧。\n\n是否把它们全部保存到一个文件夹中（以帧号命名，如 "
                       "%2）？\n\n选择“否”则逐个选择文件名。")},
    {57384, QT_TRANSLATE_NOOP("StringTable", "选择保存帧的文件夹")},
    {57385, QT_TRANSLATE_NOOP("StringTable",
                              "文件夹“%1”中已有 %2 个同名文件（如 %3）。\n\n是否替换它们？")},
    {57386, QT_TRANSLATE_NOOP("StringTable",
                              "无法写入文件“%1”。已保存 %2 个帧（共 %3 个），其余的帧未保存。")},
    {57387, QT_TRANSLATE_NOOP("StringTable",
                              "无法把帧保存为“%1”：不支持这种文件类型。\n\n帧可以保存为 GIF "
                              "文件（.gif）、BMP 文件（.bmp）或 PNG 文件（.png）。")},
    {57388,
     QT_TRANSLATE_NOOP("StringTable",
                       "这次打印共有 %1 页，超过了 %2 页的上限。\n\n你确实要打印全部 %1 页吗？")},
    {57389, QT_TRANSLATE_NOOP(
                "StringTable",
                "这次打印共有 %1 页，超过了 %2 页的上限，未打印。（--max-pages N 可提高上限）")},
    {57390, QT_TRANSLATE_NOOP("StringTable", "打印需要 %1 内存，超过了 %2 的内存预算，未打印。")},
    {57391, QT_TRANSLATE_NOOP("StringTable", "找不到文件")},
    {57392, QT_TRANSLATE_NOOP("StringTable", "无法读取文件（没有权限）")},
    {57393, QT_TRANSLATE_NOOP("StringTable", "文件是空的")},
    {57394, QT_TRANSLATE_NOOP("StringTable", "不是 GIF、BMP 或其他可以读取的图像文件")},
    {57395, QT_TRANSLATE_NOOP("StringTable", "无法读取这种版本的 BMP 头（%1 字节）")},
    {57396, QT_TRANSLATE_NOOP("StringTable", "图像太大：需要 %1，超过了 %2 的内存预算")},
    {57397, QT_TRANSLATE_NOOP("StringTable", "文件已损坏")},
    {57398, QT_TRANSLATE_NOOP("StringTable", "打开要插入的文件失败：\n\n%1")},
    {57399, QT_TRANSLATE_NOOP("StringTable", "%1：%2")},
    {57400, QT_TRANSLATE_NOOP("StringTable",
                              "图像太大：一幅图像需要 %1，超过了 GIF 读取器每幅图像 %2 的上限")},
    {57401, QT_TRANSLATE_NOOP("StringTable",
                              "文件太大：其中的图像需要 %1，超过了 GIF 读取器每个文件 %2 的上限")},
    {57402, QT_TRANSLATE_NOOP("StringTable", "文件已损坏（在第 %1 字节处）")},
    {57420, QT_TRANSLATE_NOOP("StringTable", "抖动:")},
    {57421, QT_TRANSLATE_NOOP("StringTable", "不抖动")},
    {57422, QT_TRANSLATE_NOOP("StringTable", "误差扩散 (Floyd-Steinberg)")},
    {57423, QT_TRANSLATE_NOOP("StringTable", "有序抖动 (Bayer)")},
    {57480,
     QT_TRANSLATE_NOOP("StringTable",
                       "GIF 文件 (*.gif)|*.gif|位图文件 (*.bmp)|*.bmp|PNG 文件 (*.png)|*.png||")},
    {57600,
     QT_TRANSLATE_NOOP("StringTable",
                       "有的画面颜色多于一帧所能容纳的 256 种，已减少为共用的 256 色调色板。")},
    {57638,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "GIF 文件 (*.gif)|*.gif|位图文件 (*.bmp)|*.bmp|PNG 与 APNG 文件 "
         "(*.png;*.apng)|*.png;*.apng|"
         "JPEG 文件 (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.jpe;*.jfif|WebP 文件 (*.webp)|*.webp|"
         "视频文件 "
         "(*.mp4;*.webm;*.mkv;*.mov)|*.mp4;*.m4v;*.webm;*.mkv;*.mov;*.avi;*.mpg;*.mpeg;*.ogv|"
         "所有被支持的文件|*.gif;*.bmp;*.png;*.apng;*.jpg;*.jpeg;*.jpe;*.jfif;*.webp;*.mp4;*.m4v;"
         "*.webm;*.mkv;*.mov;*.avi;*.mpg;*.mpeg;*.ogv||")},
    {57639, QT_TRANSLATE_NOOP("StringTable", "插入帧")},
    {57645, QT_TRANSLATE_NOOP("StringTable", "打开要插入的文件失败")},
    {57646, QT_TRANSLATE_NOOP("StringTable", "播放")},
    {57647, QT_TRANSLATE_NOOP("StringTable", "倒带")},
    {57654, QT_TRANSLATE_NOOP("StringTable", "停止")},
    {57655, QT_TRANSLATE_NOOP("StringTable", "上一帧")},
    {57656, QT_TRANSLATE_NOOP("StringTable", "下一帧")},
    {57657, QT_TRANSLATE_NOOP("StringTable", "转到尾帧")},
    {57658, QT_TRANSLATE_NOOP("StringTable", "帧 %d")},
    {57660, QT_TRANSLATE_NOOP("StringTable", "编辑调色板")},
    {57662, QT_TRANSLATE_NOOP("StringTable", "选择透明色")},
    {57663, QT_TRANSLATE_NOOP("StringTable", "不选择")},
    {57666, QT_TRANSLATE_NOOP("StringTable", "未知")},
    {57700, QT_TRANSLATE_NOOP("StringTable", "正在导入视频 %1…")},
    {57800, QT_TRANSLATE_NOOP("StringTable", "正在打开 %1…")},
    {57801, QT_TRANSLATE_NOOP("StringTable", "正在处理 %1 帧…")},
    {59142, QT_TRANSLATE_NOOP("StringTable", "打开文件失败。")},
    {59143, QT_TRANSLATE_NOOP("StringTable", "保存动画失败。")},
    {61697, QT_TRANSLATE_NOOP("StringTable", "无法打开文档。")},
    {61702, QT_TRANSLATE_NOOP("StringTable", "无法启动打印作业。")},
    {61710, QT_TRANSLATE_NOOP("StringTable", "内存不足，无法完成此操作。")},
};

// Makes an entry in the wrong place a compile error. Without the check, the binary search in
// FindStringResource could miss ids that are in the table. The constants in string_ids.h are not
// in numeric order (57399 is declared after 57402 there), so entries must be placed by number and
// not in the order of that header.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) {
                               // Because only a smaller id after a larger one counts as out of
                               // order, two neighbours with the same id pass the check. The lookup
                               // would then return the first of them, and the second would never
                               // be reached.
                               return a.id < b.id;
                             }),
              "the string table must stay sorted by id");
}  // namespace

// Returns the untranslated literal, which is static and must not be freed, or null when the table
// has no entry for the id.
const char* FindStringResource(UINT id) {
  // Finds the first entry whose id is not below the one asked for. That is the match if there is
  // one, and otherwise the place where the id would belong.
  auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                             [](const StringEntry& e, UINT key) { return e.id < key; });
  // Both tests are needed, in this order. Asking for 61711 runs past the last entry, 61710, and
  // the end must not be read. Asking for 57349 lands on 57350, whose text belongs to another id,
  // so the result is null.
  return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}

// Returns the text as a string of its own, so the caller may change it or keep it without touching
// the table.
std::string LoadStringResource(UINT id) {
  // The context has to be the one the entries are marked with, since Qt files translations by
  // context and source text together. For an id that is not in the table the second argument is
  // null, so TranslateText decides what comes back.
  return TranslateText(kStringTableContext, FindStringResource(id));
}
