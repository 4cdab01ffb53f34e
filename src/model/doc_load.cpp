// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files into frames.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gif/gif_reader.h"
#include "image/colour_options.h"
#include "image/dib.h"
#include "image/normalize.h"
#include "model/gif_viewer_doc.h"
#include "model/picture_frames.h"
#include "model/video_import.h"
#include "platform/file/file.h"
#include "platform/framework/ui_services.h"
#include "platform/memory/memory_budget.h"
#include "res/string_ids.h"
#include "res/string_table.h"

namespace {
// Turns files into frames. LoadFramesFromFile picks a loader, which appends new frames to the
// caller's array and gives the canvas size, and the loop count where there is one. OnOpenDocument
// collects them in a local array and puts them into the document only after success. On failure
// DescribeLoadFailure works from what that load left behind: a stored reason, a memory refusal and
// the GIF reader's notes. The pointer here supplies the video options question; while it is null,
// videos load with the document's own options.
CVideoImportUi* g_pVideoImportUi = nullptr;

// Deletes the frames from index `from` on and shortens the array to match. Loaders pass the length
// the array had on entry, so a failed load takes back only its own frames.
void DeleteFrames(CFramePtrArray& arr, std::size_t from) {
  for (std::size_t i = from; i < arr.size(); ++i) delete arr[i];
  arr.resize(from);
}
}  // namespace

void SetVideoImportUi(CVideoImportUi* ui) {
  g_pVideoImportUi = ui;
}
CVideoImportUi* GetVideoImportUi() {
  return g_pVideoImportUi;
}

// Builds one frame per image and appends it. If an image is refused, the frames added by this call
// are deleted and that image's handle stays in `result`, as do those after it.
BOOL FramesFromGifRead(GIFREADRESULT& result, CFramePtrArray& arr) {
  std::size_t first = arr.size();
  for (GIFREADIMAGE& image : result.images) {
    auto* pFrame = new CGifFrame;
    pFrame->SetImage(image.hDIB);
    if (pFrame->m_hDIB != image.hDIB) {  // an image that cannot be locked is no frame
      delete pFrame;
      DeleteFrames(arr, first);
      return FALSE;
    }
    // The frame owns the handle now, so the read result must let go of it.
    image.hDIB = nullptr;
    pFrame->m_hPalette = CreateDIBPalette(pFrame->m_hDIB);
    pFrame->m_nDelay = image.nDelay;
    pFrame->m_bTransparent = image.nTransIndex >= 0;
    // A negative index means no transparency: -1 becomes FALSE with index 0, so the frame never
    // stores a negative one.
    pFrame->m_nTransIndex = std::max(image.nTransIndex, 0);
    pFrame->m_nDisposal = image.nDisposal;
    pFrame->m_nLeft = image.nLeft;
    pFrame->m_nTop = image.nTop;
    pFrame->m_bInterlaced = image.bInterlaced;
    pFrame->m_extensions = std::move(image.extensions);
    arr.push_back(pFrame);
  }
  return TRUE;
}

// The extensions gif and bmp choose their loader without a look at the detected format, so a PNG
// named .gif still goes to the GIF reader. Other names go by DetectImageFormat. An unknown format
// fails without a stored reason, and DescribeLoadFailure finds it by detecting again.
BOOL CGifViewerDoc::LoadFramesFromFile(const std::string& path, CFramePtrArray& arr, int* pWidth,
                                       int* pHeight, int* pLoopCount, LOADEDSCREEN* pScreen) {
  // What DescribeLoadFailure reads belongs to this load alone.
  m_strLoadReason.clear();
  ClearMemoryRefusal();
  m_bLoadCancelled = FALSE;
  std::string ext = GetFileExtension(path);
  if (ext == "gif") return LoadGifFrames(path, arr, pWidth, pHeight, pLoopCount, pScreen);
  if (ext == "bmp") return LoadBmpFrame(path, arr, pWidth, pHeight);
  const ImageFormat format = DetectImageFormat(path);
  if (format == ImageFormat::kGif)
    return LoadGifFrames(path, arr, pWidth, pHeight, pLoopCount, pScreen);
  if (format == ImageFormat::kBmp) return LoadBmpFrame(path, arr, pWidth, pHeight);
  if (format == ImageFormat::kUnknown) return FALSE;
  return LoadPictureFrames(path, format, arr, pWidth, pHeight, pLoopCount);
}

