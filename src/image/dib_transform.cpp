// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib_transform.h"

#include <algorithm>
#include <cstring>

#include "image/dib.h"
#include "image/dib_draw.h"

namespace {

// Builds a new packed DIB by moving each stored pixel value to a computed position. The public
// functions choose an Op and pass it to Transform, which reads the image through a DIB section,
// writes header, masks and table into a fresh global block, then walks the source pixels. For each
// one ReadValue fetches the value, Destination gives its new place and WriteValue stores it. The
// section is deleted on each path that follows its creation.
enum class Op { kCopy, kRotate90, kRotate180, kRotate270, kFlipVert, kFlipHorz };

// Pixel values of any bit count as plain numbers; 16, 24 and 32 bits move as bytes.
DWORD ReadValue(const BYTE* row, int x, int bits) {
  switch (bits) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    default: {
      DWORD v = 0;
      std::memcpy(&v, row + static_cast<std::size_t>(x) * (bits / 8), bits / 8);
      return v;
    }
  }
}

void WriteValue(BYTE* row, int x, int bits, DWORD v) {
  switch (bits) {
    case 1: {
      const BYTE mask = static_cast<BYTE>(0x80u >> (x & 7));
      // Neighbouring pixels share the byte, so the other seven bits must survive the write.
      row[x >> 3] = static_cast<BYTE>(v ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4:
      row[x >> 1] = (x & 1) ? static_cast<BYTE>((row[x >> 1] & 0xF0u) | (v & 0x0Fu))
                            : static_cast<BYTE>((row[x >> 1] & 0x0Fu) | ((v & 0x0Fu) << 4));
      break;
    default:
      std::memcpy(row + static_cast<std::size_t>(x) * (bits / 8), &v, bits / 8);
      break;
  }
}

// Both positions count from the top left, and w and h are the source's sizes. In an image 3 wide
// and 2 high, a 90 degree turn sends (0, 0) to (1, 0), the top right corner of the 2 by 3 result.
POINT Destination(Op op, int x, int y, int w, int h) {
  switch (op) {
    case Op::kRotate90:
      return {h - 1 - y, x};
    case Op::kRotate180:
      return {w - 1 - x, h - 1 - y};
    case Op::kRotate270:
      return {y, w - 1 - x};
    case Op::kFlipVert:
      return {x, h - 1 - y};
    case Op::kFlipHorz:
      return {w - 1 - x, y};
    case Op::kCopy:
    default:
      return {x, y};
  }
}

HDIB Transform(Op op, HDIB hDIB) {
  DWORD clrUsed = 0;
  {
    // The block ends the lock before the handle goes on to CreateDIBSectionFromDIB; only clrUsed
    // is carried out of it.
    CGlobalLock lock(hDIB);
    if (!lock.get() || GlobalSize(hDIB) < sizeof(BITMAPINFOHEADER)) return nullptr;
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    clrUsed = bi->biClrUsed;
    // An RLE image comes back as 8-bit rows; its table keeps the entries it had.
    if (clrUsed == 0 && (bi->biCompression == BI_RLE8 || bi->biCompression == BI_RLE4))
      clrUsed = DIBNumColors(bi);
  }
  // The section gives every readable image as plain rows (RLE expanded, short blocks padded
  // with index 0) with its header, masks and table.
  HBITMAP section = CreateDIBSectionFromDIB(hDIB, nullptr, nullptr);
  if (!section) return nullptr;
  const int w = section->width, h = section->height;
  const int bits = section->dib.biBitCount;
  const bool swap = op == Op::kRotate90 || op == Op::kRotate270;

  BITMAPINFOHEADER out = section->dib;
  out.biPlanes = 1;
  // The section holds a full table; the image keeps the length its own header gave.
  if (out.biBitCount <= 8 && clrUsed <= (1u << out.biBitCount)) out.biClrUsed = clrUsed;
  out.biWidth = swap ? h : w;
  out.biHeight = swap ? w : h;
  // The row length must come from the new width: a 24-bit image 2 wide and 5 high has 8-byte rows,
  // but 16-byte rows after a quarter turn.
  const std::size_t rowBytes = static_cast<std::size_t>(DibRowBytes(out.biWidth, bits));
  out.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(out.biHeight));
  const std::size_t pixelOffset = DIBPixelOffset(&out);

  // GHND zeroes the block, so row padding and table entries that are not copied stay 0.
  HDIB result = GlobalAlloc(GHND, pixelOffset + out.biSizeImage);
  if (result) {
    CGlobalLock lock(result);
    BYTE* dst = lock.as<BYTE>();
    if (!dst) {
      DeleteObject(section);
      GlobalFree(result);
      return nullptr;
    }
    std::memcpy(dst, &out, sizeof out);
    BYTE* table = dst + sizeof out;
    // The masks sit between header and table, so the table starts that much later.
    if (out.biCompression == BI_BITFIELDS) {
      std::memcpy(table, section->masks, sizeof section->masks);
      table += sizeof section->masks;
    }
    // The smaller count keeps the copy inside both the section's table and the room the new header
    // declares.
    const std::size_t entries =
        std::min<std::size_t>(DIBNumColors(&out), section->colorTable.size());
    if (entries) std::memcpy(table, section->colorTable.data(), entries * sizeof(RGBQUAD));
    BYTE* pixels = dst + pixelOffset;
    for (int y = 0; y < h; ++y) {
      const BYTE* from = section->DibRow(y);
      for (int x = 0; x < w; ++x) {
        const POINT d = Destination(op, x, y, w, h);
        // Rows are stored bottom-up; d.y counts from the top.
        BYTE* to = pixels + rowBytes * static_cast<std::size_t>(out.biHeight - 1 - d.y);
        WriteValue(to, d.x, bits, ReadValue(from, x, bits));
      }
    }
  }
  DeleteObject(section);
  return result;
}

}  // namespace

HDIB RotateDIB(int angle, HDIB hDIB) {
  switch (angle) {
    case 90:
      return Transform(Op::kRotate90, hDIB);
    case 180:
      return Transform(Op::kRotate180, hDIB);
    case 270:
      return Transform(Op::kRotate270, hDIB);
    default:
      return nullptr;
  }
}

HDIB FlipDIB(int mode, HDIB hDIB) {
  switch (mode) {
    case 0:
      return Transform(Op::kFlipVert, hDIB);
    case 1:
      return Transform(Op::kFlipHorz, hDIB);
    default:
      return nullptr;
  }
}

HDIB CopyDIBUncompressed(HDIB hDIB) {
  // Even the identity mapping goes through the section, since that is where RLE rows are expanded.
  return Transform(Op::kCopy, hDIB);
}
