// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/optimize.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <queue>
#include <thread>
#include <tuple>

#include "anim/lzw_lossy.h"
#include "anim/lzw_pack.h"
#include "anim/read_frames.h"
#include "gif/gif_reader.h"
#include "platform/thread/thread_pool.h"

namespace {

constexpr Rgba kClear = 0;  // a transparent pixel of a shown picture
constexpr int kMaxDelay = 0xFFFF;
// Graphic control block plus image descriptor: what every frame costs besides its data.
constexpr std::size_t kFrameOverhead = 8 + 10;

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  void Add(int x, int y) {
    if (Empty()) {
      *this = {x, y, x + 1, y + 1};
      return;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x + 1);
    y1 = std::max(y1, y + 1);
  }
  void Add(const Rect& r) {
    if (r.Empty()) return;
    Add(r.x0, r.y0);
    Add(r.x1 - 1, r.y1 - 1);
  }
};

// Colour -> value, open addressing; the key 0 (transparent) is never stored and marks a free
// slot.
template <class V>
class CColourMap {
 public:
  CColourMap() { Rehash(64); }
  const V* Find(Rgba c) const {
    for (std::size_t h = Hash(c);; h = (h + 1) & m_mask) {
      if (m_keys[h] == c) return &m_vals[h];
      if (m_keys[h] == 0) return nullptr;
    }
  }
  V& At(Rgba c) {
    if (2 * (m_size + 1) > m_keys.size()) Rehash(2 * m_keys.size());
    std::size_t h = Hash(c);
    for (; m_keys[h] != 0; h = (h + 1) & m_mask)
      if (m_keys[h] == c) return m_vals[h];
    m_keys[h] = c;
    m_vals[h] = V{};
    ++m_size;
    return m_vals[h];
  }
  std::size_t Size() const { return m_size; }
  template <class F>
  void ForEach(F f) const {
    for (std::size_t i = 0; i < m_keys.size(); ++i)
      if (m_keys[i]) f(m_keys[i], m_vals[i]);
  }

 private:
  std::size_t Hash(Rgba c) const { return (c * 2654435761u) >> 7 & m_mask; }
  void Rehash(std::size_t n) {
    std::vector<Rgba> keys(n, 0);
    std::vector<V> vals(n);
    std::swap(keys, m_keys);
    std::swap(vals, m_vals);
    m_mask = n - 1;
    m_size = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i]) At(keys[i]) = vals[i];
  }
  std::vector<Rgba> m_keys;
  std::vector<V> m_vals;
  std::size_t m_mask = 0;
  std::size_t m_size = 0;
};

int TableBits(std::size_t entries) {
  return std::max(1, static_cast<int>(std::bit_width(std::max<std::size_t>(entries, 1) - 1)));
}

// The bounding box of the pixels where a and b differ.
Rect Changes(const Rgba* a, const Rgba* b, int w, int h) {
  Rect r;
  for (int y = 0; y < h; ++y) {
    const Rgba* ra = a + static_cast<std::size_t>(y) * w;
    const Rgba* rb = b + static_cast<std::size_t>(y) * w;
    if (std::memcmp(ra, rb, sizeof(Rgba) * static_cast<std::size_t>(w)) == 0) continue;
    int x0 = 0, x1 = w - 1;
    while (ra[x0] == rb[x0]) ++x0;
    while (ra[x1] == rb[x1]) --x1;
    r.Add(x0, y);
    r.Add(x1, y);
  }
  return r;
}

// The pixels the next picture wants transparent where this one is not.
Rect ToClear(const Rgba* now, const Rgba* next, int w, int h) {
  Rect r;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  for (std::size_t i = 0; i < n; ++i)
    if (next[i] == kClear && now[i] != kClear)
      r.Add(static_cast<int>(i % w), static_cast<int>(i / w));
  return r;
}

void FillRect(std::vector<Rgba>& canvas, int w, const Rect& r, const Rgba* from) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      canvas[i] = from ? from[i] : kClear;
    }
}

CLzwPacker& ThreadPacker() {
  thread_local CLzwPacker packer;
  return packer;
}

CLossyLzw& ThreadLossyLzw() {
  thread_local CLossyLzw lossy;
  return lossy;
}

// A table's entries as R,G,B and their squared distances (256 x 256; entries past the table
// are never near anything), for lossy packing.
void TableDistances(const std::vector<Rgba>& table, std::vector<std::uint32_t>* distance,
                    std::vector<std::uint8_t>* rgb) {
  distance->assign(256 * 256, 0xFFFFFFFFu);
  rgb->assign(3 * 256, 0);
  const std::size_t n = std::min<std::size_t>(table.size(), 256);
  for (std::size_t a = 0; a < n; ++a) {
    (*rgb)[3 * a] = static_cast<std::uint8_t>(RgbaRed(table[a]));
    (*rgb)[3 * a + 1] = static_cast<std::uint8_t>(RgbaGreen(table[a]));
    (*rgb)[3 * a + 2] = static_cast<std::uint8_t>(RgbaBlue(table[a]));
  }
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) {
      std::uint32_t sum = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const int e = (*rgb)[3 * a + k] - (*rgb)[3 * b + k];
        sum += static_cast<std::uint32_t>(e * e);
      }
      (*distance)[a * 256 + b] = sum;
    }
}

// A frame chosen but not packed yet: its indices, and where a pixel could take another index
// that shows the same (an unchanged pixel: its colour or transparency).
struct PlannedFrame {
  OptimizedFrame frame;  // geometry, table and transparent index
  std::vector<std::uint8_t> indices;
  std::vector<std::uint16_t> alt;  // empty: no choices
  int minCode = 2;
  CLzwPacker::Full full = CLzwPacker::Full::kClear;
  bool filled = false;                    // the dictionary filled up
  std::vector<std::uint32_t> lossyCodes;  // lossy: the codes chosen (indices hold their pixels)
  bool spareTrans = false;  // the transparent index is there only for the thorough pack
};

