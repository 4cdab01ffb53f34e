// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_stream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gif/gif_hash.h"
#include "gif/lzw_encoder.h"
#include "platform/memory/scratch_heap.h"

namespace {
constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kApplicationLabel = 0xFF;
constexpr BYTE kImageSeparator = 0x2C;
constexpr BYTE kTrailer = 0x3B;
constexpr BYTE kScreenNoGlobalTable = 0x70;  // colour resolution 8 bits
constexpr BYTE kScreenGlobalTable = 0xF0;    // plus k - 1: a table of 2^k entries
constexpr BYTE kLocalTable = 0x80;
constexpr BYTE kInterlaced = 0x40;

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
  int colours = 0;  // entries of the DIB's colour table
  const RGBQUAD* table = nullptr;
  const BYTE* bits = nullptr;
  std::size_t stride = 0;

  // Image row n counted from the top; the rows are stored bottom row first.
  const BYTE* Row(int n) const { return bits + static_cast<std::size_t>(height - 1 - n) * stride; }
};

bool View(const BITMAPINFOHEADER* h, PreparedView* v) {
  if (!h || h->biSize != sizeof(BITMAPINFOHEADER) || h->biBitCount != 8) return false;
  if (h->biCompression != BI_RGB || h->biClrUsed > 256) return false;
  if (!FitsWord(h->biWidth) || !FitsWord(h->biHeight)) return false;
  v->width = h->biWidth;
  v->height = h->biHeight;
  v->colours = h->biClrUsed == 0 ? 256 : static_cast<int>(h->biClrUsed);
  v->table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
  v->bits = reinterpret_cast<const BYTE*>(v->table + v->colours);
  v->stride = static_cast<std::size_t>(DibRowBytes(static_cast<std::uint64_t>(v->width), 8));
  return true;
}

bool IsBlack(const RGBQUAD& q) {
  return q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0;
}

bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Bits needed to name index i (0 for index 0).
int IndexBits(unsigned i) {
  return static_cast<int>(std::bit_width(i));
}

