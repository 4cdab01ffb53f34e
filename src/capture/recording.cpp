// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "image/nearest_colour.h"
#include "image/palette_search.h"
#include "platform/memory/memory_budget.h"
#include "platform/thread/thread_pool.h"

namespace {
// The palette of a frame's changed pixels leaves one entry free, so that the optimiser can
// always add a transparent index when it draws only what changed.
constexpr int kMaxColours = 255;
constexpr int kMaxDelay = 0xFFFF;
constexpr int kPalettePasses = 2;
// A grabbed pixel is opaque; the word 0 marks a pixel the frame leaves as it was.
constexpr Rgba kUnchanged = 0;

// The distinct colours of the pixels while there are at most kMaxColours of them.
class CExactPalette {
 public:
  // False when there are more.
  bool Build(const std::vector<Rgba>& pixels) {
    m_keys.fill(kUnchanged);
    m_count = 0;
    Rgba last = kUnchanged;
    for (Rgba p : pixels) {
      if (p == kUnchanged || p == last) continue;
      last = p;
      if (Slot(p) < 0) return false;
    }
    return true;
  }
  // The entry of a colour seen by Build, or -1 when the table is full.
  int Slot(Rgba p) {
    std::uint32_t h = (p * 2654435761u) >> (32 - kBits);
    for (;;) {
      if (m_keys[h] == p) return m_values[h];
      if (m_keys[h] == kUnchanged) {
        if (m_count == kMaxColours) return -1;
        m_keys[h] = p;
        m_values[h] = static_cast<std::uint8_t>(m_count);
        m_colours[m_count++] = p;
        return m_values[h];
      }
      h = (h + 1) & (kSize - 1);
    }
  }
  int Count() const { return m_count; }
  Rgba Colour(int i) const { return m_colours[i]; }

 private:
  static constexpr int kBits = 10;
  static constexpr std::uint32_t kSize = 1u << kBits;
  std::array<Rgba, kSize> m_keys;
  std::array<std::uint8_t, kSize> m_values;
  std::array<Rgba, 256> m_colours;
  int m_count = 0;
};

// A palette for many colours: the colours fall into 15-bit cells whose means and weights feed
// the palette search.
int SearchChangedPalette(const std::vector<Rgba>& pixels, RGBQUAD* table) {
  struct Cell {
    std::uint64_t r = 0, g = 0, b = 0, n = 0;
  };
  std::vector<Cell> cells(1u << 15);
  for (Rgba p : pixels) {
    if (p == kUnchanged) continue;
    const unsigned r = RgbaRed(p), g = RgbaGreen(p), b = RgbaBlue(p);
    Cell& c = cells[(r >> 3) << 10 | (g >> 3) << 5 | b >> 3];
    c.r += r, c.g += g, c.b += b, ++c.n;
  }
  std::vector<COLOURSAMPLE> samples;
  for (const Cell& c : cells)
    if (c.n) {
      const float n = static_cast<float>(c.n);
      samples.push_back({static_cast<float>(c.b) / n, static_cast<float>(c.g) / n,
                         static_cast<float>(c.r) / n, n});
    }
  return SearchPalette(std::move(samples), kMaxColours, kPalettePasses, table);
}

// The indices of the changed pixels by lookup(colour), kMaxColours for the unchanged ones; true
// when there were any of those.
template <class Lookup>
bool IndexPixels(const std::vector<Rgba>& changed, std::uint8_t* out, Lookup lookup) {
  bool anyUnchanged = false;
  Rgba last = kUnchanged;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const Rgba p = changed[i];
    if (p == kUnchanged) {
      out[i] = kMaxColours;
      anyUnchanged = true;
      continue;
    }
    // Runs of one colour are the rule on a screen: look each up once.
    if (p != last) last = p, lastIndex = static_cast<std::uint8_t>(lookup(p));
    out[i] = lastIndex;
  }
  return anyUnchanged;
}

// Hundredths of a second since the start, rounded: delays taken as differences of these add up
// to the rounded whole.
std::int64_t Centiseconds(std::int64_t us) {
  return (us + 5000) / 10000;
}
}  // namespace