// Streams pictures through a sink that appends to `arr`: directly for still and animated pictures,
// inside RunLongWork for video. The size and loop count are written only on success; on failure
// the array is cut back to its length on entry.
BOOL CGifViewerDoc::LoadPictureFrames(const std::string& path, ImageFormat format,
                                      CFramePtrArray& arr, int* pWidth, int* pHeight,
                                      int* pLoopCount) {
  const std::size_t first = arr.size();
  m_bLoadCancelled = FALSE;
  // A copy, so the answers for this import do not change the document's own options.
  VideoOptions video = m_videoOptions;
  CVideoImportUi* ui = format == ImageFormat::kVideo ? GetVideoImportUi() : nullptr;
  if (ui && !ui->AskOptions(path, &video)) {
    m_bLoadCancelled = TRUE;
    return FALSE;
  }
  const bool isVideo = format == ImageFormat::kVideo;
  // The long-work runner's side of a video read; set on its thread before the first picture.
  const WorkProgress* report = nullptr;
  // A default token never reports a stop; the worker puts the runner's token here before reading.
  std::stop_token stop;
  PictureProgress progress = m_pictureProgress;
  // For video the callback feeds the runner's bar and still calls the document's own callback,
  // held as a copy in `outer`. With 100 pictures expected, a count of 130 is shown as 99; without
  // an estimate the count passes unchanged.
  if (isVideo)
    progress = [&, outer = m_pictureProgress](int done, int expected) {
      // An estimate may fall short of the clip: the bar then waits at its end.
      (*report)(expected > 0 ? std::min(done, expected - 1) : done, expected);
      // Either side can end the read: the runner through its token, or the outer callback by
      // returning false.
      return !stop.stop_requested() && (!outer || outer(done, expected));
    };
  // A video's colours are reduced as part of importing it; the user already chose to. Then the
  // sink asks nothing, and nothing but its frames is touched until the read ends, so a clip is
  // read off the window's thread.
  CFramesFromPictures sink(arr, !isVideo, progress);
  FormatResult result;
  if (!isVideo) {
    result = ReadPictures(path, format, video, sink);
  } else {
    const LongWorkOutcome read = GetUiServices().RunLongWork(
        FormatStringResource(IDS_IMPORTING_VIDEO,
                             {std::filesystem::path(path).filename().string()}),
        [&](const WorkProgress& workProgress, std::stop_token workStop) {
          // Must be set before ReadPictures, since the progress callback dereferences it.
          report = &workProgress;
          stop = std::move(workStop);
          result = ReadPictures(path, format, video, sink);
          // Only a cancel is passed on as false. Other failures keep their status and reason in
          // `result`, which is checked after the run.
          return result.status != FormatStatus::kCancelled;
        });
    // A cancel seen by the runner wins even if the read had already finished.
    if (read == LongWorkOutcome::kCancelled) result = FormatFailure(FormatStatus::kCancelled, {});
    if (read == LongWorkOutcome::kFailed && result)  // out of memory on the way
      result = FormatFailure(FormatStatus::kTooLarge, LoadStringResource(IDS_OUT_OF_MEMORY));
  }
  if (!result) {
    DeleteFrames(arr, first);
    // A refusal by the sink counts neither as a cancelled load nor as a read failure with a
    // reason.
    m_bLoadCancelled = result.status == FormatStatus::kCancelled && !sink.Declined();
    if (!sink.Declined() && result.status != FormatStatus::kCancelled)
      m_strLoadReason = result.reason;
    return FALSE;
  }
  *pWidth = sink.Info().width;
  *pHeight = sink.Info().height;
  // A single picture that is not an APNG leaves the caller's loop count as it was, which is -1
  // from OnOpenDocument.
  if (sink.Info().frameCount != 1 || format == ImageFormat::kApng)
    *pLoopCount = sink.Info().loopCount;
  return TRUE;
}

