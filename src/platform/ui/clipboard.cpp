// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstring>

#include "platform/wintypes.h"

// Carries frames, as an opaque byte block under a private format, and single images between the
// program and Qt's clipboard and drags. Copying offers the block and, if the DIB converts, an
// ordinary image beside it that other programs can paste. Pasting an image takes the way back,
// from QImage to a new packed DIB. Clipboard and drag data are read by the same Mime functions, so
// both depend on this one format name.
const char* const kFramesMimeType = "application/x-LudraTorvaneFrame";

QImage DibToImage(HDIB hDIB) {
  CGlobalLock lock(hDIB);
  if (!lock) return {};
  // A BMP file is the packed DIB behind a 14-byte file header that says where the rows start.
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  const std::size_t size = GlobalSize(hDIB);
  // The size is tested first, since reading biSize from a smaller block would run past its end.
  // Other header lengths are turned away because the offset below counts on this one.
  if (size < sizeof(BITMAPINFOHEADER) || bi->biSize != sizeof(BITMAPINFOHEADER)) return {};
  const std::size_t bits = bi->biBitCount;
  // A zero biClrUsed stands for a full palette up to 8 bits and for none above. So an 8-bit DIB
  // has its rows at 14 + 40 + 256 * 4 = 1078, a 24-bit one at 54.
  const std::size_t colors = bi->biClrUsed ? bi->biClrUsed
                             : bits <= 8   ? (std::size_t{1} << bits)
                                           : 0;
  const std::size_t offset = 14 + sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  // Writes the low byte first whatever the host's byte order: 1078 becomes 36 04 00 00 in hex.
  const auto put = [&file](int at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<char>(v >> (8 * k));
  };
  put(2, static_cast<std::uint32_t>(14 + size));
  put(10, static_cast<std::uint32_t>(offset));
  file.append(lock.as<const char>(), static_cast<qsizetype>(size));
  return QImage::fromData(file, "BMP");
}

// The caller owns the returned block and frees it with GlobalFree. Indexed and mono images become
// 8-bit with their palette, all others 24-bit, which drops alpha.
HDIB ImageToDib(const QImage& source) {
  if (source.isNull()) return nullptr;
  const bool indexed = source.format() == QImage::Format_Indexed8 ||
                       source.format() == QImage::Format_Mono ||
                       source.format() == QImage::Format_MonoLSB;
  const QImage image =
      source.convertToFormat(indexed ? QImage::Format_Indexed8 : QImage::Format_RGB888);
  const int w = image.width(), h = image.height();
  const int bitCount = indexed ? 8 : 24;
  const QList<QRgb> table = indexed ? image.colorTable() : QList<QRgb>();
  // DIB rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3)
  // & ~3 gives 16.
  const std::size_t stride = (static_cast<std::size_t>(w) * bitCount / 8 + 3) & ~std::size_t{3};
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) +
                            static_cast<std::size_t>(table.size()) * sizeof(RGBQUAD) +
                            stride * static_cast<std::size_t>(h);
  // Zeroed memory supplies the header fields not set below and the padding at the end of each row.
  HDIB dib = GlobalAlloc(GHND, bytes);
  CGlobalLock lock(dib);
  if (!lock) {
    // The lock holds null here, so its destructor will not touch the freed block.
    if (dib) GlobalFree(dib);
    return nullptr;
  }
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = static_cast<WORD>(bitCount);
  bi->biCompression = BI_RGB;
  bi->biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(h));
  // The table may have fewer than 256 entries; the real count tells readers such as DibToImage
  // where the rows begin.
  bi->biClrUsed = static_cast<DWORD>(table.size());
  auto* colors = reinterpret_cast<RGBQUAD*>(bi + 1);
  for (qsizetype i = 0; i < table.size(); ++i)
    colors[i] = RGBQUAD{static_cast<BYTE>(qBlue(table[i])), static_cast<BYTE>(qGreen(table[i])),
                        static_cast<BYTE>(qRed(table[i])), 0};
  BYTE* rows = reinterpret_cast<BYTE*>(colors + table.size());
  for (int y = 0; y < h; ++y) {
    const uchar* line = image.constScanLine(y);
    BYTE* out = rows + static_cast<std::size_t>(h - 1 - y) * stride;
    if (indexed) {
      std::memcpy(out, line, static_cast<std::size_t>(w));
    } else {
      for (int x = 0; x < w; ++x) {  // RGB in the image, BGR in the DIB
        out[3 * x] = line[3 * x + 2];
        out[3 * x + 1] = line[3 * x + 1];
        out[3 * x + 2] = line[3 * x];
      }
    }
  }
  return dib;
}

// The caller keeps hDIB, as the clipboard gets a converted copy. A DIB that cannot be converted
// only leaves the image out: the frames are still set and the result is true.
bool SetClipboardFrames(const QByteArray& block, HDIB hDIB) {
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) return false;
  auto* data = new QMimeData;
  data->setData(kFramesMimeType, block);
  if (hDIB) {
    const QImage image = DibToImage(hDIB);
    if (!image.isNull()) data->setImageData(image);
  }
  // The clipboard takes ownership of data, so it is not deleted here.
  clipboard->setMimeData(data);
  return true;
}

QByteArray GetClipboardFrames() {
  QClipboard* clipboard = QApplication::clipboard();
  return clipboard ? MimeFrames(clipboard->mimeData()) : QByteArray();
}

// Returns a new block that the caller must free, or null when the clipboard has no image or it
// cannot be converted.
HDIB GetClipboardImage() {
  QClipboard* clipboard = QApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data || !data->hasImage()) return nullptr;
  return ImageToDib(qvariant_cast<QImage>(data->imageData()));
}

bool MimeHasFrames(const QMimeData* data) {
  return data && data->hasFormat(kFramesMimeType);
}

// An empty array can mean that the format is absent or that its data is empty; MimeHasFrames tells
// the two apart.
QByteArray MimeFrames(const QMimeData* data) {
  return MimeHasFrames(data) ? data->data(kFramesMimeType) : QByteArray();
}

std::vector<std::string> MimeFilePaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // URLs that are not local files are skipped, so the list may be empty although the data has
    // URLs.
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

// Returns once the drag has ended. Qt deletes the drag object, which owns the data, so nothing is
// freed here.
void RunFramesDrag(QWidget* source, const QByteArray& block) {
  auto* drag = new QDrag(source);
  auto* data = new QMimeData;
  data->setData(kFramesMimeType, block);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}