struct CRecordingEncoder::Frame {
  int left = 0, top = 0, width = 0, height = 0;
  int colours = 0;
  int transIndex = -1;
  std::array<std::uint8_t, 768> rgb{};
  std::vector<std::uint8_t> indices;
};

CRecordingEncoder::CRecordingEncoder(int width, int height)
    : m_width(width),
      m_height(height),
      // Room for a burst of changes while the pool catches up, instead of a late grab.
      m_maxPending(std::max(8, 4 * SharedThreadPool().ThreadCount())) {}

CRecordingEncoder::~CRecordingEncoder() {
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [&] { return m_pending == 0; });
}

std::uint64_t CRecordingEncoder::ReserveBytes(int width, int height) {
  // The optimiser's and the composer's pictures at the end, the last grabbed picture and the
  // grab buffer: a handful of full pictures.
  return std::uint64_t{8} * width * height * sizeof(Rgba);
}

std::uint64_t CRecordingEncoder::MemoryHeld() const {
  std::lock_guard lock(m_mutex);
  return m_keptBytes + m_pendingBytes + m_previous.size() * sizeof(Rgba);
}

CRecordingEncoder::AddResult CRecordingEncoder::Add(const Rgba* pixels, std::int64_t timeUs) {
  const std::size_t w = static_cast<std::size_t>(m_width);
  int x0 = 0, y0 = 0, x1 = m_width, y1 = m_height;
  if (!m_previous.empty()) {
    x0 = m_width, y0 = m_height, x1 = 0, y1 = 0;
    for (int y = 0; y < m_height; ++y) {
      const Rgba* a = pixels + y * w;
      const Rgba* b = m_previous.data() + y * w;
      if (std::memcmp(a, b, w * sizeof(Rgba)) == 0) continue;
      int l = 0, r = m_width - 1;
      while (a[l] == b[l]) ++l;
      while (a[r] == b[r]) --r;
      x0 = std::min(x0, l), x1 = std::max(x1, r + 1);
      y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x1 <= x0) {
      ++m_pictures;
      return AddResult::kMerged;
    }
  }
  const std::size_t rw = static_cast<std::size_t>(x1 - x0), rh = static_cast<std::size_t>(y1 - y0);
  const std::uint64_t area = rw * rh;
  // Kept indices, and as much again twice at the end (the packed frames and their check).
  const std::uint64_t need = 3 * (m_keptBytes + area + sizeof(Frame)) + m_pendingBytes +
                             area * sizeof(Rgba) + ReserveBytes(m_width, m_height);
  if (need > GetMemoryBudget()) return AddResult::kBudget;

  std::vector<Rgba> changed(area);
  if (m_previous.empty()) {
    m_previous.assign(pixels, pixels + w * m_height);
    changed.assign(pixels, pixels + area);
  } else {
    for (std::size_t y = 0; y < rh; ++y) {
      const Rgba* a = pixels + (y0 + y) * w + x0;
      Rgba* b = m_previous.data() + (y0 + y) * w + x0;
      Rgba* c = changed.data() + y * rw;
      for (std::size_t x = 0; x < rw; ++x) c[x] = a[x] == b[x] ? kUnchanged : a[x];
      std::memcpy(b, a, rw * sizeof(Rgba));
    }
  }
  ++m_pictures;
  auto frame = std::make_unique<Frame>();
  frame->left = x0, frame->top = y0, frame->width = static_cast<int>(rw);
  frame->height = static_cast<int>(rh);
  Frame* f = frame.get();
  m_frames.push_back(std::move(frame));
  m_times.push_back(timeUs);

  CThreadPool& pool = SharedThreadPool();
  {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pending < m_maxPending; });
    ++m_pending;
    m_pendingBytes += area * sizeof(Rgba);
    m_keptBytes += area + sizeof(Frame);
  }
  if (pool.ThreadCount() == 0) {
    Reduce(f, std::move(changed));
  } else {
    pool.Submit([this, f, c = std::move(changed)]() mutable { Reduce(f, std::move(c)); });
  }
  return AddResult::kAdded;
}