// The LZW data of a planned frame; at level 3 also the thorough pack, the smaller kept.
// needsGce: the frame has a control block whether or not it shows transparency.
void PackPlanned(PlannedFrame& p, int level, bool needsGce) {
  CLzwPacker& packer = ThreadPacker();
  const std::size_t n = p.indices.size();
  if (!p.lossyCodes.empty())
    WriteLzwCodes(p.lossyCodes, p.minCode, &p.frame.data);
  else
    packer.Pack(p.indices.data(), n, p.minCode, p.full, &p.frame.data);
  // A spare transparent index only serves the thorough pack; a stream that may show it pays
  // for the control block it brings along.
  const int spare = p.spareTrans ? p.frame.transIndex : -1;
  if (p.spareTrans) p.frame.transIndex = -1;
  if (level < 3 || (p.alt.empty() && !p.filled)) return;
  const std::size_t extra = p.spareTrans && !needsGce ? 8 : 0;
  const std::size_t codes = std::max<std::size_t>(1, p.frame.data.size() * 8 / 12);
  const std::uint16_t* alt = p.alt.empty() ? nullptr : p.alt.data();
  std::size_t bestSize = p.frame.data.size();
  std::vector<std::uint8_t> best, data;
  auto tryPack = [&](std::size_t spacing, bool preferAlt) {
    const std::size_t size =
        packer.PackChoosing(p.indices.data(), alt, n, p.minCode, spacing, preferAlt, &data) + extra;
    if (size < bestSize) {
      bestSize = size;
      best.swap(data);
    }
  };
  // One run that keeps the full dictionary (segments of the cut search end soon after it
  // fills, so they cannot stand for this), and the cut search, each with ties going either
  // way: which way suits varies from picture to picture.
  for (const bool preferAlt : {false, true}) {
    if (preferAlt && !alt) break;
    tryPack(0, preferAlt);
    // Cut points an eighth of a dictionary's worth of pixels apart: finer grids gain little
    // and cost time in proportion.
    if (p.filled) tryPack(std::max<std::size_t>(64, n * 4096 / codes / 8), preferAlt);
  }
  if (best.empty()) return;
  p.frame.data.swap(best);
  if (p.spareTrans) p.frame.transIndex = spare;
}

// Everything one frame's candidates share; one per task when frames run in parallel.
class CFrameCoder {
 public:
  CFrameCoder(int level, int lossy, const std::vector<Rgba>& global,
              const CColourMap<int>& globalMap)
      : m_level(level), m_lossy(lossy), m_global(global), m_globalMap(globalMap) {}

  // The cheapest frame that turns base into target inside rect (which holds every change);
  // base and target point at the rect's first pixel, rows stride pixels apart. False when no
  // frame can: a pixel turns transparent, or more than 256 colours are needed.
  // choices: also note which pixels may take another index (for the thorough pack).
  // Lossy: changed pixels where mayVary (laid out as target; null: all) is set may take a
  // near colour; the plan's indices then hold what it shows.
  bool Plan(const Rgba* base, const Rgba* target, std::ptrdiff_t stride, const Rect& rect,
            PlannedFrame* out, std::size_t* cost, bool choices = true,
            const std::uint8_t* mayVary = nullptr);

 private:
  enum Kind : std::uint8_t { kMustClear, kChanged, kSame };
  enum Pattern { kOpaque, kAllClear, kRuns };
  struct Candidate {
    bool ok = false;
    std::size_t cost = 0;
    std::vector<Rgba> table;  // empty: the global one
    std::vector<int> toIndex;
    std::vector<std::uint8_t> indices;
    int trans = -1;
    int minCode = 2;
    CLzwPacker::Full full = CLzwPacker::Full::kClear;
    bool filled = false;
    bool noMemory = false;
    std::vector<std::uint32_t> lossyCodes;
    std::vector<std::uint32_t> distance;  // lossy scratch
    std::vector<std::uint8_t> rgb, lossyIndices;
    bool spareTrans = false;
  };
  // Lossy strings for c's indices, cleared or kept when full; taken when shorter than the
  // exact packing (loss does not always pay where exact strings already repeat).
  void TryLossy(Candidate* c) const;
  void Try(Pattern pattern, Candidate* c) const;
  // Indices of the pattern, colour ids mapped by toIndex (-1: not in the table), transparent
  // at transIndex; false when a colour is missing.
  bool Build(Pattern pattern, const std::vector<int>& toIndex, int transIndex,
             std::vector<std::uint8_t>* indices) const;

  int m_level;
  int m_lossy;
  const std::vector<Rgba>& m_global;
  const CColourMap<int>& m_globalMap;
  bool m_anyMustClear = false;
  int m_width = 0;                   // of the rect planned
  std::vector<std::uint8_t> m_free;  // lossy: per rect pixel, may take a near colour
  bool m_anySame = false;
  // The rect's pixels: what kind of change, and the target colour as an id into m_palette.
  std::vector<Kind> m_kinds;
  std::vector<std::uint32_t> m_ids;
  std::vector<Rgba> m_palette;
  std::vector<std::uint64_t> m_changedCount, m_sameCount;
  Candidate m_candidates[3];
};

bool CFrameCoder::Build(Pattern pattern, const std::vector<int>& toIndex, int transIndex,
                        std::vector<std::uint8_t>* indices) const {
  const std::size_t n = m_kinds.size();
  indices->resize(n);
  std::uint8_t* out = indices->data();
  bool runClear = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Kind k = m_kinds[i];
    bool clear = k == kMustClear;
    if (k == kSame) {
      if (pattern == kAllClear) {
        clear = true;
      } else if (pattern == kRuns) {
        // A stretch of unchanged pixels stays opaque while it has one colour.
        if (i == 0 || m_kinds[i - 1] != kSame) {
          std::size_t j = i;
          while (j < n && m_kinds[j] == kSame && m_ids[j] == m_ids[i]) ++j;
          runClear = j < n && m_kinds[j] == kSame;
        }
        clear = runClear;
      }
    }
    if (clear) {
      if (transIndex < 0) return false;
      out[i] = static_cast<std::uint8_t>(transIndex);
      continue;
    }
    const int v = toIndex[m_ids[i]];
    if (v < 0) return false;
    out[i] = static_cast<std::uint8_t>(v);
  }
  return true;
}

