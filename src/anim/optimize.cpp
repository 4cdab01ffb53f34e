// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/optimize.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <queue>
#include <tuple>

#include "anim/lzw_lossy.h"
#include "anim/lzw_pack.h"
#include "anim/read_frames.h"
#include "gif/gif_reader.h"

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
  V* Find(Rgba c) {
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

// Everything one frame's candidates share; one per thread when frames run in parallel.
class CFrameCoder {
 public:
  CFrameCoder(int width, int level, int lossy, const std::vector<Rgba>& global,
              CColourMap<int>& globalMap)
      : m_width(width), m_level(level), m_lossy(lossy), m_global(global), m_globalMap(globalMap) {}

  // The cheapest frame that turns base into target inside rect (which holds every change).
  // False when no frame can: a pixel turns transparent, or more than 256 colours are needed.
  // Lossy: changed pixels where mayVary (canvas-sized, null: all) is set may show a near
  // colour instead; *shown (canvas-sized, holding target) then gets the colours drawn.
  bool Encode(const Rgba* base, const Rgba* target, Rect rect, OptimizedFrame* out,
              std::size_t* cost, const std::uint8_t* mayVary = nullptr, Rgba* shown = nullptr);

 private:
  enum Kind : std::uint8_t { kMustClear, kChanged, kSame };
  enum Pattern { kOpaque, kAllClear, kRuns };
  // Indices of the pattern, colour ids mapped by m_toIndex (-1: not in the table), transparent
  // at transIndex; false when a colour is missing.
  bool Build(Pattern pattern, int transIndex);
  // Lossy strings for m_indices, cleared or kept when full; when one beats *packed (the exact
  // packing: loss does not always pay where exact strings already repeat) m_indices and
  // m_codes become it.
  bool TryLossy(const std::vector<Rgba>& table, int width, int trans, int minCode,
                std::size_t* packed);
  struct TableDistances {
    std::vector<std::uint32_t> distance;  // 256 x 256 squared RGB distances
    std::vector<std::uint8_t> rgb;        // R,G,B per entry
  };
  const TableDistances& Distances(const std::vector<Rgba>& table);

  int m_width;
  int m_level;
  int m_lossy;
  const std::vector<Rgba>& m_global;
  CColourMap<int>& m_globalMap;
  CLzwPacker m_packer;
  // The rect's pixels: what kind of change, and the target colour as an id into m_palette.
  std::vector<Kind> m_kinds;
  std::vector<std::uint32_t> m_ids;
  std::vector<Rgba> m_palette;
  std::vector<std::uint64_t> m_changedCount, m_sameCount;
  std::vector<int> m_toIndex;
  std::vector<std::uint8_t> m_indices;
  std::vector<std::uint8_t> m_best;
  CLossyLzw m_lossyLzw;
  // Lossy: the codes of the candidate and of the best one; scratch for the trials.
  std::vector<std::uint32_t> m_codes, m_bestCodes, m_lossyTry;
  std::vector<std::uint8_t> m_lossyIndices, m_lossyBest;
  std::vector<std::uint8_t> m_free;  // per rect pixel: lossy may change it
  TableDistances m_distance;         // of the last local table asked for
  TableDistances m_globalDistance;
};

const CFrameCoder::TableDistances& CFrameCoder::Distances(const std::vector<Rgba>& table) {
  TableDistances& d = &table == &m_global ? m_globalDistance : m_distance;
  if (&d == &m_globalDistance && !d.distance.empty()) return d;
  d.distance.assign(256 * 256, 0xFFFFFFFFu);  // entries past the table are never near anything
  d.rgb.assign(3 * 256, 0);
  const std::size_t n = std::min<std::size_t>(table.size(), 256);
  for (std::size_t a = 0; a < n; ++a) {
    d.rgb[3 * a] = static_cast<std::uint8_t>(RgbaRed(table[a]));
    d.rgb[3 * a + 1] = static_cast<std::uint8_t>(RgbaGreen(table[a]));
    d.rgb[3 * a + 2] = static_cast<std::uint8_t>(RgbaBlue(table[a]));
  }
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) {
      std::uint32_t sum = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const int e = d.rgb[3 * a + k] - d.rgb[3 * b + k];
        sum += static_cast<std::uint32_t>(e * e);
      }
      d.distance[a * 256 + b] = sum;
    }
  return d;
}