void CRecordingEncoder::Reduce(Frame* frame, std::vector<Rgba> changed) {
  const std::size_t n = changed.size();
  frame->indices.resize(n);
  bool anyUnchanged = false;
  auto exact = std::make_unique<CExactPalette>();
  if (exact->Build(changed)) {
    frame->colours = exact->Count();
    for (int i = 0; i < frame->colours; ++i) {
      const Rgba c = exact->Colour(i);
      frame->rgb[3 * i] = static_cast<std::uint8_t>(RgbaRed(c));
      frame->rgb[3 * i + 1] = static_cast<std::uint8_t>(RgbaGreen(c));
      frame->rgb[3 * i + 2] = static_cast<std::uint8_t>(RgbaBlue(c));
    }
    anyUnchanged =
        IndexPixels(changed, frame->indices.data(), [&](Rgba p) { return exact->Slot(p); });
  } else {
    RGBQUAD table[256];
    frame->colours = std::max(1, SearchChangedPalette(changed, table));
    for (int i = 0; i < frame->colours; ++i) {
      frame->rgb[3 * i] = table[i].rgbRed;
      frame->rgb[3 * i + 1] = table[i].rgbGreen;
      frame->rgb[3 * i + 2] = table[i].rgbBlue;
    }
    CNearestColour nearest(table, frame->colours);
    anyUnchanged = IndexPixels(changed, frame->indices.data(), [&](Rgba p) {
      return nearest.Find(static_cast<int>(RgbaBlue(p)), static_cast<int>(RgbaGreen(p)),
                          static_cast<int>(RgbaRed(p)));
    });
  }
  frame->transIndex = anyUnchanged ? kMaxColours : -1;
  std::lock_guard lock(m_mutex);
  --m_pending;
  m_pendingBytes -= n * sizeof(Rgba);
  m_done.notify_all();
}

void CRecordingEncoder::Finish(std::int64_t endUs) {
  {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pending == 0; });
  }
  m_delays.clear();
  if (m_times.empty()) return;
  const std::int64_t start = m_times.front();
  for (std::size_t i = 0; i < m_times.size(); ++i) {
    const std::int64_t next = i + 1 < m_times.size() ? m_times[i + 1] : std::max(endUs, m_times[i]);
    const std::int64_t d = Centiseconds(next - start) - Centiseconds(m_times[i] - start);
    m_delays.push_back(static_cast<int>(std::clamp<std::int64_t>(d, 1, INT32_MAX)));
  }
}

OptimizeInput CRecordingEncoder::Input(int loopCount) const {
  OptimizeInput input;
  input.width = m_width;
  input.height = m_height;
  input.loopCount = loopCount;
  // A frame longer than a GIF delay can say becomes several showing the same picture.
  auto order = std::make_shared<std::vector<int>>();
  for (std::size_t i = 0; i < m_delays.size(); ++i) {
    for (int left = m_delays[i]; left > 0; left -= kMaxDelay) {
      input.delays.push_back(std::min(left, kMaxDelay));
      order->push_back(static_cast<int>(i));
    }
  }
  auto lut = std::make_shared<ColorLut>();
  input.draw = [this, order, lut](int index, CFrameComposer& composer) {
    if (index < 0 || static_cast<std::size_t>(index) >= order->size()) return false;
    const int k = (*order)[index];
    // A repeated picture: the composer still shows it.
    if (index > 0 && (*order)[index - 1] == k) return true;
    const Frame& f = *m_frames[static_cast<std::size_t>(k)];
    BuildColorLut(f.rgb.data(), f.colours, f.transIndex, TransparencyRule::kByIndex, lut.get());
    IndexedFrame frame;
    frame.pixels = f.indices.data();
    frame.stride = f.width;
    frame.left = f.left;
    frame.top = f.top;
    frame.width = f.width;
    frame.height = f.height;
    frame.lut = lut.get();
    frame.disposal = 1;
    composer.Draw(frame);
    return true;
  };
  return input;
}

bool CRecordingEncoder::ToGif(std::vector<std::uint8_t>* out, int loopCount) const {
  if (m_frames.empty() || m_delays.size() != m_frames.size()) return false;
  OptimizeOptions options;
  options.level = 2;
  return OptimizeToBytes(Input(loopCount), options, nullptr, out) == OptimizeOutcome::kOptimized;
}