void CFrameCoder::TryLossy(Candidate* c) const {
  TableDistances(c->table.empty() ? m_global : c->table, &c->distance, &c->rgb);
  LossyRule rule;
  rule.distance = c->distance.data();
  rule.rgb = c->rgb.data();
  rule.width = m_width;
  rule.limit = LossyLimit(m_lossy);
  rule.free = m_free.data();
  rule.transIndex = c->trans;
  const std::size_t n = c->indices.size();
  std::size_t packed = c->cost;
  bool filled = false;
  std::vector<std::uint32_t> codes;
  for (const bool keep : {false, true}) {
    if (keep && (!filled || m_level < 2)) break;
    std::vector<std::uint8_t> indices = c->indices;
    const std::size_t size = ThreadLossyLzw().Choose(indices.data(), n, c->minCode, rule, &codes,
                                                     keep, keep ? nullptr : &filled);
    if (size < packed) {
      packed = size;
      c->lossyCodes.swap(codes);
      c->lossyIndices.swap(indices);
    }
  }
  if (packed < c->cost) {
    c->indices.swap(c->lossyIndices);
    c->cost = packed;
  }
}

void CFrameCoder::Try(Pattern pattern, Candidate* c) const {
  c->ok = false;
  c->noMemory = false;
  c->lossyCodes.clear();
  c->spareTrans = false;
  const std::size_t n = m_kinds.size();
  const bool usesClear = m_anyMustClear || pattern != kOpaque;
  const std::size_t colours = m_palette.size();
  // The colours the pattern draws (all but the unchanged-only ones when those go clear), most
  // used first.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> drawn;
  for (std::uint32_t id = 0; id < colours; ++id) {
    const std::uint64_t k = m_changedCount[id] + (pattern == kAllClear ? 0 : m_sameCount[id]);
    if (k) drawn.push_back({k, id});
  }
  c->toIndex.assign(colours, -1);
  // The global table: every colour in it, and a free index for transparency.
  bool global = !m_global.empty();
  std::vector<bool> used(256, false);
  for (const auto& d : drawn) {
    const int* v = m_globalMap.Find(m_palette[d.second]);
    if (!v) {
      global = false;
      break;
    }
    c->toIndex[d.second] = *v;
    used[static_cast<std::size_t>(*v)] = true;
  }
  int trans = -1;
  if (global && usesClear) {
    const int size = 1 << TableBits(m_global.size());
    for (int i = 0; i < size && trans < 0; ++i)
      if (!used[static_cast<std::size_t>(i)]) trans = i;
    if (trans < 0) global = false;
  }
  c->table.clear();
  if (!global) {
    if (drawn.size() + (usesClear ? 1 : 0) > 256) return;
    std::sort(drawn.begin(), drawn.end(), [&](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : m_palette[a.second] < m_palette[b.second];
    });
    c->toIndex.assign(colours, -1);
    for (const auto& d : drawn) {
      c->toIndex[d.second] = static_cast<int>(c->table.size());
      c->table.push_back(m_palette[d.second]);
    }
    trans = usesClear ? static_cast<int>(c->table.size()) : -1;
  }
  if (m_level >= 3 && trans < 0 && m_anySame) {
    // A transparent index where one is free costs nothing, and lets the thorough pack show
    // unchanged pixels as transparency where that matches longer.
    if (global) {
      const int size = 1 << TableBits(m_global.size());
      for (int i = 0; i < size && trans < 0; ++i)
        if (!used[static_cast<std::size_t>(i)]) trans = i;
    } else if (c->table.size() < (std::size_t{1} << TableBits(c->table.size()))) {
      trans = static_cast<int>(c->table.size());
    }
    c->spareTrans = trans >= 0;
  }
  if (!Build(pattern, c->toIndex, trans, &c->indices)) return;
  CLzwPacker& packer = ThreadPacker();
  const int minCode = MinCodeSizeFor(c->indices.data(), n);
  bool filled = false;
  std::size_t packed =
      packer.PackedSize(c->indices.data(), n, minCode, CLzwPacker::Full::kClear, &filled);
  CLzwPacker::Full full = CLzwPacker::Full::kClear;
  if (filled && m_level >= 2) {
    const std::size_t kept =
        packer.PackedSize(c->indices.data(), n, minCode, CLzwPacker::Full::kKeep);
    if (kept < packed) {
      packed = kept;
      full = CLzwPacker::Full::kKeep;
    }
  }
  c->ok = true;
  c->trans = trans;
  c->minCode = minCode;
  c->full = full;
  c->filled = filled;
  c->cost = packed;
  if (m_lossy > 0) TryLossy(c);
  c->cost += kFrameOverhead;
  if (!global) c->cost += 3u << TableBits(c->table.size() + (trans >= 0 ? 1 : 0));
}