bool CFrameCoder::TryLossy(const std::vector<Rgba>& table, int width, int trans, int minCode,
                           std::size_t* packed) {
  const TableDistances& d = Distances(table);
  LossyRule rule;
  rule.distance = d.distance.data();
  rule.rgb = d.rgb.data();
  rule.width = width;
  rule.limit = LossyLimit(m_lossy);
  rule.free = m_free.data();
  rule.transIndex = trans;
  const std::size_t n = m_indices.size();
  bool better = false, filled = false;
  for (const bool keep : {false, true}) {
    if (keep && (!filled || m_level < 2)) break;
    m_lossyIndices = m_indices;
    const std::size_t size = m_lossyLzw.Choose(m_lossyIndices.data(), n, minCode, rule, &m_lossyTry,
                                               keep, keep ? nullptr : &filled);
    if (size < *packed) {
      *packed = size;
      better = true;
      m_codes.swap(m_lossyTry);
      m_lossyBest.swap(m_lossyIndices);
    }
  }
  if (better) m_indices.swap(m_lossyBest);
  return better;
}

bool CFrameCoder::Build(Pattern pattern, int transIndex) {
  const std::size_t n = m_kinds.size();
  m_indices.resize(n);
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
      m_indices[i] = static_cast<std::uint8_t>(transIndex);
      continue;
    }
    const int v = m_toIndex[m_ids[i]];
    if (v < 0) return false;
    m_indices[i] = static_cast<std::uint8_t>(v);
  }
  return true;
}