// The bit length of the largest pixel value: that of all values or-ed together. Stops once
// the top bit shows up.
int PixelBits(const PreparedView& v) {
  constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
  std::uint64_t any = 0;
  for (int n = 0; n < v.height && !(any & kTopBits); ++n) {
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
  return IndexBits(all);
}

// The smallest colour table that loses nothing. Readers fill the entries past a file's table
// with black, so trailing entries that are black and named by no pixel need not be written;
// re-reading gives the same 256 colours. The table also reaches every index the pixels and
// the transparency name: an index past its table is legal, but decoders resolve it
// differently (black, clamped, an error, transparency dropped).
struct TablePlan {
  int entries = 0;  // colours up to the last that is not black
  int k = 1;        // the table written holds 2^k entries
  bool global = false;
};

TablePlan PlanTable(const PreparedView& v, int transIndex) {
  TablePlan plan;
  plan.entries = v.colours;
  while (plan.entries > 0 && IsBlack(v.table[plan.entries - 1])) --plan.entries;
  plan.k = std::max({1, IndexBits(static_cast<unsigned>(std::max(plan.entries - 1, 0))),
                     IndexBits(static_cast<unsigned>(std::max(transIndex, 0)))});
  if (plan.k < 8) plan.k = std::max(plan.k, PixelBits(v));
  return plan;
}

bool SameTable(const PreparedView& a, const TablePlan& pa, const PreparedView& b,
               const TablePlan& pb) {
  return pa.entries == pb.entries && std::equal(a.table, a.table + pa.entries, b.table, SameColour);
}

std::uint64_t TableHash(const PreparedView& v, const TablePlan& plan) {
  std::uint64_t h = Fnv1a(&plan.entries, sizeof plan.entries);
  for (int i = 0; i < plan.entries; ++i) {
    const BYTE rgb[] = {v.table[i].rgbRed, v.table[i].rgbGreen, v.table[i].rgbBlue};
    h = Fnv1a(rgb, sizeof rgb, h);
  }
  return h;
}

// Marks the frames that share the table most of them have (at least two, else none: one
// frame gains nothing from a global table) and gives one of them, or -1. Frames sharing the
// table may name different parts of it, so the global table's size exponent is the largest k
// among them. False when the scratch heap has no room.
bool PlanGlobalTable(const PreparedView* views, TablePlan* plans, int count, int* shared,
                     int* globalK) {
  *shared = -1;
  if (count < 2) return true;
  struct Entry {
    std::uint64_t hash;
    int frame;
  };
  auto* entries =
      static_cast<Entry*>(ScratchAlloc(sizeof(Entry) * static_cast<std::size_t>(count)));
  if (!entries) return false;
  for (int i = 0; i < count; ++i) entries[i] = {TableHash(views[i], plans[i]), i};
  std::sort(entries, entries + count, [](const Entry& a, const Entry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.frame < b.frame;
  });
  int best = -1, bestCount = 1;
  for (int i = 0; i < count;) {
    int j = i;
    const int first = entries[i].frame;
    int members = 0;
    for (; j < count && entries[j].hash == entries[i].hash; ++j)
      if (SameTable(views[first], plans[first], views[entries[j].frame], plans[entries[j].frame]))
        ++members;
    if (members > bestCount || (members == bestCount && best >= 0 && first < best)) {
      best = first;
      bestCount = members;
    }
    i = j;
  }
  if (best < 0) return true;
  int k = 1;
  for (int i = 0; i < count; ++i)
    if (SameTable(views[best], plans[best], views[i], plans[i])) {
      plans[i].global = true;
      k = std::max(k, plans[i].k);
    }
  *shared = best;
  *globalK = k;
  return true;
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
  void Extensions(const GIFEXTENSIONLIST* list) {
    if (!list) return;
    for (const GIFEXTENSION& ext : *list) {
      const BYTE head[] = {kExtensionIntroducer, ext.nLabel};
      Bytes(head, sizeof head);
      Bytes(ext.blocks.data(), ext.blocks.size());
    }
  }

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
                             int canvasWidth, int canvasHeight, int loopValue,
                             const GIFWRITESCREEN* screenExtras) {
  if (!frames || count < 1 || !FitsWord(canvasWidth) || !FitsWord(canvasHeight)) return false;
  const GIFWRITESCREEN noExtras;
  const GIFWRITESCREEN& extras = screenExtras ? *screenExtras : noExtras;
  if (extras.nAspect < 0 || extras.nAspect > 255) return false;
  if (loopValue > 0xFFFF) return false;
  const auto n = static_cast<std::size_t>(count);
  auto* views = static_cast<PreparedView*>(ScratchAlloc(sizeof(PreparedView) * n));
  auto* plans = static_cast<TablePlan*>(ScratchAlloc(sizeof(TablePlan) * n));
  if (!views || !plans) return false;
  std::uninitialized_default_construct_n(views, n);
  std::uninitialized_default_construct_n(plans, n);
  for (int i = 0; i < count; ++i) {
    const GIFWRITEFRAME& f = frames[i];
    if (!View(f.pImage, &views[i]) || !FitsWord(f.nLeft) || !FitsWord(f.nTop) ||
        !FitsWord(f.nDelay) || !FitsTransIndex(f.nTransIndex) || f.nDisposal < 0 || f.nDisposal > 7)
      return false;
    plans[i] = PlanTable(views[i], f.nTransIndex);
  }
  int shared = -1, globalK = 0;
  if (!PlanGlobalTable(views, plans, count, &shared, &globalK)) return false;

  CStreamWriter w(out);
  w.Text("GIF89a");
  w.Word(static_cast<unsigned>(canvasWidth));
  w.Word(static_cast<unsigned>(canvasHeight));
  const BYTE screen[] = {
      static_cast<BYTE>(shared < 0 ? kScreenNoGlobalTable : kScreenGlobalTable + (globalK - 1)), 0,
      static_cast<BYTE>(extras.nAspect)};
  w.Bytes(screen, sizeof screen);
  if (shared >= 0) w.ColourTable(views[shared].table, plans[shared].entries, globalK);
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
    const PreparedView& v = views[i];
    const TablePlan& plan = plans[i];
    w.Extensions(f.pExtensions);
    BYTE packed = static_cast<BYTE>((f.nDisposal << 2) + (f.nTransIndex != -1 ? 1 : 0));
    w.GraphicControl(packed, static_cast<unsigned>(f.nDelay), f.nTransIndex);
    const BYTE table = plan.global ? 0 : static_cast<BYTE>(kLocalTable + (plan.k - 1));
    w.ImageDescriptor(static_cast<unsigned>(f.nLeft), static_cast<unsigned>(f.nTop), v,
                      static_cast<BYTE>(table | (f.bInterlaced ? kInterlaced : 0)));
    if (!plan.global) w.ColourTable(v.table, plan.entries, plan.k);
    w.ImageData(v, f.bInterlaced, std::max(plan.k, 2));
  }
  w.Extensions(extras.pTrailing);
  w.Byte(kTrailer);
  return w.ok();
}

bool WriteGifImageStream(CWriteSink& out, const BITMAPINFOHEADER* image, int transIndex,
                         bool interlace) {
  PreparedView v;
  if (!View(image, &v) || !FitsTransIndex(transIndex)) return false;
  const TablePlan plan = PlanTable(v, transIndex);
  CStreamWriter w(out);
  w.Text("GIF89a");
  w.Word(static_cast<unsigned>(v.width));
  w.Word(static_cast<unsigned>(v.height));
  const BYTE screen[] = {static_cast<BYTE>(kScreenGlobalTable + (plan.k - 1)), 0, 0};
  w.Bytes(screen, sizeof screen);
  w.ColourTable(v.table, plan.entries, plan.k);
  w.GraphicControl(transIndex != -1 ? 1 : 0, 0, transIndex);
  w.ImageDescriptor(0, 0, v, interlace ? kInterlaced : 0);
  w.ImageData(v, interlace, std::max(plan.k, 2));
  w.Byte(kTrailer);
  return w.ok();
}