// Reads into locals inside RunLongWork and builds the frames only after it is done. A cancel sets
// m_bLoadCancelled, which keeps OnOpenDocument from showing a message. `pScreen` may be null when
// the caller has no use for the aspect and trailing extensions.
BOOL CGifViewerDoc::LoadGifFrames(const std::string& path, CFramePtrArray& arr, int* pWidth,
                                  int* pHeight, int* pLoopCount, LOADEDSCREEN* pScreen) {
  GIFREADRESULT result;
  GIFREADNOTES notes;
  // Nothing of the document is touched until the read has ended.
  const LongWorkOutcome read = GetUiServices().RunLongWork(
      FormatStringResource(IDS_OPENING_FILE, {std::filesystem::path(path).filename().string()}),
      [&](const WorkProgress& progress, std::stop_token stop) {
        const bool ok = ReadGifFile(path, &result, progress, std::move(stop));
        // Taken right after the read, inside the work, and stored again by the caller below, so
        // that DescribeLoadFailure finds the notes of this read.
        notes = GetLastGifReadNotes();
        return ok;
      });
  SetLastGifReadNotes(std::move(notes));
  if (read == LongWorkOutcome::kCancelled) m_bLoadCancelled = TRUE;
  if (read != LongWorkOutcome::kDone) return FALSE;
  if (!FramesFromGifRead(result, arr)) return FALSE;
  if (pScreen) {
    pScreen->nAspect = result.nAspect;
    pScreen->trailing = std::move(result.trailing);
  }
  *pWidth = result.nScreenWidth;
  *pHeight = result.nScreenHeight;
  *pLoopCount = result.nLoopCount;
  return TRUE;
}

// Offers the stored dither as the first choice. Only a yes saves the picked one, and ReduceDeepDIB
// then gets it through FrameReduceOptions; any other answer changes nothing.
BOOL AskToReduceColours() {
  QUANTIZEOPTIONS options = FrameReduceOptions();
  int choice = static_cast<int>(options.dither);
  // In the order of EDither.
  const std::vector<std::string> choices = {LoadStringResource(IDS_DITHER_NONE),
                                            LoadStringResource(IDS_DITHER_FLOYD_STEINBERG),
                                            LoadStringResource(IDS_DITHER_ORDERED)};
  if (GetUiServices().AskWithChoice(LoadStringResource(IDS_ASK_REDUCE_COLORS),
                                    IDS_ASK_REDUCE_COLORS, LoadStringResource(IDS_DITHER_LABEL),
                                    choices, &choice) != IDYES)
    return FALSE;
  // An index outside the list keeps the earlier dither, and the answer still counts as yes.
  if (choice >= 0 && choice < static_cast<int>(choices.size())) {
    options.dither = static_cast<EDither>(choice);
    SetFrameReduceOptions(options);
  }
  return TRUE;
}

// Takes over `hDIB`. An image of 8 bits or fewer comes back as the same handle; a deeper one is
// freed and replaced by its 8-bit copy, or by null if the user declines or the conversion fails. A
// handle that cannot be locked keeps the count at 0 and is returned too, for the caller's SetImage
// check to deal with.
HDIB ReduceDeepDIB(HDIB hDIB) {
  WORD nBitCount = 0;
  {
    CGlobalLock lock(hDIB);
    if (lock) nBitCount = lock.as<BITMAPINFOHEADER>()->biBitCount;
  }
  if (nBitCount <= 8) return hDIB;
  if (!AskToReduceColours()) {
    GlobalFree(hDIB);
    return nullptr;
  }
  HDIB h8 = nullptr;
  {
    CWaitCursor wait;
    CGlobalLock lock(hDIB);
    if (lock) h8 = ConvertTo8Bit(lock.get(), GlobalSize(hDIB), FrameReduceOptions());
  }
  // The block above has ended, so the lock is gone before the handle is freed.
  GlobalFree(hDIB);
  return h8;
}