bool CFrameCoder::Plan(const Rgba* base, const Rgba* target, std::ptrdiff_t stride,
                       const Rect& rect, PlannedFrame* out, std::size_t* cost, bool choices,
                       const std::uint8_t* mayVary) {
  const int rw = rect.x1 - rect.x0, rh = rect.y1 - rect.y0;
  const std::size_t n = static_cast<std::size_t>(rw) * rh;
  m_width = rw;
  if (m_lossy > 0) m_free.assign(n, 0);
  m_kinds.resize(n);
  m_ids.resize(n);
  m_palette.clear();
  m_changedCount.clear();
  m_sameCount.clear();
  m_anyMustClear = false;
  m_anySame = false;
  CColourMap<std::uint32_t> ids;
  Rgba lastColour = kClear;
  std::uint32_t lastId = 0;
  for (int y = 0; y < rh; ++y) {
    const Rgba* trow = target + y * stride;
    const Rgba* brow = base + y * stride;
    for (int x = 0; x < rw; ++x) {
      const Rgba t = trow[x], b = brow[x];
      const std::size_t i = static_cast<std::size_t>(y) * rw + x;
      if (t == kClear) {
        if (b != kClear) return false;
        m_kinds[i] = kMustClear;
        m_ids[i] = 0;
        m_anyMustClear = true;
        continue;
      }
      if (t != lastColour) {
        const std::size_t before = ids.Size();
        std::uint32_t& id = ids.At(t);
        if (ids.Size() != before) {
          id = static_cast<std::uint32_t>(m_palette.size());
          m_palette.push_back(t);
          m_changedCount.push_back(0);
          m_sameCount.push_back(0);
        }
        lastColour = t;
        lastId = id;
      }
      m_ids[i] = lastId;
      if (t != b) {
        m_kinds[i] = kChanged;
        ++m_changedCount[lastId];
        if (m_lossy > 0 && (!mayVary || mayVary[y * stride + x])) m_free[i] = 1;
      } else {
        m_kinds[i] = kSame;
        ++m_sameCount[lastId];
        m_anySame = true;
      }
    }
  }

  const Pattern all[] = {kOpaque, kAllClear, kRuns};
  const std::size_t patterns = m_level >= 2 && m_anySame ? 3 : 1;
  bool noMemory = false;
  RunOrdered(
      patterns, patterns,
      [&](std::size_t p) {
        try {
          Try(all[p], &m_candidates[p]);
        } catch (const std::bad_alloc&) {
          m_candidates[p].ok = false;
          m_candidates[p].noMemory = true;
        }
      },
      [](std::size_t) { return true; });
  for (std::size_t p = 0; p < patterns; ++p) noMemory |= m_candidates[p].noMemory;
  if (noMemory) throw std::bad_alloc();
  // The first of the cheapest, so the choice never depends on which finished first.
  int best = -1;
  for (std::size_t p = 0; p < patterns; ++p)
    if (m_candidates[p].ok && (best < 0 || m_candidates[p].cost < m_candidates[best].cost))
      best = static_cast<int>(p);
  if (best < 0) return false;
  Candidate& c = m_candidates[best];
  OptimizedFrame& f = out->frame;
  f.left = rect.x0;
  f.top = rect.y0;
  f.width = rw;
  f.height = rh;
  f.transIndex = c.trans;
  f.localTable = c.table;
  out->indices.swap(c.indices);
  out->minCode = c.minCode;
  out->full = c.full;
  out->filled = c.filled;
  out->lossyCodes.swap(c.lossyCodes);
  out->spareTrans = c.spareTrans;
  out->alt.clear();
  if (choices && m_level >= 3 && c.trans >= 0 && m_anySame) {
    // An unchanged pixel shows the same as its colour or as transparency: the packer may pick.
    const unsigned limit = 1u << c.minCode;
    out->alt.assign(n, CLzwPacker::kNoChoice);
    for (std::size_t i = 0; i < n; ++i) {
      if (m_kinds[i] != kSame) continue;
      int other = c.trans;
      if (out->indices[i] == c.trans) {
        if (c.table.empty()) {
          const int* v = m_globalMap.Find(m_palette[m_ids[i]]);
          other = v ? *v : -1;
        } else {
          other = c.toIndex[m_ids[i]];
        }
      }
      if (other >= 0 && static_cast<unsigned>(other) < limit)
        out->alt[i] = static_cast<std::uint16_t>(other);
    }
  }
  *cost = c.cost;
  return true;
}

struct Pending {
  std::vector<Rgba> target;
  std::vector<Rgba> base;
  std::vector<std::uint8_t> mayVary;  // lossy: pixels whose source changed (empty: all)
  int delay = 0;
  GIFEXTENSIONLIST extensions;
  int sourceFrames = 1;
};

// A frame on its way out: planned on the pool (levels 1 and 2, from the rect's pixels) or
// before (level 3), then packed on the pool.
struct FrameJob {
  Rect rect;
  std::vector<Rgba> base, target;  // the rect's pixels while still to plan
  bool planned = false;
  bool ok = false;
  PlannedFrame plan;
  int disposal = 1;
  int delay = 0;
  int sourceFrames = 1;
  GIFEXTENSIONLIST extensions;
};

// A frame may not be empty.
Rect Drawable(Rect r) {
  return r.Empty() ? Rect{0, 0, 1, 1} : r;
}

class COptimizer {
 public:
  // searchDisposals: decide disposals by trying them at any level.
  COptimizer(const OptimizeInput& in, const OptimizeOptions& opt, OptimizedGif* out,
             bool searchDisposals = false)
      : m_in(in),
        m_level(std::clamp(opt.level, 1, 3)),
        m_lossy(std::clamp(opt.lossy, 0, kMaxLossy)),
        m_fold(m_level >= 2 && opt.foldUnchanged),
        m_search(searchDisposals || m_level >= 3),
        m_out(*out) {}
  OptimizeResult Run();

 private:
  bool PlanColours();
  // Decides the pending frame with the disposal that suits the next picture (null: none
  // follows), queues it, and gives the canvas the next frame is drawn on.
  // Lossy: *shown gets the picture the frame shows.
  bool Emit(const Rgba* next, std::vector<Rgba>* nextBase, std::vector<Rgba>* shown = nullptr);
  bool EmitChoosing(const Rgba* next, std::vector<Rgba>* nextBase, std::vector<Rgba>* shown);
  // Lossy: the next target is the source picture, except that pixels the source did not change
  // keep exactly what is shown now, so earlier loss never crawls nor costs bytes again.
  void NextLossyTarget(const Rgba* source, const std::vector<Rgba>& shown,
                       std::vector<Rgba>* target, std::vector<std::uint8_t>* mayVary) const;
  // The colours a planned frame draws, over picture.
  void Show(const PlannedFrame& plan, std::vector<Rgba>* picture) const;
  void Queue(FrameJob&& job);
  // Plans and packs the jobs on the pool; appends them in order. False when one could not be
  // planned.
  bool Flush(std::vector<FrameJob>& jobs);
  // Flushes the queued jobs on a thread of its own while the next ones are decided.
  void StartFlush();
  bool WaitFlush();
  const Rgba* At(const std::vector<Rgba>& canvas, const Rect& r) const {
    return canvas.data() + static_cast<std::size_t>(r.y0) * m_w + r.x0;
  }