bool CFrameCoder::Encode(const Rgba* base, const Rgba* target, Rect rect, OptimizedFrame* out,
                         std::size_t* cost, const std::uint8_t* mayVary, Rgba* shown) {
  if (rect.Empty()) rect = {0, 0, 1, 1};
  const int rw = rect.x1 - rect.x0, rh = rect.y1 - rect.y0;
  const std::size_t n = static_cast<std::size_t>(rw) * rh;
  m_kinds.resize(n);
  m_ids.resize(n);
  if (m_lossy > 0) m_free.assign(n, 0);
  m_palette.clear();
  m_changedCount.clear();
  m_sameCount.clear();
  bool anyMustClear = false, anySame = false;
  CColourMap<std::uint32_t> ids;
  Rgba lastColour = kClear;
  std::uint32_t lastId = 0;
  for (int y = 0; y < rh; ++y) {
    const std::size_t row = static_cast<std::size_t>(rect.y0 + y) * m_width + rect.x0;
    for (int x = 0; x < rw; ++x) {
      const Rgba t = target[row + x], b = base[row + x];
      const std::size_t i = static_cast<std::size_t>(y) * rw + x;
      if (t == kClear) {
        if (b != kClear) return false;
        m_kinds[i] = kMustClear;
        m_ids[i] = 0;
        anyMustClear = true;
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
        if (m_lossy > 0 && (!mayVary || mayVary[row + x])) m_free[i] = 1;
      } else {
        m_kinds[i] = kSame;
        ++m_sameCount[lastId];
        anySame = true;
      }
    }
  }

  bool found = false;
  std::size_t bestCost = 0;
  std::vector<Rgba> bestTable;
  int bestTrans = -1, bestMinCode = 2;
  CLzwPacker::Full bestFull = CLzwPacker::Full::kClear;
  bool bestLossy = false;
  const Pattern all[] = {kOpaque, kAllClear, kRuns};
  const int patterns = m_level >= 2 && anySame ? 3 : 1;
  const std::size_t colours = m_palette.size();
  for (int p = 0; p < patterns; ++p) {
    const Pattern pattern = all[p];
    const bool usesClear = anyMustClear || pattern != kOpaque;
    // The colours the pattern draws (all but the unchanged-only ones when those go clear), most
    // used first.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> drawn;
    for (std::uint32_t id = 0; id < colours; ++id) {
      const std::uint64_t k = m_changedCount[id] + (pattern == kAllClear ? 0 : m_sameCount[id]);
      if (k) drawn.push_back({k, id});
    }
    m_toIndex.assign(colours, -1);
    // The global table: every colour in it, and a free index for transparency.
    bool global = !m_global.empty();
    std::vector<bool> used(256, false);
    for (const auto& d : drawn) {
      const int* v = m_globalMap.Find(m_palette[d.second]);
      if (!v) {
        global = false;
        break;
      }
      m_toIndex[d.second] = *v;
      used[static_cast<std::size_t>(*v)] = true;
    }
    int trans = -1;
    if (global && usesClear) {
      const int size = 1 << TableBits(m_global.size());
      for (int i = 0; i < size && trans < 0; ++i)
        if (!used[static_cast<std::size_t>(i)]) trans = i;
      if (trans < 0) global = false;
    }
    std::vector<Rgba> table;
    if (!global) {
      if (drawn.size() + (usesClear ? 1 : 0) > 256) continue;
      std::sort(drawn.begin(), drawn.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : m_palette[a.second] < m_palette[b.second];
      });
      m_toIndex.assign(colours, -1);
      for (const auto& d : drawn) {
        m_toIndex[d.second] = static_cast<int>(table.size());
        table.push_back(m_palette[d.second]);
      }
      trans = usesClear ? static_cast<int>(table.size()) : -1;
    }
    if (!Build(pattern, trans)) continue;
    const int minCode = MinCodeSizeFor(m_indices.data(), n);
    bool filled = false;
    std::size_t packed =
        m_packer.PackedSize(m_indices.data(), n, minCode, CLzwPacker::Full::kClear, &filled);
    CLzwPacker::Full full = CLzwPacker::Full::kClear;
    if (filled && m_level >= 2) {
      const std::size_t kept =
          m_packer.PackedSize(m_indices.data(), n, minCode, CLzwPacker::Full::kKeep);
      if (kept < packed) {
        packed = kept;
        full = CLzwPacker::Full::kKeep;
      }
    }
    const bool lossyCodes =
        m_lossy > 0 && TryLossy(global ? m_global : table, rw, trans, minCode, &packed);
    std::size_t c = packed + kFrameOverhead;
    if (!global) c += 3u << TableBits(table.size() + (trans >= 0 ? 1 : 0));
    if (!found || c < bestCost) {
      found = true;
      bestCost = c;
      bestTable = std::move(table);
      bestTrans = trans;
      bestMinCode = minCode;
      bestFull = full;
      m_best.swap(m_indices);
      m_bestCodes.swap(m_codes);
      bestLossy = lossyCodes;
    }
  }
  if (!found) return false;
  out->left = rect.x0;
  out->top = rect.y0;
  out->width = rw;
  out->height = rh;
  out->transIndex = bestTrans;
  out->localTable = std::move(bestTable);
  if (bestLossy)
    WriteLzwCodes(m_bestCodes, bestMinCode, &out->data);
  else
    m_packer.Pack(m_best.data(), n, bestMinCode, bestFull, &out->data);
  *cost = bestCost;
  if (m_lossy > 0 && shown) {
    const std::vector<Rgba>& table = out->localTable.empty() ? m_global : out->localTable;
    for (int y = 0; y < rh; ++y)
      for (int x = 0; x < rw; ++x) {
        const int v = m_best[static_cast<std::size_t>(y) * rw + x];
        if (v != bestTrans)
          shown[static_cast<std::size_t>(rect.y0 + y) * m_width + rect.x0 + x] =
              table[static_cast<std::size_t>(v)];
      }
  }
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