BOOL CGifViewerDoc::LoadBmpFrame(const std::string& path, CFramePtrArray& arr, int* pWidth,
                                 int* pHeight) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return FALSE;
  HPALETTE hReadPalette = nullptr;
  DWORD alphaMask = 0;
  HDIB hDIB = ReadDIBFileEx(file, &hReadPalette, &alphaMask);
  // The frame builds its palette from its final image below.
  if (hReadPalette) DeleteObject(hReadPalette);
  if (!hDIB) return FALSE;
  // LoadBmpWithAlpha takes over the handle and frees it, so it must not be touched after this.
  if (alphaMask) return LoadBmpWithAlpha(hDIB, alphaMask, arr, pWidth, pHeight);

  hDIB = ReduceDeepDIB(hDIB);
  if (!hDIB) return FALSE;

  auto* pFrame = new CGifFrame;
  pFrame->SetImage(hDIB);
  // SetImage did not take the handle, so the frame will not free it and it has to be freed here.
  if (pFrame->m_hDIB != hDIB) {
    GlobalFree(hDIB);
    delete pFrame;
    return FALSE;
  }
  pFrame->m_hPalette = CreateDIBPalette(pFrame->m_hDIB);
  pFrame->m_nDelay = 1;
  pFrame->m_bTransparent = FALSE;
  pFrame->m_nTransIndex = 0;
  pFrame->m_nDisposal = 0;
  pFrame->m_nLeft = 0;
  pFrame->m_nTop = 0;
  *pWidth = pFrame->m_nWidth;
  *pHeight = pFrame->m_nHeight;
  arr.push_back(pFrame);
  return TRUE;
}

// Frees `hDIB` whatever the outcome. The pixels are copied to RGBA first and then go through the
// same sink as other picture formats, as a stream of one picture.
BOOL CGifViewerDoc::LoadBmpWithAlpha(HDIB hDIB, DWORD alphaMask, CFramePtrArray& arr, int* pWidth,
                                     int* pHeight) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  bool ok;
  {
    CGlobalLock lock(hDIB);
    ok = lock && BitFieldDibToRgba(lock.get(), GlobalSize(hDIB), alphaMask, &rgba);
    if (ok) {
      w = lock.as<BITMAPINFOHEADER>()->biWidth;
      h = lock.as<BITMAPINFOHEADER>()->biHeight;
    }
  }
  GlobalFree(hDIB);
  if (!ok) return FALSE;
  // Writers that leave the alpha channel unused fill it with zeros: such a picture is opaque.
  bool anyAlpha = false;
  // Stops at the first nonzero alpha: values 0, 0, 1 keep the channel as it is, while 0, 0, 0 turn
  // into 255 throughout.
  for (std::size_t i = 3; i < rgba.size() && !anyAlpha; i += 4) anyAlpha = rgba[i] != 0;
  if (!anyAlpha)
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const std::size_t first = arr.size();
  CFramesFromPictures sink(arr, true);
  PictureStreamInfo info;
  info.width = w;
  info.height = h;
  info.frameCount = 1;
  if (!sink.Begin(info) || !sink.Picture(rgba.data(), -1)) {
    DeleteFrames(arr, first);
    return FALSE;
  }
  *pWidth = w;
  *pHeight = h;
  return TRUE;
}

// The old contents go before the new file is read, so a failed open does not bring them back.
BOOL CGifViewerDoc::OnOpenDocument(const char* lpszPathName) {
  if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
  DeleteContents();
  SetModifiedFlag();

  CFramePtrArray loaded;
  // A loader that succeeds without setting a positive size is treated as a failed load.
  int nWidth = -1, nHeight = -1, nLoopCount = -1;
  LOADEDSCREEN screen;
  if (LoadFramesFromFile(lpszPathName, loaded, &nWidth, &nHeight, &nLoopCount, &screen) &&
      nWidth > 0 && nHeight > 0) {
    m_nScreenWidth = nWidth;
    m_nScreenHeight = nHeight;
    SetLoopSettings(LoopSettingsFromCount(nLoopCount));
    m_nAspect = screen.nAspect;
    m_trailingExtensions = std::move(screen.trailing);
    // The frames pass to the document here, which is why `loaded` is not deleted on this path.
    for (std::size_t i = 0; i < loaded.size(); ++i)
      InsertFrame(static_cast<int>(i), loaded[i], FALSE, 0, 0);
    UpdateAllViews(nullptr, kHintCanvasChanged);
    // Comes last, so that the changes made while filling the document do not count as edits.
    SetModifiedFlag(FALSE);
    return TRUE;
  }
  // Several files may fail in one go: the name tells the boxes apart.
  if (m_bLoadCancelled) {  // the user stopped it; nothing to explain
    DeleteFrames(loaded, 0);
    return FALSE;
  }
  std::string text = LoadStringResource(IDS_OPEN_FAILED) + "\n\n" + lpszPathName;
  text += "\n" + DescribeLoadFailure(lpszPathName);
  AfxMessageBox(text, MB_OK, IDS_OPEN_FAILED);
  DeleteFrames(loaded, 0);
  return FALSE;
}