  const OptimizeInput& m_in;
  int m_level;
  int m_lossy;
  bool m_fold;
  bool m_search;
  OptimizedGif& m_out;
  int m_w = 0, m_h = 0;
  std::size_t m_pixels = 0;
  CFrameComposer m_composer;
  CColourMap<int> m_globalMap;
  Pending m_pending;
  std::vector<Rgba> m_source;  // lossy: the source picture of the pending frame
  std::vector<FrameJob> m_jobs;
  std::size_t m_batch = 1;
  std::vector<std::unique_ptr<CFrameCoder>> m_coders;  // per job slot, or per disposal
  bool m_failed = false;
  std::atomic<bool> m_noMemory{false};  // set on any thread
  OptimizeResult Failure() const {
    return m_noMemory ? OptimizeResult::kNoMemory : OptimizeResult::kTooManyColours;
  }
  std::vector<FrameJob> m_flushing;
  bool m_flushOk = true;
  std::jthread m_flusher;  // last: joined before the rest goes
};

void COptimizer::NextLossyTarget(const Rgba* source, const std::vector<Rgba>& shown,
                                 std::vector<Rgba>* target,
                                 std::vector<std::uint8_t>* mayVary) const {
  target->assign(source, source + m_pixels);
  mayVary->assign(m_pixels, 1);
  for (std::size_t i = 0; i < m_pixels; ++i)
    if (source[i] == m_source[i]) {
      (*target)[i] = shown[i];
      (*mayVary)[i] = 0;
    }
}

void COptimizer::Show(const PlannedFrame& plan, std::vector<Rgba>* picture) const {
  const OptimizedFrame& f = plan.frame;
  const std::vector<Rgba>& table = f.localTable.empty() ? m_out.globalTable : f.localTable;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const int v = plan.indices[static_cast<std::size_t>(y) * f.width + x];
      if (v != f.transIndex && v < static_cast<int>(table.size()))
        (*picture)[static_cast<std::size_t>(f.top + y) * m_w + f.left + x] =
            table[static_cast<std::size_t>(v)];
    }
}

void COptimizer::Queue(FrameJob&& job) {
  job.delay = m_pending.delay;
  job.sourceFrames = m_pending.sourceFrames;
  job.extensions = std::move(m_pending.extensions);
  m_jobs.push_back(std::move(job));
  if (m_jobs.size() >= m_batch) StartFlush();
}

void COptimizer::StartFlush() {
  if (!WaitFlush()) m_failed = true;
  m_flushing.swap(m_jobs);
  m_jobs.clear();
  m_flusher = std::jthread([this] {
    try {
      m_flushOk = Flush(m_flushing);
    } catch (const std::bad_alloc&) {
      m_noMemory = true;
      m_flushOk = false;
    }
  });
}

bool COptimizer::WaitFlush() {
  if (m_flusher.joinable()) m_flusher.join();
  return m_flushOk;
}

bool COptimizer::Flush(std::vector<FrameJob>& jobs) {
  const std::size_t count = jobs.size();
  const bool done = RunOrdered(
      count, count,
      [&](std::size_t i) {
        FrameJob& job = jobs[i];
        try {
          if (!job.planned) {
            std::size_t cost = 0;
            job.ok = m_coders[i]->Plan(job.base.data(), job.target.data(),
                                       job.rect.x1 - job.rect.x0, job.rect, &job.plan, &cost);
            job.base = {};
            job.target = {};
          }
          if (job.ok) PackPlanned(job.plan, m_level, job.delay != 0 || job.disposal > 1);
        } catch (const std::bad_alloc&) {
          job.ok = false;
          m_noMemory = true;
        }
      },
      [&](std::size_t i) {
        FrameJob& job = jobs[i];
        if (!job.ok) return false;
        OptimizedFrame& f = job.plan.frame;
        f.disposal = job.disposal;
        f.delay = job.delay;
        f.sourceFrames = job.sourceFrames;
        f.extensions = std::move(job.extensions);
        m_out.frames.push_back(std::move(f));
        return true;
      });
  jobs.clear();
  return done;
}

bool COptimizer::Emit(const Rgba* next, std::vector<Rgba>* nextBase, std::vector<Rgba>* shown) {
  // Lossy frames are planned one after the other: the next one starts from what this one
  // shows.
  if (m_search || m_lossy > 0) return EmitChoosing(next, nextBase, shown);
  // Without the search the disposal follows from the pictures alone, so frames can be
  // planned in parallel: background only where the next picture needs pixels cleared.
  const std::vector<Rgba>& base = m_pending.base;
  const std::vector<Rgba>& target = m_pending.target;
  const Rect clear = next ? ToClear(target.data(), next, m_w, m_h) : Rect{};
  FrameJob job;
  job.disposal = clear.Empty() ? 1 : 2;
  Rect rect = Changes(base.data(), target.data(), m_w, m_h);
  rect.Add(clear);
  job.rect = rect = Drawable(rect);
  const int rw = rect.x1 - rect.x0;
  job.base.reserve(static_cast<std::size_t>(rw) * (rect.y1 - rect.y0));
  job.target.reserve(job.base.capacity());
  for (int y = rect.y0; y < rect.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * m_w + rect.x0;
    job.base.insert(job.base.end(), base.begin() + row, base.begin() + row + rw);
    job.target.insert(job.target.end(), target.begin() + row, target.begin() + row + rw);
  }
  if (nextBase) {
    *nextBase = target;
    if (job.disposal == 2) FillRect(*nextBase, m_w, rect, nullptr);
  }
  Queue(std::move(job));
  return true;
}