class COptimizer {
 public:
  COptimizer(const OptimizeInput& in, const OptimizeOptions& opt, OptimizedGif* out)
      : m_in(in),
        m_level(std::clamp(opt.level, 1, 3)),
        m_lossy(std::clamp(opt.lossy, 0, kMaxLossy)),
        m_fold(m_level >= 2 && opt.foldUnchanged),
        m_out(*out) {}
  OptimizeResult Run();

 private:
  bool PlanColours();
  // Writes the pending frame with the disposal that suits the next picture (null: none
  // follows) and gives the canvas the next frame is drawn on, and (lossy) the picture shown.
  bool Emit(const Rgba* next, std::vector<Rgba>* nextBase, std::vector<Rgba>* shown = nullptr);
  // Lossy: the next target is the source picture, except that pixels the source did not change
  // keep exactly what is shown now, so earlier loss never crawls nor costs bytes again.
  void LossyTarget(const Rgba* source, const std::vector<Rgba>& shown);
  void NextLossyTarget(const Rgba* source, const std::vector<Rgba>& shown,
                       std::vector<Rgba>* target, std::vector<std::uint8_t>* mayVary) const;
  void Append(OptimizedFrame&& f, int disposal);

  const OptimizeInput& m_in;
  int m_level;
  int m_lossy;
  bool m_fold;
  OptimizedGif& m_out;
  int m_w = 0, m_h = 0;
  std::size_t m_pixels = 0;
  CFrameComposer m_composer;
  CColourMap<int> m_globalMap;
  std::unique_ptr<CFrameCoder> m_coder;
  Pending m_pending;
  std::vector<Rgba> m_source;  // lossy: the source picture of the pending frame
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

void COptimizer::LossyTarget(const Rgba* source, const std::vector<Rgba>& shown) {
  NextLossyTarget(source, shown, &m_pending.target, &m_pending.mayVary);
  m_source.assign(source, source + m_pixels);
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
  std::vector<bool> removed(n, false), dropped(needs.size(), false);
  if (n > 256) {
    // A heap with stale entries skipped: scores only fall, and each fall pushes the new one.
    using Entry = std::tuple<std::uint32_t, std::uint64_t, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> order;
    for (std::uint32_t id = 0; id < n; ++id) order.push({score[id], pixels[id], id});
    std::size_t left = n;
    while (left > 255) {  // one slot stays free for transparency
      const auto [sc, px, id] = order.top();
      order.pop();
      if (removed[id] || sc != score[id]) continue;
      removed[id] = true;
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
  std::vector<std::uint32_t> kept;
  for (std::uint32_t id = 0; id < n; ++id)
    if (!removed[id]) kept.push_back(id);
  // Colours many frames need come first: they get the small indices.
  std::sort(kept.begin(), kept.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (score[a] != score[b]) return score[a] > score[b];
    if (pixels[a] != pixels[b]) return pixels[a] > pixels[b];
    return colours[a] < colours[b];
  });
  for (std::uint32_t id : kept) {
    m_globalMap.At(colours[id]) = static_cast<int>(m_out.globalTable.size());
    m_out.globalTable.push_back(colours[id]);
  }
  if (m_out.globalTable.empty()) m_out.globalTable.push_back(MakeRgba(0, 0, 0));
  return true;
}

void COptimizer::Append(OptimizedFrame&& f, int disposal) {
  f.disposal = disposal;
  f.delay = m_pending.delay;
  f.sourceFrames = m_pending.sourceFrames;
  f.extensions = std::move(m_pending.extensions);
  m_out.frames.push_back(std::move(f));
}

bool COptimizer::Emit(const Rgba* next, std::vector<Rgba>* nextBase, std::vector<Rgba>* shown) {
  const Rgba* base = m_pending.base.data();
  const Rgba* target = m_pending.target.data();
  const Rect changes = Changes(base, target, m_w, m_h);
  const Rect clear = next ? ToClear(target, next, m_w, m_h) : Rect{};

  struct Choice {
    OptimizedFrame frame;
    int disposal = 1;
    std::vector<Rgba> after;
    std::vector<Rgba> shown;
    std::size_t cost = 0;
  };
  const std::uint8_t* mayVary = m_pending.mayVary.empty() ? nullptr : m_pending.mayVary.data();
  std::vector<Choice> choices;
  auto tryDisposal = [&](int disposal) {
    Choice c;
    c.disposal = disposal;
    Rect rect = changes;
    if (disposal == 2) rect.Add(clear);
    if (m_lossy > 0) c.shown.assign(target, target + m_pixels);
    if (!m_coder->Encode(base, target, rect, &c.frame, &c.cost, mayVary,
                         m_lossy > 0 ? c.shown.data() : nullptr))
      return;
    if (!next) {
      choices.push_back(std::move(c));
      return;
    }
    const Rect drawn{c.frame.left, c.frame.top, c.frame.left + c.frame.width,
                     c.frame.top + c.frame.height};
    if (m_lossy > 0)
      c.after = c.shown;
    else
      c.after.assign(target, target + m_pixels);
    if (disposal == 2) FillRect(c.after, m_w, drawn, nullptr);
    if (disposal == 3) FillRect(c.after, m_w, drawn, base);
    // The next picture must be reachable: nothing it wants transparent may be left opaque.
    for (std::size_t i = 0; i < m_pixels; ++i)
      if (next[i] == kClear && c.after[i] != kClear) return;
    choices.push_back(std::move(c));
  };
  if (!next || clear.Empty()) tryDisposal(1);
  if (next && (!clear.Empty() || m_level >= 3)) tryDisposal(2);
  if (next && m_level >= 3 && !changes.Empty()) tryDisposal(3);
  if (choices.empty()) return false;

  std::size_t best = 0;
  if (m_level >= 3 && next && choices.size() > 1) {
    // Judge each disposal by what it makes this frame and the next one weigh.
    std::size_t bestTotal = 0;
    for (std::size_t k = 0; k < choices.size(); ++k) {
      OptimizedFrame probe;
      std::size_t nextCost = 0;
      const Rgba* want = next;
      std::vector<Rgba> lossyTarget;
      std::vector<std::uint8_t> lossyVary;
      if (m_lossy > 0) {
        NextLossyTarget(next, choices[k].shown, &lossyTarget, &lossyVary);
        want = lossyTarget.data();
      }
      const Rect r = Changes(choices[k].after.data(), want, m_w, m_h);
      if (!m_coder->Encode(choices[k].after.data(), want, r, &probe, &nextCost,
                           m_lossy > 0 ? lossyVary.data() : nullptr))
        continue;
      const std::size_t total = choices[k].cost + nextCost;
      if (k == 0 || total < bestTotal) {
        best = k;
        bestTotal = total;
      }
    }
  }
  Choice& c = choices[best];
  if (nextBase) *nextBase = std::move(c.after);
  if (shown) *shown = std::move(c.shown);
  Append(std::move(c.frame), c.disposal);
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
    m_coder = std::make_unique<CFrameCoder>(m_w, m_level, m_lossy, m_out.globalTable, m_globalMap);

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
      if (!Emit(t, &nextBase, &shown)) return OptimizeResult::kTooManyColours;
      m_pending.base = std::move(nextBase);
      m_pending.target.assign(t, t + m_pixels);
      if (m_lossy > 0) LossyTarget(t, shown);
      m_pending.delay = delay;
      m_pending.sourceFrames = 1;
      m_pending.extensions = std::move(carried);
      carried.clear();
      if (ext) m_pending.extensions.insert(m_pending.extensions.end(), ext->begin(), ext->end());
    }
    if (!Emit(nullptr, nullptr)) return OptimizeResult::kTooManyColours;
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
  COptimizer optimizer(input, options, out);
  return optimizer.Run();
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