// The first cause that fits wins: problems with the file itself, then what the load recorded, then
// what the content shows, with plain damage as the last resort. Call it before another load, which
// clears the stored reason and the memory refusal.
std::string CGifViewerDoc::DescribeLoadFailure(const std::string& path) const {
  std::error_code ec;
  const std::filesystem::path file(path);
  // With `ec` given, an error yields false instead of an exception, so a path that cannot be
  // checked is reported as not found.
  if (!std::filesystem::exists(file, ec)) return LoadStringResource(IDS_REASON_NOT_FOUND);
  if (std::filesystem::is_directory(file, ec)) return LoadStringResource(IDS_REASON_NOT_FOUND);
  CFile in;
  if (!in.Open(path, CFile::modeRead)) return LoadStringResource(IDS_REASON_UNREADABLE);
  BYTE head[18] = {};
  const long got = in.Read(head, sizeof head);
  if (got == 0) return LoadStringResource(IDS_REASON_EMPTY);
  if (!m_strLoadReason.empty()) return m_strLoadReason;
  // A size failure without a limit figure falls through to the memory refusal below.
  if (const GIFREADFAILURE& gif = GetLastGifReadNotes().failure;
      gif.kind == GIFREADFAILURE::kTooLarge && gif.nLimit != 0) {
    std::string need, limit;
    FormatByteSizes(gif.nNeed, gif.nLimit, &need, &limit);
    return FormatStringResource(
        gif.bPerImage ? IDS_REASON_READER_IMAGE_LIMIT : IDS_REASON_READER_FILE_LIMIT,
        {need, limit});
  }
  if (const std::uint64_t refused = GetRefusedMemory()) {
    std::string need, budget;
    FormatByteSizes(refused, GetMemoryBudget(), &need, &budget);
    return FormatStringResource(IDS_REASON_TOO_LARGE, {need, budget});
  }
  const ImageFormat format = DetectImageFormat(path);
  const std::string ext = GetFileExtension(path);
  // A gif or bmp extension chose the loader by name, so content of another format is reported
  // here.
  if (format == ImageFormat::kUnknown || (ext == "gif" && format != ImageFormat::kGif) ||
      (ext == "bmp" && format != ImageFormat::kBmp))
    return LoadStringResource(IDS_REASON_NOT_AN_IMAGE);
  // The size field follows the 14-byte file header, low byte first: 40, 0, 0, 0 gives 40. All 18
  // bytes must have been read for it to be complete.
  if (format == ImageFormat::kBmp && got >= 18) {
    const DWORD headerSize = head[14] | head[15] << 8 | head[16] << 16 | DWORD{head[17]} << 24;
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
      return FormatStringResource(IDS_REASON_BMP_HEADER, {std::to_string(headerSize)});
  }
  const GIFREADFAILURE& gif = GetLastGifReadNotes().failure;
  // The position is named only when the reader recorded one; at 0 the general message is used.
  if (format == ImageFormat::kGif && gif.nByte > 0 &&
      (gif.kind == GIFREADFAILURE::kTruncated || gif.kind == GIFREADFAILURE::kBadData))
    return FormatStringResource(IDS_REASON_DAMAGED_AT, {std::to_string(gif.nByte)});
  return LoadStringResource(IDS_REASON_DAMAGED);
}
