#include "gif/gif_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gif/lzw_encoder.h"
#include "platform/memory/scratch_heap.h"

namespace {
constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kApplicationLabel = 0xFF;
constexpr BYTE kImageSeparator = 0x2C;
constexpr BYTE kTrailer = 0x3B;
constexpr BYTE kScreenNoGlobalTable = 0x70;  // colour resolution 8 bits
constexpr BYTE kScreenGlobalTable256 = 0xF7;
constexpr BYTE kLocalTable = 0x80;
constexpr BYTE kInterlaced = 0x40;
constexpr int kTableBytes = 256 * sizeof(RGBQUAD);

bool FitsWord(long long v) {
  return v >= 0 && v <= 0xFFFF;
}

// -1 (none) or an index the transparency byte can hold.
bool FitsTransIndex(int v) {
  return v >= -1 && v <= 255;
}

// A view of one prepared image.
struct PreparedView {
  int width = 0;
  int height = 0;
  int colours = 0;
  const RGBQUAD* table = nullptr;
  const BYTE* bits = nullptr;
  std::size_t stride = 0;

  // Image row n counted from the top; the rows are stored bottom row first.
  const BYTE* Row(int n) const { return bits + static_cast<std::size_t>(height - 1 - n) * stride; }
};

bool View(const BITMAPINFOHEADER* h, PreparedView* v) {
  if (!h || h->biSize != sizeof(BITMAPINFOHEADER) || h->biBitCount != 8) return false;
  if (!FitsWord(h->biWidth) || !FitsWord(h->biHeight)) return false;
  v->width = h->biWidth;
  v->height = h->biHeight;
  v->colours = (h->biClrUsed == 0 || h->biClrUsed > 256) ? 256 : static_cast<int>(h->biClrUsed);
  v->table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
  v->bits = reinterpret_cast<const BYTE*>(v->table) + kTableBytes;
  v->stride = static_cast<std::size_t>(DibRowBytes(static_cast<std::uint64_t>(v->width), 8));
  return true;
}

int TableExponent(int entries) {
  int k = 1;
  while ((1 << k) < entries) ++k;
  return k;
}

// A pixel at or beyond the colour count would name an entry the table does not have, which
// decoders resolve differently; the table grows until every index present is inside it. The
// largest index has the bit length of all indices or-ed together.
int TableExponentFor(const PreparedView& v) {
  int k = TableExponent(v.colours);
  if (k == 8) return k;
  std::uint64_t any = 0;
  for (int n = 0; n < v.height; ++n) {
    const BYTE* row = v.Row(n);
    int x = 0;
    for (; x + 8 <= v.width; x += 8) {
      std::uint64_t w;
      std::memcpy(&w, row + x, 8);
      any |= w;
    }
    for (; x < v.width; ++x) any |= row[x];
  }
  BYTE all = 0;
  for (int i = 0; i < 8; ++i) all |= static_cast<BYTE>(any >> (8 * i));
  while (k < 8 && (all >> k) != 0) ++k;
  return k;
}

// Row order top to bottom, or the four interlace passes.
BYTE const** RowOrder(const PreparedView& v, bool interlace) {
  auto** rows = static_cast<const BYTE**>(
      ScratchAlloc(sizeof(const BYTE*) * static_cast<std::size_t>(std::max(v.height, 1))));
  if (!rows) return nullptr;
  if (!interlace) {
    for (int n = 0; n < v.height; ++n) rows[n] = v.Row(n);
    return rows;
  }
  int i = 0;
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int n = kStart[pass]; n < v.height; n += kStep[pass]) rows[i++] = v.Row(n);
  return rows;
}

class CStreamWriter {
 public:
  explicit CStreamWriter(CWriteSink& out) : m_out(out) {}
  void Byte(BYTE b) { Bytes(&b, 1); }
  void Word(unsigned w) {
    BYTE b[2] = {static_cast<BYTE>(w & 0xFF), static_cast<BYTE>((w >> 8) & 0xFF)};
    Bytes(b, 2);
  }
  void Bytes(const void* p, std::size_t n) {
    if (m_ok && !m_out.Write(p, n)) m_ok = false;
  }
  void Text(const char* s) { Bytes(s, std::strlen(s)); }

  // The first `colours` entries of the table, padded with black to 2^k entries.
  void ColourTable(const RGBQUAD* table, int colours, int k) {
    BYTE rgb[256 * 3] = {};
    for (int i = 0; i < std::min(colours, 1 << k); ++i) {
      rgb[3 * i] = table[i].rgbRed;
      rgb[3 * i + 1] = table[i].rgbGreen;
      rgb[3 * i + 2] = table[i].rgbBlue;
    }
    Bytes(rgb, 3u << k);
  }

