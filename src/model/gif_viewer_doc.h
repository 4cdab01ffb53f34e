// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document of one animation: the frames in play order, the canvas (the GIF logical screen)
// and the loop settings. The view, the pages, the preview, the clipboard and undo call its
// operations and also read and write the public members directly.

#include <functional>
#include <string>
#include <vector>

#include "formats/picture_stream.h"
#include "model/gif_frame.h"
#include "platform/framework/document.h"

// Called as pictures of another format arrive: the count so far and the expected total (-1
// unknown); false cancels the read.
using PictureProgress = std::function<bool(int done, int expected)>;

// Frame pointers that do not own their frames, unless a caller says so.
using CFramePtrArray = std::vector<CGifFrame*>;

struct GIFREADRESULT;
// Appends one new frame per read image (taking the images over); FALSE, with arr as it was,
// when an image cannot be had.
BOOL FramesFromGifRead(GIFREADRESULT& result, CFramePtrArray& arr);

// Implemented by the view that can cut frame images to the canvas; the document asks its
// first view for it when saving frames that stick out.
class CFrameCanvasClipper {
 public:
  // Cuts every listed frame (ascending indices) to the canvas as one undoable step. FALSE,
  // after telling the user, when some image cannot be cut: nothing changes then.
  virtual BOOL ClipFramesToCanvas(const std::vector<int>& frames) = 0;

 protected:
  ~CFrameCanvasClipper() = default;
};

// Hints the document passes to UpdateAllViews.
constexpr LPARAM kHintRedraw = 1;
constexpr LPARAM kHintFramesChanged = 2;  // positions or transparency of frames
constexpr LPARAM kHintCanvasChanged = 3;  // canvas size, or a file was opened

// The loop settings a NETSCAPE2.0 loop count stands for, and back; -1: no looping block.
struct LoopSettings {
  BOOL bRepeat;
  BOOL bLoopForever;
  LONG nRepeatCount;
};
LoopSettings LoopSettingsFromCount(int nLoopCount);
int LoopValueFromSettings(const LoopSettings& settings);

// Takes over a packed DIB; one of more than 8 bits per pixel is reduced to 8 after asking
// the user (string 57350). Null, with the DIB freed, when declined or when the reduction fails.
HDIB ReduceDeepDIB(HDIB hDIB);
// The question of string 57350, with the dithering to reduce with as a choice (kept for the
// next question of the session). TRUE when the user agreed.
BOOL AskToReduceColours();

class CGifViewerDoc : public CDocument {
 public:
  CGifViewerDoc() = default;
  ~CGifViewerDoc() override;

  BOOL OnNewDocument() override;
  // Refuses files that give no frames or a canvas without width or height (string 59142).
  BOOL OnOpenDocument(const char* lpszPathName) override;
  // Writes the whole animation as GIF. Frames outside the canvas are cut first, after one
  // question for all of them; No changes nothing and writes nothing.
  BOOL OnSaveDocument(const char* lpszPathName) override;
  // An animation without frames cannot be saved (string 57357).
  BOOL CanSaveDocument() override;
  // Deletes every frame; the canvas size stays.
  void DeleteContents() override;

  int GetFrameCount() const { return static_cast<int>(m_frameList.size()); }
  // Null outside the list.
  CGifFrame* GetFrame(int nIndex) const;
  // Appends frames first..last (stopping at the end of the list) without handing them over.
  void GetFrameRange(int nFirst, int nLast, CFramePtrArray& arr) const;

  // What a GIF file's screen keeps beside the frames.
  struct LOADEDSCREEN {
    LONG nAspect = 0;
    GIFEXTENSIONLIST trailing;
  };
  // Reads a GIF or BMP file (by its extension) or a PNG, APNG, JPEG, WebP or video (by its
  // contents) into new frames appended to arr (which then owns them) and reports the canvas size
  // and loop count (and, for a GIF, when asked, the screen's kept values); a still image leaves
  // *pLoopCount alone. A video is sampled as m_videoOptions say. Changes nothing of the
  // document. On failure arr is as it was.
  BOOL LoadFramesFromFile(const std::string& path, CFramePtrArray& arr, int* pWidth, int* pHeight,
                          int* pLoopCount, LOADEDSCREEN* pScreen = nullptr);
  // Why the last LoadFramesFromFile (or InsertFramesFromFile) of path failed, in a few words
  // for a message: not found, empty, not an image, a BMP header it cannot read, too large for
  // the memory budget, damaged.
  std::string DescribeLoadFailure(const std::string& path) const;
  // Inserts every frame of a file before nIndex (at the end when outside the list). Leaves the
  // modified flag and the views to the caller.
  BOOL InsertFramesFromFile(int nIndex, const std::string& path, BOOL bGrow);
  // Takes ownership of pFrame. Width and height, when given, size an empty or growing canvas.
  void InsertFrame(int nIndex, CGifFrame* pFrame, BOOL bGrow, int nWidth, int nHeight);

