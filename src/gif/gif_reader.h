// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading GIF87a/GIF89a files: every image becomes an 8-bit packed DIB with a 256-entry colour
// table, with the settings of the graphic control extension that preceded it.

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "gif/gif_extensions.h"
#include "platform/memory/global_memory.h"
#include "platform/thread/long_work.h"

struct GIFREADIMAGE {
  HDIB hDIB = nullptr;
  int nTransIndex = -1;  // -1: no transparent colour
  int nDelay = 0;        // hundredths of a second
  int nDisposal = 0;     // 0..7 as in the file
  int nLeft = 0;
  int nTop = 0;
  bool bInterlaced = false;
  // The blocks between the previous image (or the screen) and this one, other than the graphic
  // control and the looping block, which the fields above stand for.
  GIFEXTENSIONLIST extensions;
};

// The images belong to the result until taken: set hDIB to null after taking one. Whatever is
// still held when the result goes is freed.
struct GIFREADRESULT {
  GIFREADRESULT() = default;
  ~GIFREADRESULT();
  GIFREADRESULT(GIFREADRESULT&& other) noexcept;
  GIFREADRESULT& operator=(GIFREADRESULT&& other) noexcept;
  GIFREADRESULT(const GIFREADRESULT&) = delete;
  GIFREADRESULT& operator=(const GIFREADRESULT&) = delete;
  void Clear();

  int nScreenWidth = 0;
  int nScreenHeight = 0;
  int nLoopCount = -1;  // -1: no NETSCAPE2.0 looping block
  int nAspect = 0;      // the screen's pixel aspect ratio byte
  std::vector<GIFREADIMAGE> images;
  GIFEXTENSIONLIST trailing;  // the blocks after the last image
};

// False (and an empty result) when the file is missing, not a GIF, ends before its trailer,
// holds no image, or needs more memory than can be had.
bool ReadGifFile(const std::string& path, GIFREADRESULT* result);
// The same as long work: progress in bytes of the file; a stop request ends it with false.
bool ReadGifFile(const std::string& path, GIFREADRESULT* result, const WorkProgress& progress,
                 std::stop_token stop);
// The same rules over bytes already in memory (clipboard data, the fuzzer).
bool ReadGifMemory(const void* data, std::size_t size, GIFREADRESULT* result);

// What this thread's last ReadGifFile or ReadGifMemory met that a user should hear of: why it
// refused the data, or what damage it repaired in data it accepted.
struct GIFREADFAILURE {
  enum Kind {
    kNone,
    kOpen,       // the file could not be opened: nErrno
    kSignature,  // no GIF87a/GIF89a signature
    kTruncated,  // the data ended before the trailer
    kBadData,    // a value no decoder can use (nValue: an LZW minimum code size past 11)
    kNoImage,    // the trailer came before any image
    kTooLarge,   // past the read limits or the memory budget
    kNoMemory,
  };
  Kind kind = kNone;
  int nErrno = 0;
  int nFrames = 0;          // images complete before it
  std::uint64_t nByte = 0;  // bytes read when it happened
  int nValue = 0;
  // kTooLarge past the reader's own caps (which the memory budget cannot raise): what was
  // asked and the cap, per image or per file. nLimit 0: the memory budget refused it.
  std::uint64_t nNeed = 0;
  std::uint64_t nLimit = 0;
  bool bPerImage = false;
};
struct GIFREPAIR {
  enum Kind {
    kDataEndedEarly,  // the image's data (or its end code) came before its last pixel
    kBadCode,         // a code past the table: the data stops there
    kStrayBytes,      // bytes between blocks that start no block were skipped
  };
  Kind kind;
  int nFrame;                  // 1-based; for stray bytes, the images before them
  std::uint64_t nByte;         // where: the image's data, or the first stray byte
  std::uint64_t nDecoded = 0;  // pixels taken from the data (kDataEndedEarly, kBadCode)
  std::uint64_t nPixels = 0;   // pixels of the image; the rest are filled with index 0
  std::uint64_t nSkipped = 0;  // stray bytes
};
struct GIFREADNOTES {
  GIFREADFAILURE failure;          // kind kNone when the read succeeded
  std::vector<GIFREPAIR> repairs;  // also when it succeeded
};
const GIFREADNOTES& GetLastGifReadNotes();
// Hands what a read on another thread met to this thread, so its reader can tell the user.
void SetLastGifReadNotes(GIFREADNOTES notes);

// A file's decoded images are bounded so that a small hostile file cannot claim the machine's
// memory: one image block may not pass imageBytes, the blocks of one file together not
// fileBytes, which by default (0) is the memory budget of the moment. A file that would pass
// either is refused as a whole.
constexpr std::size_t kDefaultGifImageBytes = std::size_t{512} << 20;
constexpr std::size_t kDefaultGifFileBytes = 0;
void SetGifReadLimits(std::size_t imageBytes, std::size_t fileBytes);