bool COptimizer::EmitChoosing(const Rgba* next, std::vector<Rgba>* nextBase,
                              std::vector<Rgba>* shown) {
  const std::vector<Rgba>& base = m_pending.base;
  const std::vector<Rgba>& target = m_pending.target;
  const Rect changes = Changes(base.data(), target.data(), m_w, m_h);
  const Rect clear = next ? ToClear(target.data(), next, m_w, m_h) : Rect{};
  std::vector<int> disposals;
  if (!m_search) {
    disposals.push_back(clear.Empty() ? 1 : 2);  // as Emit decides
  } else {
    if (!next || clear.Empty()) disposals.push_back(1);
    if (next) disposals.push_back(2);
    if (next && !changes.Empty()) disposals.push_back(3);
  }
  const std::uint8_t* mayVary = m_pending.mayVary.empty() ? nullptr : m_pending.mayVary.data();

  struct Choice {
    PlannedFrame plan;
    std::vector<Rgba> after, shown;
    std::size_t cost = 0, nextCost = 0;
    bool ok = false, nextOk = false;
  };
  std::vector<Choice> choices(disposals.size());
  // Each disposal on its own task, judged by what it makes this frame and the next weigh.
  auto tryDisposal = [&](std::size_t k) {
    Choice& c = choices[k];
    const int disposal = disposals[k];
    CFrameCoder& coder = *m_coders[k];
    Rect rect = changes;
    if (disposal == 2) rect.Add(clear);
    rect = Drawable(rect);
    if (!coder.Plan(At(base, rect), At(target, rect), m_w, rect, &c.plan, &c.cost, true,
                    mayVary ? mayVary + (At(target, rect) - target.data()) : nullptr))
      return;
    if (m_lossy > 0) {
      c.shown = target;
      Show(c.plan, &c.shown);
    }
    if (!next) {
      c.ok = true;
      return;
    }
    c.after = m_lossy > 0 ? c.shown : target;
    if (disposal == 2) FillRect(c.after, m_w, rect, nullptr);
    if (disposal == 3) FillRect(c.after, m_w, rect, base.data());
    // The next picture must be reachable: nothing it wants transparent may be left opaque.
    for (std::size_t i = 0; i < m_pixels; ++i)
      if (next[i] == kClear && c.after[i] != kClear) return;
    c.ok = true;
    if (disposals.size() < 2) return;
    PlannedFrame probe;
    const Rgba* want = next;
    std::vector<Rgba> lossyTarget;
    std::vector<std::uint8_t> lossyVary;
    if (m_lossy > 0) {
      NextLossyTarget(next, c.shown, &lossyTarget, &lossyVary);
      want = lossyTarget.data();
    }
    const Rect r = Drawable(Changes(c.after.data(), want, m_w, m_h));
    const std::size_t at = static_cast<std::size_t>(r.y0) * m_w + r.x0;
    c.nextOk = coder.Plan(At(c.after, r), want + at, m_w, r, &probe, &c.nextCost, false,
                          m_lossy > 0 ? lossyVary.data() + at : nullptr);
  };
  RunOrdered(
      disposals.size(), disposals.size(),
      [&](std::size_t k) {
        try {
          tryDisposal(k);
        } catch (const std::bad_alloc&) {
          choices[k].ok = false;
          m_noMemory = true;
        }
      },
      [](std::size_t) { return true; });
  if (m_noMemory) return false;
  // The cheapest pair; a disposal after which the next frame cannot be built loses to any
  // after which it can.
  int best = -1;
  for (std::size_t k = 0; k < choices.size(); ++k) {
    const Choice& c = choices[k];
    if (!c.ok) continue;
    if (best < 0) {
      best = static_cast<int>(k);
      continue;
    }
    const Choice& b = choices[static_cast<std::size_t>(best)];
    if (c.nextOk && (!b.nextOk || c.cost + c.nextCost < b.cost + b.nextCost))
      best = static_cast<int>(k);
  }
  if (best < 0) return false;
  Choice& c = choices[static_cast<std::size_t>(best)];
  if (nextBase) *nextBase = std::move(c.after);
  if (shown) *shown = std::move(c.shown);
  FrameJob job;
  job.planned = job.ok = true;
  job.disposal = disposals[static_cast<std::size_t>(best)];
  job.plan = std::move(c.plan);
  Queue(std::move(job));
  return true;
}

bool COptimizer::PlanColours() {
  CColourMap<std::uint32_t> ids;
  std::vector<Rgba> colours;  // by id
  std::vector<std::uint64_t> pixels;
  std::vector<int> lastFrame;
  std::vector<std::vector<std::uint32_t>> needs;  // per frame, the ids of the colours it draws
  std::vector<Rgba> prev(m_pixels, kClear);
  m_composer.Restart();
  for (int i = 0; i < static_cast<int>(m_in.delays.size()); ++i) {
    if (!m_in.draw(i, m_composer)) return false;
    const Rgba* t = m_composer.Pixels();
    needs.emplace_back();
    // A frame draws every colour of the rectangle that changed, at least when it is opaque.
    const Rect r = i == 0 ? Rect{0, 0, m_w, m_h} : Changes(prev.data(), t, m_w, m_h);
    Rgba lastColour = kClear;
    std::uint32_t id = 0;
    for (int y = r.y0; y < r.y1; ++y) {
      const Rgba* row = t + static_cast<std::size_t>(y) * m_w;
      for (int x = r.x0; x < r.x1; ++x) {
        const Rgba c = row[x];
        if (c == kClear) continue;
        if (c != lastColour) {
          const std::size_t before = ids.Size();
          std::uint32_t& slot = ids.At(c);
          if (ids.Size() != before) {
            slot = static_cast<std::uint32_t>(colours.size());
            colours.push_back(c);
            pixels.push_back(0);
            lastFrame.push_back(-1);
          }
          id = slot;
          lastColour = c;
          if (lastFrame[id] != i) {
            lastFrame[id] = i;
            needs.back().push_back(id);
          }
        }
        ++pixels[id];
      }
    }
    std::memcpy(prev.data(), t, m_pixels * sizeof(Rgba));
  }
  const std::size_t n = colours.size();
  // score = how many frames that can still use the global table need the colour. While too
  // many colours remain, the one with the lowest score goes, and the frames that needed it
  // stop counting: the table ends up serving whole frames rather than parts of every frame.
  std::vector<std::uint32_t> score(n, 0);
  std::vector<std::vector<std::uint32_t>> users(n);
  for (std::uint32_t f = 0; f < needs.size(); ++f)
    for (std::uint32_t id : needs[f]) {
      ++score[id];
      users[id].push_back(f);
    }
  // The elimination goes on past the table's size: the order colours leave in, reversed, is
  // the index order, so the colours whole frames keep needing get the small indices (and those
  // frames small codes).
  std::vector<bool> removed(n, false), dropped(needs.size(), false);
  std::vector<std::uint32_t> kept;  // last removed first
  {
    // A heap with stale entries skipped: scores only fall, and each fall pushes the new one.
    using Entry = std::tuple<std::uint32_t, std::uint64_t, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> order;
    for (std::uint32_t id = 0; id < n; ++id) order.push({score[id], pixels[id], id});
    std::size_t left = n;
    while (left > 0) {
      const auto [sc, px, id] = order.top();
      order.pop();
      if (removed[id] || sc != score[id]) continue;
      removed[id] = true;
      if (left <= 255) kept.push_back(id);  // one slot stays free for transparency
      --left;
      for (std::uint32_t f : users[id]) {
        if (dropped[f]) continue;
        dropped[f] = true;
        for (std::uint32_t other : needs[f]) {
          if (removed[other]) continue;
          --score[other];
          order.push({score[other], pixels[other], other});
        }
      }
    }
  }
  std::reverse(kept.begin(), kept.end());
  for (std::uint32_t id : kept) {
    m_globalMap.At(colours[id]) = static_cast<int>(m_out.globalTable.size());
    m_out.globalTable.push_back(colours[id]);
  }
  if (m_out.globalTable.empty()) m_out.globalTable.push_back(MakeRgba(0, 0, 0));
  return true;
}

