<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 Ludra Torvane</source>
        <translation>About Ludra Torvane</translation>
    </message>
    <message>
        <source>GIF 动画编辑器。
本程序按“原样”提供，不附带任何明示或暗示的担保。
使用者自行承担使用本程序的风险。</source>
        <translation>Editor for animated GIF images.
This program is provided &quot;as is&quot;, without warranty of any kind, express or implied.
You use it at your own risk.</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>本程序是自由软件，按 GNU 通用公共许可证第 3 版或（由您选择）任何更新的版本（%1）发布。</source>
        <translation>This program is free software, released under the GNU General Public License version 3 or (at your option) any later version (%1).</translation>
    </message>
</context>
<context>
    <name>CAnimPropPage</name>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>宽度:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>高度:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>帧数:</source>
        <translation>Frames:</translation>
    </message>
    <message>
        <source>重复</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>始终循环</source>
        <translation>Loop forever</translation>
    </message>
    <message>
        <source>重复:</source>
        <translation>Repeat:</translation>
    </message>
    <message>
        <source>注释:</source>
        <translation>Comment:</translation>
    </message>
</context>
<context>
    <name>CExportDlg</name>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>PNG 帧(文件夹中每个画面一个文件)</source>
        <translation>PNG frames (one file per picture, in a folder)</translation>
    </message>
    <message>
        <source>APNG 动画</source>
        <translation>APNG animation</translation>
    </message>
    <message>
        <source>WebP 动画</source>
        <translation>WebP animation</translation>
    </message>
    <message>
        <source>MP4 视频(H.264)</source>
        <translation>MP4 video (H.264)</translation>
    </message>
    <message>
        <source>无损(&amp;L)</source>
        <translation>&amp;Lossless</translation>
    </message>
    <message>
        <source>浏览(&amp;B)...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>格式(&amp;F):</source>
        <translation>&amp;Format:</translation>
    </message>
    <message>
        <source>质量(&amp;Q):</source>
        <translation>&amp;Quality:</translation>
    </message>
    <message>
        <source>位置(&amp;T):</source>
        <translation>&amp;To:</translation>
    </message>
    <message>
        <source>导出(&amp;E)</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>每个画面写成 frame0001.png、frame0002.png……，透明处保留透明。</source>
        <translation>Each picture is written as frame0001.png, frame0002.png, ...; transparent areas stay transparent.</translation>
    </message>
    <message>
        <source>画面、延迟和循环次数与动画完全相同。</source>
        <translation>Pictures, delays and loop count exactly as in the animation.</translation>
    </message>
    <message>
        <source>有损压缩：质量越高，文件越大。</source>
        <translation>Lossy compression: the higher the quality, the larger the file.</translation>
    </message>
    <message>
        <source>适合分享的视频：透明处变为黑色，奇数的宽高补足为偶数，不循环。</source>
        <translation>A video for sharing: transparent areas become black, odd widths and heights are padded to even ones, no looping.</translation>
    </message>
    <message>
        <source>选择导出帧的文件夹</source>
        <translation>Choose the folder for the exported frames</translation>
    </message>
    <message>
        <source>请输入导出的位置。</source>
        <translation>Please enter where to export to.</translation>
    </message>
    <message>
        <source>“%1”不是文件夹。</source>
        <translation>“%1” is not a folder.</translation>
    </message>
    <message>
        <source>文件夹“%1”中已有导出的帧。
要替换它们吗？</source>
        <translation>The folder “%1” already holds exported frames.
Do you want to replace them?</translation>
    </message>
    <message>
        <source>“%1”是一个文件夹。</source>
        <translation>“%1” is a folder.</translation>
    </message>
    <message>
        <source>“%1”已存在。
要替换它吗？</source>
        <translation>“%1” already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>CFramePropPage</name>
    <message>
        <source>帧:</source>
        <translation>Frame:</translation>
    </message>
    <message>
        <source>宽度:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>高度:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>左边距:</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>上边距:</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>透明:</source>
        <translation>Transparent:</translation>
    </message>
    <message>
        <source>修改...</source>
        <translation>Change...</translation>
    </message>
    <message>
        <source>延迟时间:</source>
        <translation>Delay:</translation>
    </message>
    <message>
        <source>间隔:</source>
        <translation>Disposal:</translation>
    </message>
    <message>
        <source>未定义</source>
        <translation>Not specified</translation>
    </message>
    <message>
        <source>保持现状</source>
        <translation>Leave in place</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Restore to background</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Restore to previous</translation>
    </message>
</context>
<context>
    <name>CGifViewerView</name>
    <message>
        <source>优化另存为</source>
        <translation>Save Optimized As</translation>
    </message>
    <message>
        <source>无法导出到“%1”：
%2</source>
        <translation>Cannot export to “%1”:
%2</translation>
    </message>
    <message>
        <source>正在优化 %1…</source>
        <translation>Optimizing %1…</translation>
    </message>
    <message>
        <source>调整速度</source>
        <translation>Change Speed</translation>
    </message>
    <message>
        <source>速度(&amp;S):</source>
        <translation>&amp;Speed:</translation>
    </message>
    <message>
        <source>减少帧</source>
        <translation>Reduce Frames</translation>
    </message>
    <message>
        <source>每几帧删除一帧(&amp;N):</source>
        <translation>Remove one frame in every &amp;N:</translation>
    </message>
    <message>
        <source>正在倒序…</source>
        <translation>Reversing…</translation>
    </message>
    <message>
        <source>正在生成往返…</source>
        <translation>Making the yo-yo…</translation>
    </message>
    <message>
        <source>正在调整速度…</source>
        <translation>Changing the speed…</translation>
    </message>
    <message>
        <source>正在减少帧…</source>
        <translation>Reducing frames…</translation>
    </message>
    <message>
        <source>正在删除重复帧…</source>
        <translation>Removing duplicate frames…</translation>
    </message>
    <message>
        <source>正在缩放…</source>
        <translation>Resizing…</translation>
    </message>
    <message>
        <source>正在导出 %1…</source>
        <translation>Exporting %1…</translation>
    </message>
    <message>
        <source>正在估算大小…</source>
        <translation>Estimating the size…</translation>
    </message>
    <message>
        <source>约 %1</source>
        <translation>about %1</translation>
    </message>
    <message>
        <source>放不下：最小 %1</source>
        <translation>does not fit: smallest %1</translation>
    </message>
    <message>
        <source>无法估算</source>
        <translation>cannot estimate</translation>
    </message>
    <message>
        <source>无法把动画放进 %1：能做到的最小是 %2。未保存。</source>
        <translation>The animation cannot be made to fit in %1: the smallest it can be is %2. Nothing was saved.</translation>
    </message>