  void GraphicControl(BYTE packed, unsigned delay, int transIndex) {
    const BYTE head[] = {kExtensionIntroducer, kGraphicControlLabel, 4, packed};
    Bytes(head, sizeof head);
    Word(delay);
    Byte(static_cast<BYTE>(transIndex & 0xFF));
    Byte(0);
  }

  void ImageDescriptor(unsigned left, unsigned top, const PreparedView& v, BYTE packed) {
    Byte(kImageSeparator);
    Word(left);
    Word(top);
    Word(static_cast<unsigned>(v.width));
    Word(static_cast<unsigned>(v.height));
    Byte(packed);
  }

  void ImageData(const PreparedView& v, bool interlace, int minCodeSize) {
    Byte(static_cast<BYTE>(minCodeSize));
    if (!m_ok) return;
    // One table for all images: fresh scratch memory per image costs page faults.
    if (!m_tables) m_tables = AllocLzwTables();
    const BYTE** rows = m_tables ? RowOrder(v, interlace) : nullptr;
    if (!rows || !LzwEncode(m_tables, rows, v.height, v.width, minCodeSize, m_out)) {
      m_ok = false;
      return;
    }
    Byte(0);
  }

  bool ok() const { return m_ok; }

 private:
  CWriteSink& m_out;
  LZWTABLES* m_tables = nullptr;
  bool m_ok = true;
};
}  // namespace

bool WriteGifAnimationStream(CWriteSink& out, const GIFWRITEFRAME* frames, int count,
                             int canvasWidth, int canvasHeight, int loopValue) {
  if (!frames || count < 1 || !FitsWord(canvasWidth) || !FitsWord(canvasHeight)) return false;
  if (loopValue > 0xFFFF) return false;
  for (int i = 0; i < count; ++i) {
    PreparedView v;
    const GIFWRITEFRAME& f = frames[i];
    if (!View(f.pImage, &v) || !FitsWord(f.nLeft) || !FitsWord(f.nTop) || !FitsWord(f.nDelay) ||
        !FitsTransIndex(f.nTransIndex) || f.nDisposal < 0 || f.nDisposal > 7)
      return false;
  }

  CStreamWriter w(out);
  w.Text("GIF89a");
  w.Word(static_cast<unsigned>(canvasWidth));
  w.Word(static_cast<unsigned>(canvasHeight));
  const BYTE screen[] = {kScreenNoGlobalTable, 0, 0};
  w.Bytes(screen, sizeof screen);
  if (loopValue >= 0) {
    const BYTE head[] = {kExtensionIntroducer, kApplicationLabel, 11};
    w.Bytes(head, sizeof head);
    w.Text("NETSCAPE2.0");
    const BYTE sub[] = {3, 1};
    w.Bytes(sub, sizeof sub);
    w.Word(static_cast<unsigned>(loopValue));
    w.Byte(0);
  }
  for (int i = 0; i < count && w.ok(); ++i) {
    const GIFWRITEFRAME& f = frames[i];
    PreparedView v;
    View(f.pImage, &v);
    int k = TableExponentFor(v);
    BYTE packed = static_cast<BYTE>((f.nDisposal << 2) + (f.nTransIndex != -1 ? 1 : 0));
    w.GraphicControl(packed, static_cast<unsigned>(f.nDelay), f.nTransIndex);
    w.ImageDescriptor(static_cast<unsigned>(f.nLeft), static_cast<unsigned>(f.nTop), v,
                      static_cast<BYTE>(kLocalTable + (k - 1)));
    w.ColourTable(v.table, v.colours, k);
    w.ImageData(v, false, std::max(k, 2));
  }
  w.Byte(kTrailer);
  return w.ok();
}

bool WriteGifImageStream(CWriteSink& out, const BITMAPINFOHEADER* image, int transIndex,
                         bool interlace) {
  PreparedView v;
  if (!View(image, &v) || !FitsTransIndex(transIndex)) return false;
  CStreamWriter w(out);
  w.Text("GIF89a");
  w.Word(static_cast<unsigned>(v.width));
  w.Word(static_cast<unsigned>(v.height));
  const BYTE screen[] = {kScreenGlobalTable256, 0, 0};
  w.Bytes(screen, sizeof screen);
  w.ColourTable(v.table, 256, 8);
  w.GraphicControl(transIndex != -1 ? 1 : 0, 0, transIndex);
  w.ImageDescriptor(0, 0, v, interlace ? kInterlaced : 0);
  w.ImageData(v, interlace, 8);
  w.Byte(kTrailer);
  return w.ok();
}