OptimizeResult COptimizer::Run() {
  m_w = std::max(m_in.width, 1);
  m_h = std::max(m_in.height, 1);
  m_pixels = static_cast<std::size_t>(m_w) * m_h;
  m_out = OptimizedGif{};
  m_out.width = m_in.width;
  m_out.height = m_in.height;
  m_out.loopCount = m_in.loopCount;
  m_out.aspect = m_in.aspect;
  if (m_in.trailing) m_out.trailing = *m_in.trailing;
  const int n = static_cast<int>(m_in.delays.size());
  if (n == 0 || !m_in.draw) return OptimizeResult::kDrawFailed;
  try {
    if (!m_composer.Reset(m_w, m_h, kClear)) return OptimizeResult::kNoMemory;
    if (!PlanColours()) return OptimizeResult::kDrawFailed;
    // Levels 1 and 2 plan a batch of frames at once, level 3 the disposals of one frame.
    m_batch = static_cast<std::size_t>(std::max(4, 2 * GetThreadCount()));
    m_coders.clear();
    for (std::size_t k = 0; k < (m_level >= 3 ? 3 : m_batch); ++k)
      m_coders.push_back(
          std::make_unique<CFrameCoder>(m_level, m_lossy, m_out.globalTable, m_globalMap));

    m_composer.Restart();
    GIFEXTENSIONLIST carried;  // blocks of merged frames, for the next frame written
    for (int i = 0; i < n; ++i) {
      if (!m_in.draw(i, m_composer)) return OptimizeResult::kDrawFailed;
      const Rgba* t = m_composer.Pixels();
      const int delay = m_in.delays[static_cast<std::size_t>(i)];
      const GIFEXTENSIONLIST* ext = i < static_cast<int>(m_in.extensions.size())
                                        ? m_in.extensions[static_cast<std::size_t>(i)]
                                        : nullptr;
      if (i == 0) {
        m_pending.base.assign(m_pixels, kClear);
        m_pending.target.assign(t, t + m_pixels);
        if (m_lossy > 0) m_source.assign(t, t + m_pixels);
        m_pending.delay = delay;
        if (ext) m_pending.extensions = *ext;
        continue;
      }
      // A picture that changes nothing only lengthens the one before. Zero delays stay: many
      // viewers show such a frame for a while, so folding would change the timing.
      if (m_fold && delay > 0 && m_pending.delay > 0 && m_pending.delay + delay <= kMaxDelay &&
          std::memcmp(t, (m_lossy > 0 ? m_source : m_pending.target).data(),
                      m_pixels * sizeof(Rgba)) == 0) {
        m_pending.delay += delay;
        ++m_pending.sourceFrames;
        if (ext) carried.insert(carried.end(), ext->begin(), ext->end());
        continue;
      }
      std::vector<Rgba> nextBase, shown;
      if (!Emit(t, &nextBase, &shown) || m_failed) return Failure();
      m_pending.base = std::move(nextBase);
      m_pending.target.assign(t, t + m_pixels);
      if (m_lossy > 0) {
        NextLossyTarget(t, shown, &m_pending.target, &m_pending.mayVary);
        m_source.assign(t, t + m_pixels);
      }
      m_pending.delay = delay;
      m_pending.sourceFrames = 1;
      m_pending.extensions = std::move(carried);
      carried.clear();
      if (ext) m_pending.extensions.insert(m_pending.extensions.end(), ext->begin(), ext->end());
    }
    if (!Emit(nullptr, nullptr) || m_failed || !WaitFlush() || !Flush(m_jobs)) return Failure();
    m_out.trailing.insert(m_out.trailing.begin(), carried.begin(), carried.end());
  } catch (const std::bad_alloc&) {
    return OptimizeResult::kNoMemory;
  }
  return OptimizeResult::kOk;
}

bool WithinLossy(const Rgba* want, const Rgba* got, std::size_t pixels, int lossy) {
  if (lossy <= 0) return false;
  const std::uint32_t limit = LossyLimit(lossy);
  for (std::size_t i = 0; i < pixels; ++i) {
    const Rgba a = want[i], b = got[i];
    if (a == b) continue;
    if (a == kClear || b == kClear) return false;
    const int dr = RgbaRed(a) - RgbaRed(b), dg = RgbaGreen(a) - RgbaGreen(b),
              db = RgbaBlue(a) - RgbaBlue(b);
    if (static_cast<std::uint32_t>(dr * dr + dg * dg + db * db) > limit) return false;
  }
  return true;
}

void PutWord(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutTable(std::vector<std::uint8_t>& b, const std::vector<Rgba>& table, int bits) {
  for (int i = 0; i < (1 << bits); ++i) {
    const Rgba c = i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : 0;
    b.push_back(static_cast<std::uint8_t>(RgbaRed(c)));
    b.push_back(static_cast<std::uint8_t>(RgbaGreen(c)));
    b.push_back(static_cast<std::uint8_t>(RgbaBlue(c)));
  }
}

}  // namespace