</context>
<context>
    <name>CInsertFramesDlg</name>
    <message>
        <source>插入帧</source>
        <translation>Insert Frames</translation>
    </message>
    <message>
        <source>插入文件:</source>
        <translation>Files to insert:</translation>
    </message>
    <message>
        <source>添加(&amp;A)...</source>
        <translation>&amp;Add...</translation>
    </message>
    <message>
        <source>删除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>上移(&amp;U)</source>
        <translation>Move &amp;Up</translation>
    </message>
    <message>
        <source>下移(&amp;D)</source>
        <translation>Move &amp;Down</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CLongWorkDlg</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>帧(&amp;R)</source>
        <translation>F&amp;rame</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>窗口(&amp;W)</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>语言 / Language(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
</context>
<context>
    <name>CMultiDocTemplate</name>
    <message>
        <source>是否保存对 %1 的更改？</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>动画只能保存为 GIF 文件，不能保存为“%1”。

请使用以 .gif 结尾的文件名。</source>
        <translation>Animations can only be saved as GIF files, not as &quot;%1&quot;.

Please use a file name ending in .gif.</translation>
    </message>
</context>
<context>
    <name>COpenFileDlg</name>
    <message>
        <source>图像预览</source>
        <translation>Image preview</translation>
    </message>
</context>
<context>
    <name>COptimizeOptionsDlg</name>
    <message>
        <source>优化选项</source>
        <translation>Optimization Options</translation>
    </message>
    <message>
        <source>不抖动</source>
        <translation>No dithering</translation>
    </message>
    <message>
        <source>误差扩散</source>
        <translation>Error diffusion</translation>
    </message>
    <message>
        <source>有序抖动</source>
        <translation>Ordered dithering</translation>
    </message>
    <message>
        <source>无损</source>
        <translation>Lossless</translation>
    </message>
    <message>
        <source>有损</source>
        <translation>Lossy</translation>
    </message>
    <message>
        <source>目标大小</source>
        <translation>Target size</translation>
    </message>
    <message>
        <source>估算大小(&amp;E)</source>
        <translation>&amp;Estimate Size</translation>
    </message>
    <message>
        <source>颜色数(&amp;C):</source>
        <translation>&amp;Colors:</translation>
    </message>
    <message>
        <source>抖动(&amp;D):</source>
        <translation>&amp;Dithering:</translation>
    </message>
    <message>
        <source>压缩(&amp;M):</source>
        <translation>Co&amp;mpression:</translation>
    </message>
    <message>
        <source>有损程度(&amp;L):</source>
        <translation>&amp;Lossy level:</translation>
    </message>
    <message>
        <source>目标大小(&amp;T):</source>
        <translation>&amp;Target size:</translation>
    </message>
</context>
<context>
    <name>COptionsDlg</name>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>撤消级数(&amp;U):</source>
        <translation>&amp;Undo levels:</translation>
    </message>
    <message>
        <source>自动保存恢复信息间隔(&amp;R):</source>
        <translation>&amp;Recovery information every:</translation>
    </message>
</context>
<context>
    <name>CPaletteDlg</name>
    <message>
        <source>颜色:</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>更改颜色(&amp;C)</source>
        <translation>&amp;Change Color...</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CPreviewDlg</name>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>CRecordFrame</name>
    <message>
        <source>无法保存录制的动画：临时文件夹不可写。</source>
        <translation>Cannot keep the recording: the temporary folder is not writable.</translation>
    </message>
    <message>
        <source>录制屏幕</source>
        <translation>Record Screen</translation>
    </message>
    <message>
        <source>帧/秒:</source>
        <translation>Frames/s:</translation>
    </message>
    <message>
        <source>鼠标指针</source>
        <translation>Pointer</translation>
    </message>
    <message>
        <source>吸附窗口</source>
        <translation>Snap to window</translation>
    </message>
    <message>
        <source>拖动框架后，框架对齐鼠标下的窗口</source>
        <translation>After dragging the frame, fit it to the window under the mouse pointer</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>无法录制屏幕：%1</source>
        <translation>Cannot record the screen: %1</translation>
    </message>
    <message>
        <source>内存预算已用尽，录制已停止；已录制的部分会保留。</source>
        <translation>The memory budget is used up, so the recording stopped; what was recorded is kept.</translation>
    </message>
    <message>
        <source>屏幕不再提供画面，录制已停止；已录制的部分会保留。</source>
        <translation>The screen stopped giving pictures, so the recording stopped; what was recorded is kept.</translation>
    </message>
    <message>
        <source>正在生成录制的动画…</source>
        <translation>Making the recorded animation…</translation>
    </message>
    <message>
        <source>无法生成录制的动画。</source>
        <translation>Cannot make the recorded animation.</translation>
    </message>
</context>
<context>
    <name>CRecovery</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>上次运行时以下文档的更改没有保存，可以恢复：

%1

恢复后请保存它们。</source>
        <translation>The changes to these documents were not saved when the program last ran. They can be recovered:

%1

Save them after recovering.</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>以下恢复文件已损坏，已跳过：
%1</source>
        <translation>These recovery files are damaged and were skipped:
%1</translation>
    </message>
</context>
<context>
    <name>CResizeDlg</name>
    <message>
        <source>缩放</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> pixels</translation>
    </message>
    <message>
        <source>保持纵横比(&amp;K)</source>
        <translation>&amp;Keep aspect ratio</translation>
    </message>
    <message>
        <source>百分比(&amp;P):</source>
        <translation>&amp;Percentage:</translation>
    </message>
    <message>
        <source>宽度(&amp;W):</source>
        <translation>&amp;Width:</translation>
    </message>
    <message>
        <source>高度(&amp;H):</source>
        <translation>&amp;Height:</translation>
    </message>
</context>
<context>
    <name>CVideoImportDlg</name>
    <message>
        <source>导入视频</source>
        <translation>Import Video</translation>
    </message>
    <message>
        <source>“%1”将按下面的设置取帧，颜色减少到每帧 256 色。</source>
        <translation>“%1” will be sampled as set below, with each frame reduced to 256 colors.</translation>
    </message>
    <message>
        <source>每秒帧数(&amp;F):</source>
        <translation>&amp;Frames per second:</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>开始于(&amp;S):</source>
        <translation>&amp;Start at:</translation>
    </message>
    <message>
        <source>到结尾</source>
        <translation>to the end</translation>
    </message>
    <message>
        <source>长度(&amp;L):</source>
        <translation>&amp;Length:</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> pixels</translation>
    </message>
    <message>
        <source>原始宽度</source>
        <translation>original width</translation>
    </message>
    <message>
        <source>宽度(&amp;W):</source>
        <translation>&amp;Width:</translation>
    </message>
</context>
<context>
    <name>CViewWnd</name>
    <message>
        <source>打印（共 %1 页）</source>
        <translation>Print (%1 pages)</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>新建(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>建立新的动画文档
新建</source>
        <translation>Create a new animation
New</translation>
    </message>
    <message>
        <source>打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>打开现有的 GIF 或位图文件
打开</source>
        <translation>Open an existing GIF or bitmap file
Open</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>关闭活动文档
关闭</source>
        <translation>Close the active document
Close</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>保存活动文档
保存</source>
        <translation>Save the active document
Save</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>用新名称保存活动文档
另存为</source>
        <translation>Save the active document under a new name
Save As</translation>
    </message>
    <message>
        <source>页面设置(&amp;G)...</source>
        <translation>Pa&amp;ge Setup...</translation>
    </message>
    <message>
        <source>更改打印机和打印选项
页面设置</source>
        <translation>Change the printer and printing options
Page Setup</translation>
    </message>
    <message>
        <source>打印(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印活动文档的所有帧
打印</source>
        <translation>Print every frame of the active document
Print</translation>
    </message>
    <message>
        <source>打印预览(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>显示整页
打印预览</source>
        <translation>Show whole pages
Print Preview</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>退出应用程序；提示保存文档
退出</source>
        <translation>Quit the application; asks to save documents
Exit</translation>
    </message>
    <message>
        <source>撤消(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>撤消上一次操作
撤消</source>
        <translation>Undo the last action
Undo</translation>
    </message>
    <message>
        <source>重做(&amp;R)	Ctrl+Z</source>
        <translation>&amp;Redo	Ctrl+Z</translation>
    </message>
    <message>
        <source>重做上次撤消的操作
重做</source>
        <translation>Redo the action last undone
Redo</translation>
    </message>
    <message>
        <source>剪切(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>剪切选定的帧并将其放到剪贴板上
剪切</source>
        <translation>Cut the selected frames and put them on the clipboard
Cut</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>复制选定的帧并将其放到剪贴板上
复制</source>
        <translation>Copy the selected frames and put them on the clipboard
Copy</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>插入剪贴板的内容
粘贴</source>
        <translation>Insert the contents of the clipboard
Paste</translation>
    </message>
    <message>
        <source>删除(&amp;D)	Del</source>
        <translation>&amp;Delete	Del</translation>
    </message>
    <message>
        <source>删除选定的帧
删除</source>
        <translation>Delete the selected frames
Delete</translation>
    </message>
    <message>
        <source>全部选定(&amp;A)	Ctrl+A</source>
        <translation>Select &amp;All	Ctrl+A</translation>
    </message>
    <message>
        <source>选定所有帧
全部选定</source>
        <translation>Select every frame
Select All</translation>
    </message>
    <message>
        <source>插入帧(&amp;I)...	Ctrl+I</source>
        <translation>&amp;Insert Frames...	Ctrl+I</translation>
    </message>
    <message>
        <source>从文件插入帧
插入帧</source>
        <translation>Insert frames from files
Insert Frames</translation>
    </message>
    <message>
        <source>保存帧(&amp;V)...</source>
        <translation>Sa&amp;ve Frames...</translation>
    </message>
    <message>
        <source>将选定的帧保存为单独的文件
保存帧</source>
        <translation>Save the selected frames as separate files
Save Frames</translation>
    </message>
    <message>
        <source>上移帧(&amp;U)</source>
        <translation>Move Frames &amp;Up</translation>
    </message>
    <message>
        <source>将选定帧上移一步。
上移</source>
        <translation>Move the selected frames up one place.
Move Up</translation>
    </message>
    <message>
        <source>下移帧(&amp;W)</source>
        <translation>Move Frames Do&amp;wn</translation>
    </message>
    <message>
        <source>将选定帧下移一步。
下移</source>
        <translation>Move the selected frames down one place.
Move Down</translation>
    </message>
    <message>
        <source>预览(&amp;P)...	F5</source>
        <translation>&amp;Preview...	F5</translation>
    </message>
    <message>
        <source>在预览窗口中播放动画
预览</source>
        <translation>Play the animation in the preview window
Preview</translation>
    </message>
    <message>
        <source>放大(&amp;I)	+</source>
        <translation>Zoom &amp;In	+</translation>
    </message>
    <message>
        <source>放大显示
放大</source>
        <translation>Show larger
Zoom In</translation>
    </message>
    <message>
        <source>缩小(&amp;O)	-</source>
        <translation>Zoom &amp;Out	-</translation>
    </message>
    <message>
        <source>缩小显示
缩小</source>
        <translation>Show smaller
Zoom Out</translation>
    </message>
    <message>
        <source>实际像素(&amp;C)</source>
        <translation>A&amp;ctual Pixels</translation>
    </message>
    <message>
        <source>以实际大小显示
实际像素</source>
        <translation>Show at actual size
Actual Pixels</translation>
    </message>
    <message>
        <source>横向平铺(&amp;H)</source>
        <translation>Tile &amp;Horizontally</translation>
    </message>
    <message>
        <source>将帧排成一行
横向平铺</source>
        <translation>Lay the frames out in a row
Tile Horizontally</translation>
    </message>
    <message>
        <source>纵向平铺(&amp;V)</source>
        <translation>Tile &amp;Vertically</translation>
    </message>
    <message>
        <source>将帧排成一列
纵向平铺</source>
        <translation>Lay the frames out in a column
Tile Vertically</translation>
    </message>
    <message>
        <source>隐藏透明色(&amp;R)</source>
        <translation>Hide T&amp;ransparent Color</translation>
    </message>
    <message>
        <source>以白色显示透明色
隐藏透明色</source>
        <translation>Show the transparent color as white
Hide Transparent Color</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏
显隐工具栏</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏
显隐状态栏</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>动画属性(&amp;A)</source>
        <translation>&amp;Animation Properties</translation>
    </message>
    <message>
        <source>显示或隐藏属性栏
属性栏</source>
        <translation>Show or hide the property bar
Property Bar</translation>
    </message>
    <message>
        <source>旋转 90 度(&amp;9)</source>
        <translation>Rotate &amp;90°</translation>
    </message>
    <message>
        <source>将选定帧的图像旋转 90 度
旋转 90 度</source>
        <translation>Rotate the images of the selected frames by 90°
Rotate 90°</translation>
    </message>
    <message>
        <source>旋转 180 度(&amp;1)</source>
        <translation>Rotate &amp;180°</translation>
    </message>
    <message>
        <source>将选定帧的图像旋转 180 度
旋转 180 度</source>
        <translation>Rotate the images of the selected frames by 180°
Rotate 180°</translation>
    </message>
    <message>
        <source>旋转 270 度(&amp;2)</source>
        <translation>Rotate &amp;270°</translation>
    </message>
    <message>
        <source>将选定帧的图像旋转 270 度
旋转 270 度</source>
        <translation>Rotate the images of the selected frames by 270°
Rotate 270°</translation>
    </message>
    <message>
        <source>垂直翻转(&amp;V)</source>
        <translation>Flip &amp;Vertically</translation>
    </message>
    <message>
        <source>将选定帧的图像上下翻转
垂直翻转</source>
        <translation>Flip the images of the selected frames upside down
Flip Vertically</translation>
    </message>
    <message>
        <source>水平翻转(&amp;H)</source>
        <translation>Flip &amp;Horizontally</translation>
    </message>
    <message>
        <source>将选定帧的图像左右翻转
水平翻转</source>
        <translation>Flip the images of the selected frames left to right
Flip Horizontally</translation>
    </message>
    <message>
        <source>裁切图像(&amp;C)	Ctrl+G</source>
        <translation>&amp;Crop Image	Ctrl+G</translation>
    </message>
    <message>
        <source>用鼠标裁切选定帧的图像
裁切图像</source>
        <translation>Crop the images of the selected frames with the mouse
Crop Image</translation>
    </message>
    <message>
        <source>移动图像(&amp;O)	Ctrl+M</source>
        <translation>M&amp;ove Image	Ctrl+M</translation>
    </message>
    <message>
        <source>用鼠标在画布上移动图像
移动图像</source>
        <translation>Move the image on the canvas with the mouse
Move Image</translation>
    </message>
    <message>
        <source>裁切画布(&amp;A)	Ctrl+R</source>
        <translation>Crop C&amp;anvas	Ctrl+R</translation>
    </message>
    <message>
        <source>用鼠标裁切画布
裁切画布</source>
        <translation>Crop the canvas with the mouse
Crop Canvas</translation>
    </message>
    <message>
        <source>编辑调色板(&amp;P)...</source>
        <translation>Edit &amp;Palette...</translation>
    </message>
    <message>
        <source>编辑选定帧的调色板
编辑调色板</source>
        <translation>Edit the palette of the selected frame
Edit Palette</translation>
    </message>
    <message>
        <source>选择透明色(&amp;T)...</source>
        <translation>Select &amp;Transparent Color...</translation>
    </message>
    <message>
        <source>选择选定帧的透明色
选择透明色</source>
        <translation>Select the transparent color of the selected frames
Select Transparent Color</translation>
    </message>
    <message>
        <source>层叠(&amp;C)</source>
        <translation>&amp;Cascade</translation>
    </message>
    <message>
        <source>层叠排列窗口
层叠</source>
        <translation>Arrange the windows so they overlap
Cascade</translation>
    </message>
    <message>
        <source>平铺(&amp;T)</source>
        <translation>&amp;Tile</translation>
    </message>
    <message>
        <source>平铺排列窗口
平铺</source>
        <translation>Arrange the windows side by side
Tile</translation>
    </message>
    <message>
        <source>排列图标(&amp;A)</source>
        <translation>&amp;Arrange Icons</translation>
    </message>
    <message>
        <source>排列最小化窗口的图标
排列图标</source>
        <translation>Arrange the icons of minimized windows
Arrange Icons</translation>
    </message>
    <message>
        <source>帮助(&amp;H)...</source>
        <translation>&amp;Help...</translation>
    </message>
    <message>
        <source>列出帮助主题
帮助</source>
        <translation>List the help topics
Help</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>显示当前窗口的帮助
帮助</source>
        <translation>Show help on the current window
Help</translation>
    </message>
    <message>
        <source>这是什么</source>
        <translation>What&apos;s This</translation>
    </message>
    <message>
        <source>显示所点击对象的帮助
帮助</source>
        <translation>Show help on the item clicked
Help</translation>
    </message>
    <message>
        <source>下一窗格</source>
        <translation>Next Pane</translation>
    </message>
    <message>
        <source>切换到下一个窗格
下一窗格</source>
        <translation>Switch to the next pane
Next Pane</translation>
    </message>
    <message>
        <source>上一窗格</source>
        <translation>Previous Pane</translation>
    </message>
    <message>
        <source>切换到上一个窗格
上一窗格</source>
        <translation>Switch to the previous pane
Previous Pane</translation>
    </message>
    <message>
        <source>关于 Ludra Torvane(&amp;A)...</source>
        <translation>&amp;About Ludra Torvane...</translation>
    </message>
    <message>
        <source>显示程序信息、版本号和版权
关于</source>
        <translation>Show program information, version and copyright
About</translation>
    </message>
    <message>
        <source>选项(&amp;O)...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>更改撤消级数和自动保存恢复信息间隔
选项</source>
        <translation>Change the undo levels and how often recovery information is saved
Options</translation>
    </message>
    <message>
        <source>显示合成画面(&amp;M)</source>
        <translation>Show Co&amp;mposed Pictures</translation>
    </message>
    <message>
        <source>每帧显示播放到该帧时的画面
显示合成画面</source>
        <translation>Show each frame as the picture shown when playback reaches it
Show Composed Pictures</translation>
    </message>
    <message>
        <source>优化另存为(&amp;Z)...</source>
        <translation>Save Optimi&amp;zed As...</translation>
    </message>
    <message>
        <source>以显示相同画面的最小帧另存活动文档
优化另存为</source>
        <translation>Save the active document in the smallest frames that show the same pictures
Save Optimized As</translation>
    </message>
    <message>
        <source>录制屏幕(&amp;R)...</source>
        <translation>&amp;Record Screen...</translation>
    </message>
    <message>
        <source>把屏幕的一部分录制成新的动画
录制屏幕</source>
        <translation>Record a part of the screen as a new animation
Record Screen</translation>
    </message>
    <message>
        <source>倒序(&amp;R)</source>
        <translation>&amp;Reverse</translation>
    </message>
    <message>
        <source>把选定的帧（未选定时为所有帧）按相反的顺序排列
倒序</source>
        <translation>Put the selected frames (all frames when none is selected) in reverse order
Reverse</translation>
    </message>
    <message>
        <source>往返(&amp;Y)</source>
        <translation>&amp;Yo-yo</translation>
    </message>
    <message>
        <source>在选定的帧之后倒着重复它们，先正放再倒放
往返</source>
        <translation>Repeat the selected frames backwards after them: forward, then back
Yo-yo</translation>
    </message>
    <message>
        <source>调整速度(&amp;S)...</source>
        <translation>Change &amp;Speed...</translation>
    </message>
    <message>
        <source>按百分比加快或放慢选定帧的播放速度
调整速度</source>
        <translation>Speed the selected frames up or slow them down by a percentage
Change Speed</translation>
    </message>
    <message>
        <source>减少帧(&amp;F)...</source>
        <translation>Reduce &amp;Frames...</translation>
    </message>
    <message>
        <source>每隔几帧删除一帧，其时间加到前一帧上
减少帧</source>
        <translation>Remove every Nth frame, adding its time to the frame before
Reduce Frames</translation>
    </message>
    <message>
        <source>删除重复帧(&amp;E)</source>
        <translation>R&amp;emove Duplicate Frames</translation>
    </message>
    <message>
        <source>把连续显示相同画面的帧合并为一帧，延迟相加
删除重复帧</source>
        <translation>Merge consecutive frames that show the same picture into one, adding their delays
Remove Duplicate Frames</translation>
    </message>
    <message>
        <source>缩放(&amp;Z)...</source>
        <translation>Resi&amp;ze...</translation>
    </message>
    <message>
        <source>缩放画布和所有帧的画面
缩放</source>
        <translation>Scale the canvas and the pictures of all frames
Resize</translation>
    </message>
    <message>
        <source>导出(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>将动画的画面导出为 PNG 帧、APNG、WebP 或 MP4
导出</source>
        <translation>Export the animation&apos;s pictures as PNG frames, APNG, WebP or MP4
Export</translation>
    </message>
</context>
<context>
    <name>ContextMenu</name>
    <message>
        <source>剪切(&amp;T)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>插入帧(&amp;M)...</source>
        <translation>Insert Fra&amp;mes...</translation>
    </message>
    <message>
        <source>保存帧(&amp;V)...</source>
        <translation>Sa&amp;ve Frames...</translation>
    </message>
    <message>
        <source>编辑调色板(&amp;A)...</source>
        <translation>Edit P&amp;alette...</translation>
    </message>
    <message>
        <source>选择透明色(&amp;T)...</source>
        <translation>Select &amp;Transparent Color...</translation>
    </message>
    <message>
        <source>上移帧(&amp;U)</source>
        <translation>Move Frames &amp;Up</translation>
    </message>
    <message>
        <source>下移帧(&amp;W)</source>
        <translation>Move Frames Do&amp;wn</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Ludra Torvane</source>
        <translation>Ludra Torvane</translation>
    </message>
    <message>
        <source>
未命名
Torva
GIF 文件 (*.gif)
.gif
Torva.Document
GIF 动画</source>
        <translation>
Untitled
Torva
GIF Files (*.gif)
.gif
Torva.Document
GIF Animation</translation>
    </message>
    <message>
        <source>将选定帧上移一步。
上移</source>
        <translation>Move the selected frames up one place.
Move Up</translation>
    </message>
    <message>
        <source>Ludra Torvane 2</source>
        <translation>Ludra Torvane 2</translation>
    </message>
    <message>
        <source>按 F1 键查看帮助。</source>
        <translation>For Help, press F1.</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>实际像素</source>
        <translation>Actual Pixels</translation>
    </message>
    <message>
        <source>在 Ludra Torvane 中使用的图像最多只能包含 256 色。

你想将图像颜色缩减至 256 色或更少吗？</source>
        <translation>Images used in Ludra Torvane may have at most 256 colors.

Do you want to reduce the image to 256 colors or fewer?</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>动画</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>某些帧包含的图像超过了 Torvane 所允许的尺寸，如果你存盘，图像中的超出部分将丢失。

你想继续吗？</source>
        <translation>Some frames hold images larger than Torvane allows. If you save, the parts beyond the limit will be lost.

Do you want to continue?</translation>
    </message>
    <message>
        <source>保存帧失败</source>
        <translation>Saving the frame failed</translation>
    </message>
    <message>
        <source>保存帧</source>
        <translation>Save Frames</translation>
    </message>
    <message>
        <source>动画中没有帧，无法保存。</source>
        <translation>The animation has no frames and cannot be saved.</translation>
    </message>
    <message>
        <source>剪贴板或拖放中的帧数据已损坏，未插入任何帧。</source>
        <translation>The frame data on the clipboard or in the drop is damaged; no frames were inserted.</translation>
    </message>
    <message>
        <source>GIF 文件 (*.gif)|*.gif|位图文件 (*.bmp)|*.bmp|所有被支持的文件|*.gif;*.bmp||</source>
        <translation type="vanished">GIF Files (*.gif)|*.gif|Bitmap Files (*.bmp)|*.bmp|All Supported Files|*.gif;*.bmp||</translation>
    </message>
    <message>
        <source>插入帧</source>
        <translation>Insert Frames</translation>
    </message>
    <message>
        <source>打开要插入的文件失败</source>
        <translation>Opening the file to insert failed</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>倒带</source>
        <translation>Rewind</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Previous Frame</translation>
    </message>
    <message>
        <source>下一帧</source>
        <translation>Next Frame</translation>
    </message>
    <message>
        <source>转到尾帧</source>
        <translation>Go to Last Frame</translation>
    </message>
    <message>
        <source>帧 %d</source>
        <translation>Frame %d</translation>
    </message>
    <message>
        <source>编辑调色板</source>
        <translation>Edit Palette</translation>
    </message>
    <message>
        <source>选择透明色</source>
        <translation>Select Transparent Color</translation>
    </message>
    <message>
        <source>不选择</source>
        <translation>None selected</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>打开文件失败。</source>
        <translation>Opening the file failed.</translation>
    </message>
    <message>
        <source>保存动画失败。</source>
        <translation>Saving the animation failed.</translation>
    </message>
    <message>
        <source>无法打开文档。</source>
        <translation>The document cannot be opened.</translation>
    </message>
    <message>
        <source>无法启动打印作业。</source>
        <translation>The print job cannot be started.</translation>
    </message>
    <message>
        <source>内存不足，无法完成此操作。</source>
        <translation>There is not enough memory to complete this operation.</translation>
    </message>
    <message>
        <source>某些帧包含的图像超过了 Torvane 所允许的尺寸，如果你存盘，图像中的超出部分将丢失。

共有 %1 个帧超出了 %2 x %3 的画布。

你想继续吗？</source>
        <translation>Some frames hold images larger than Torvane allows. If you save, the parts beyond the limit will be lost.

%1 frames reach beyond the %2 x %3 canvas.

Do you want to continue?</translation>
    </message>
    <message>
        <source>第 %1 帧的图像已损坏或内存不足，无法复制到剪贴板。没有帧被复制或剪切。</source>
        <translation>The image of frame %1 is damaged or there is not enough memory to copy it to the clipboard. No frames were copied or cut.</translation>
    </message>
    <message>
        <source>剪贴板不可用。没有帧被复制或剪切。</source>
        <translation>The clipboard is not available. No frames were copied or cut.</translation>
    </message>
    <message>
        <source>已选择 %1 个帧。

是否把它们全部保存到一个文件夹中（以帧号命名，如 %2）？

选择“否”则逐个选择文件名。</source>
        <translation>%1 frames are selected.

Save them all into one folder (named by frame number, such as %2)?

Choose &quot;No&quot; to pick a file name for each.</translation>
    </message>
    <message>
        <source>选择保存帧的文件夹</source>
        <translation>Choose the Folder for the Frames</translation>
    </message>
    <message>
        <source>文件夹“%1”中已有 %2 个同名文件（如 %3）。

是否替换它们？</source>
        <translation>The folder &quot;%1&quot; already holds %2 files of the same names (such as %3).

Replace them?</translation>
    </message>
    <message>
        <source>无法写入文件“%1”。已保存 %2 个帧（共 %3 个），其余的帧未保存。</source>
        <translation>The file &quot;%1&quot; cannot be written. %2 of %3 frames were saved; the rest were not.</translation>
    </message>
    <message>
        <source>无法把帧保存为“%1”：不支持这种文件类型。

帧可以保存为 GIF 文件（.gif）或 BMP 文件（.bmp）。</source>
        <translation type="vanished">The frames cannot be saved as &quot;%1&quot;: that file type is not supported.

Frames can be saved as GIF Files (.gif) or BMP files (.bmp).</translation>
    </message>
    <message>
        <source>无法把帧保存为“%1”：不支持这种文件类型。

帧可以保存为 GIF 文件（.gif）、BMP 文件（.bmp）或 PNG 文件（.png）。</source>
        <translation>The frame cannot be saved as “%1”: that file type is not supported.

Frames can be saved as GIF Files (.gif), BMP files (.bmp) or PNG Files (.png).</translation>
    </message>
    <message>
        <source>GIF 文件 (*.gif)|*.gif|位图文件 (*.bmp)|*.bmp|PNG 文件 (*.png)|*.png||</source>
        <translation>GIF Files (*.gif)|*.gif|Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png||</translation>
    </message>
    <message>
        <source>GIF 文件 (*.gif)|*.gif|位图文件 (*.bmp)|*.bmp|PNG 与 APNG 文件 (*.png;*.apng)|*.png;*.apng|JPEG 文件 (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.jpe;*.jfif|WebP 文件 (*.webp)|*.webp|视频文件 (*.mp4;*.webm;*.mkv;*.mov)|*.mp4;*.m4v;*.webm;*.mkv;*.mov;*.avi;*.mpg;*.mpeg;*.ogv|所有被支持的文件|*.gif;*.bmp;*.png;*.apng;*.jpg;*.jpeg;*.jpe;*.jfif;*.webp;*.mp4;*.m4v;*.webm;*.mkv;*.mov;*.avi;*.mpg;*.mpeg;*.ogv||</source>
        <translation>GIF Files (*.gif)|*.gif|Bitmap Files (*.bmp)|*.bmp|PNG and APNG Files (*.png;*.apng)|*.png;*.apng|JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.jpe;*.jfif|WebP Files (*.webp)|*.webp|Video Files (*.mp4;*.webm;*.mkv;*.mov)|*.mp4;*.m4v;*.webm;*.mkv;*.mov;*.avi;*.mpg;*.mpeg;*.ogv|All Supported Files|*.gif;*.bmp;*.png;*.apng;*.jpg;*.jpeg;*.jpe;*.jfif;*.webp;*.mp4;*.m4v;*.webm;*.mkv;*.mov;*.avi;*.mpg;*.mpeg;*.ogv||</translation>
    </message>
    <message>
        <source>这次打印共有 %1 页，超过了 %2 页的上限。

你确实要打印全部 %1 页吗？</source>
        <translation>This print job has %1 pages, more than the limit of %2 pages.

Do you really want to print all %1 pages?</translation>
    </message>
    <message>
        <source>这次打印共有 %1 页，超过了 %2 页的上限，未打印。（--max-pages N 可提高上限）</source>
        <translation>This print job has %1 pages, more than the limit of %2 pages; nothing was printed. (--max-pages N raises the limit)</translation>
    </message>
    <message>
        <source>打印需要 %1 内存，超过了 %2 的内存预算，未打印。</source>
        <translation>Printing needs %1 of memory, more than the memory budget of %2; nothing was printed.</translation>
    </message>
    <message>
        <source>找不到文件</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>无法读取文件（没有权限）</source>
        <translation>cannot read the file (no permission)</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>不是 GIF、BMP 或其他可以读取的图像文件</source>
        <translation>not a GIF, BMP or other readable image file</translation>
    </message>
    <message>
        <source>无法读取这种版本的 BMP 头（%1 字节）</source>
        <translation>a BMP header of this version cannot be read (%1 bytes)</translation>
    </message>
    <message>
        <source>图像太大：需要 %1，超过了 %2 的内存预算</source>
        <translation>image too large: it needs %1, more than the memory budget of %2</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>打开要插入的文件失败：

%1</source>
        <translation>These files could not be opened for inserting:

%1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>图像太大：一幅图像需要 %1，超过了 GIF 读取器每幅图像 %2 的上限</source>
        <translation>image too large: one image needs %1, more than the GIF reader&apos;s limit of %2 per image</translation>
    </message>
    <message>
        <source>文件太大：其中的图像需要 %1，超过了 GIF 读取器每个文件 %2 的上限</source>
        <translation>file too large: its images need %1, more than the GIF reader&apos;s limit of %2 per file</translation>
    </message>
    <message>
        <source>抖动:</source>
        <translation>Dithering:</translation>
    </message>
    <message>
        <source>不抖动</source>
        <translation>None</translation>
    </message>
    <message>
        <source>误差扩散 (Floyd-Steinberg)</source>
        <translation>Error diffusion (Floyd-Steinberg)</translation>
    </message>
    <message>
        <source>有序抖动 (Bayer)</source>
        <translation>Ordered (Bayer)</translation>
    </message>
    <message>
        <source>文件已损坏（在第 %1 字节处）</source>
        <translation>the file is damaged (at byte %1)</translation>
    </message>
    <message>
        <source>正在导入视频 %1…</source>
        <translation>Importing the video %1…</translation>
    </message>
    <message>
        <source>正在打开 %1…</source>
        <translation>Opening %1…</translation>
    </message>
    <message>
        <source>正在处理 %1 帧…</source>
        <translation>Processing %1 frames…</translation>
    </message>
    <message>
        <source>有的画面颜色多于一帧所能容纳的 256 种，已减少为共用的 256 色调色板。</source>
        <translation>Some pictures had more colors than one frame holds (256); they were reduced to one shared palette of 256 colors.</translation>
    </message>
</context>
</TS>