  // Indices ascending and distinct.
  void RemoveFrames(const int* pIndices, int nCount);
  // Moves frames first..first+count-1 one place towards the start; needs first >= 1.
  void MoveFramesUp(int nFirst, int nCount);
  // Moves them one place towards the end; needs first + count below the frame count.
  void MoveFramesDown(int nFirst, int nCount);

  // Each sets the modified flag only when some frame's value actually changes.
  void SetFramesLeft(const int* pIndices, int nCount, int nLeft, BOOL bUpdate);
  void SetFramesTop(const int* pIndices, int nCount, int nTop, BOOL bUpdate);
  void SetFramesDelay(const int* pIndices, int nCount, int nDelay);
  void SetFramesTransparent(const int* pIndices, int nCount, BOOL bTransparent, BOOL bUpdate);
  void SetFramesDisposal(const int* pIndices, int nCount, int nDisposal);

  // The caller sets the modified flag.
  void SetScreenWidth(int nWidth, BOOL bUpdate);
  void SetScreenHeight(int nHeight, BOOL bUpdate);

  void MarkFrames(const int* pIndices, int nCount);
  void ClearFrameMarks();

  BOOL SaveFrame(int nIndex, const std::string& path);
  // "gif" or "bmp" by the extension, any case; anything else fails.
  BOOL WriteFrameFile(const std::string& path, CGifFrame* pFrame);
  // Whether WriteFrameFile can write a file of that name's type.
  static bool IsFrameFileType(const std::string& path);

  LoopSettings GetLoopSettings() const { return {m_bRepeat, m_bLoopForever, m_nRepeatCount}; }
  void SetLoopSettings(const LoopSettings& settings);

  // How a video is sampled when one is read, and where the progress of a long read goes besides
  // the long-work runner (false from it cancels the read).
  VideoOptions m_videoOptions;
  PictureProgress m_pictureProgress;
  // Why the last read of another format failed, in its library's words; empty when none.
  std::string m_strLoadReason;
  // Whether the user stopped the last read (a video's dialog or its progress); no message then.
  BOOL m_bLoadCancelled = FALSE;

  std::vector<CGifFrame*> m_frameList;  // owned
  LONG m_nScreenWidth = 0;
  LONG m_nScreenHeight = 0;
  BOOL m_bRepeat = TRUE;
  BOOL m_bLoopForever = TRUE;
  LONG m_nRepeatCount = 0;
  LONG m_nAspect = 0;  // the screen's pixel aspect ratio byte, kept as the file had it
  GIFEXTENSIONLIST m_trailingExtensions;  // the file's blocks after its last image

  // The animation's comment: the first comment block in file order; empty when none.
  std::string GetComment() const;
  // Changes that block's text in place; adds one in front of the first frame when there is
  // none; an empty text removes it. Sets the modified flag when the text changes.
  void SetComment(const std::string& text);

 private:
  template <class Member, class Value>
  void SetFramesMember(const int* pIndices, int nCount, Member member, Value value);
  BOOL LoadGifFrames(const std::string& path, CFramePtrArray& arr, int* pWidth, int* pHeight,
                     int* pLoopCount, LOADEDSCREEN* pScreen);
  BOOL LoadBmpFrame(const std::string& path, CFramePtrArray& arr, int* pWidth, int* pHeight);
  // A bit-field BMP with an alpha channel: its transparent pixels become transparent.
  BOOL LoadBmpWithAlpha(HDIB hDIB, DWORD alphaMask, CFramePtrArray& arr, int* pWidth, int* pHeight);
  BOOL LoadPictureFrames(const std::string& path, ImageFormat format, CFramePtrArray& arr,
                         int* pWidth, int* pHeight, int* pLoopCount);
  // Asks once and cuts every frame outside the canvas; FALSE when the save must stop.
  BOOL ClipFramesOutsideCanvas();
};