OptimizeResult OptimizeAnimation(const OptimizeInput& input, const OptimizeOptions& options,
                                 OptimizedGif* out) {
  const OptimizeResult result = COptimizer(input, options, out).Run();
  if (result != OptimizeResult::kTooManyColours || options.level >= 3) return result;
  // A disposal that follows from the pictures can leave the next frame needing more than 256
  // colours over what stays; trying the others (restoring the picture before, above all) finds
  // one that does not, as level 3 does anyway.
  return COptimizer(input, options, out, true).Run();
}

std::vector<std::uint8_t> OptimizedGifBytes(const OptimizedGif& gif) {
  std::vector<std::uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(b, gif.width);
  PutWord(b, gif.height);
  const int gbits = TableBits(gif.globalTable.size());
  b.push_back(gif.globalTable.empty() ? 0x70 : static_cast<std::uint8_t>(0xF0 | (gbits - 1)));
  b.push_back(0);
  b.push_back(static_cast<std::uint8_t>(gif.aspect));
  if (!gif.globalTable.empty()) PutTable(b, gif.globalTable, gbits);
  if (gif.loopCount >= 0) {
    const std::uint8_t head[] = {0x21, 0xFF, 11};
    b.insert(b.end(), head, head + 3);
    const char* id = "NETSCAPE2.0";
    b.insert(b.end(), id, id + 11);
    b.push_back(3);
    b.push_back(1);
    PutWord(b, gif.loopCount);
    b.push_back(0);
  }
  for (const OptimizedFrame& f : gif.frames) {
    AppendGifExtensions(f.extensions, &b);
    const bool trans = f.transIndex >= 0;
    // A frame that keeps what it draws, shows at once and has no transparency needs no block.
    if (trans || f.delay != 0 || f.disposal > 1) {
      const std::uint8_t gce[] = {
          0x21, 0xF9, 4, static_cast<std::uint8_t>((f.disposal & 7) << 2 | (trans ? 1 : 0))};
      b.insert(b.end(), gce, gce + 4);
      PutWord(b, f.delay);
      b.push_back(static_cast<std::uint8_t>(trans ? f.transIndex : 0));
      b.push_back(0);
    }
    b.push_back(0x2C);
    PutWord(b, f.left);
    PutWord(b, f.top);
    PutWord(b, f.width);
    PutWord(b, f.height);
    if (f.localTable.empty()) {
      b.push_back(0);
    } else {
      const int bits = TableBits(f.localTable.size() + (trans ? 1 : 0));
      b.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
      PutTable(b, f.localTable, bits);
    }
    b.insert(b.end(), f.data.begin(), f.data.end());
  }
  AppendGifExtensions(gif.trailing, &b);
  b.push_back(0x3B);
  return b;
}

bool VerifyOptimizedGif(const std::vector<std::uint8_t>& bytes, const OptimizeInput& input,
                        const OptimizedGif& gif, int lossy) {
  GIFREADRESULT back;
  if (!ReadGifMemory(bytes.data(), bytes.size(), &back)) return false;
  if (back.images.size() != gif.frames.size() || back.nLoopCount != input.loopCount ||
      back.nScreenWidth != input.width || back.nScreenHeight != input.height)
    return false;
  const int w = std::max(input.width, 1), h = std::max(input.height, 1);
  const std::size_t pixels = static_cast<std::size_t>(w) * h;
  CFrameComposer want, got;
  if (!want.Reset(w, h, kClear) || !got.Reset(w, h, kClear)) return false;
  ColorLut lut;
  int i = 0;
  for (std::size_t j = 0; j < back.images.size(); ++j) {
    DrawGifReadImage(got, back.images[j], &lut);
    int delay = 0;
    for (int k = 0; k < gif.frames[j].sourceFrames; ++k, ++i) {
      if (i >= static_cast<int>(input.delays.size()) || !input.draw(i, want)) return false;
      delay += input.delays[static_cast<std::size_t>(i)];
      if (std::memcmp(want.Pixels(), got.Pixels(), pixels * sizeof(Rgba)) != 0 &&
          !WithinLossy(want.Pixels(), got.Pixels(), pixels, lossy))
        return false;
    }
    if (back.images[j].nDelay != delay) return false;
  }
  return i == static_cast<int>(input.delays.size());
}

OptimizeOutcome OptimizeToBytes(const OptimizeInput& input, const OptimizeOptions& options,
                                const std::vector<std::uint8_t>* original,
                                std::vector<std::uint8_t>* out) {
  out->clear();
  OptimizedGif gif;
  OptimizeOutcome outcome = OptimizeOutcome::kFailed;
  if (OptimizeAnimation(input, options, &gif) == OptimizeResult::kOk) {
    *out = OptimizedGifBytes(gif);
    if (!VerifyOptimizedGif(*out, input, gif, options.lossy)) {
      outcome = OptimizeOutcome::kVerifyFailed;
    } else if (original && out->size() >= original->size()) {
      outcome = OptimizeOutcome::kKeptOriginal;
    } else {
      return OptimizeOutcome::kOptimized;
    }
  }
  if (original) {
    *out = *original;
  } else {
    out->clear();
  }
  return outcome;
}

OptimizeInput OptimizeInputFromGif(const GIFREADRESULT& gif) {
  OptimizeInput in;
  in.width = gif.nScreenWidth;
  in.height = gif.nScreenHeight;
  in.loopCount = gif.nLoopCount;
  in.aspect = gif.nAspect;
  in.trailing = &gif.trailing;
  for (const GIFREADIMAGE& im : gif.images) {
    in.delays.push_back(im.nDelay);
    in.extensions.push_back(&im.extensions);
  }
  auto lut = std::make_shared<ColorLut>();
  in.draw = [&gif, lut](int i, CFrameComposer& composer) {
    if (i == 0) composer.Restart();
    DrawGifReadImage(composer, gif.images[static_cast<std::size_t>(i)], lut.get());
    return true;
  };
  return in;
}
