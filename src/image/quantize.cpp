// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/quantize.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/memory/scratch_heap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The tree is never walked pixel by pixel. A cell's centre lies between the values v and
// v + 1 of a channel's value minus one (0 and 1 both count as 0), so a colour's path is the
// bits of those three values, and a node is a prefix of their interleaving (blue, green,
// red per level, first level highest): its "cell code". Visiting the colours by cell code
// lays the cells out in the order of the tree, so the nodes are made in one pass over the
// colours, already in post-order, and every per-colour step runs in that order too. The
// colours and their counts live in a histogram bounded by the colour cube, not by the image,
// and a second pass over the pixels writes each one's index. The one result that depends on
// the pixel order, when the live-node limit gives up the deepest level, comes from counting
// the distinct cells of each level as the pixels arrive.

namespace {

constexpr int kMaxDepth = 8;
constexpr DWORD kMaxLiveNodes = 266817;
constexpr DWORD kNodesPerBlock = 2048;
constexpr int kOutputColors = 256;

// Nodes are numbered in post-order; the root comes last and is its own parent.
struct OctreeNode {
  DWORD parent;
  DWORD first;  // the first node of the subtree
  DWORD weight;
  DWORD pixelCount;
  DWORD scope;  // where the nearest-colour search runs for a colour whose path ends here
  BYTE level;
  // 64-bit so that one node can average more than 16.8 million pixels without wrapping.
  std::uint64_t redSum, greenSum, blueSum;
};

// Blocks of nodes from the scratch heap, released together when it closes.
struct NodeStore {
  OctreeNode** blocks = nullptr;
  bool Allocate(DWORD count) {
    const DWORD n = (count + kNodesPerBlock - 1) / kNodesPerBlock;
    blocks = static_cast<OctreeNode**>(ScratchAlloc(sizeof(OctreeNode*) * n));
    if (!blocks) return false;
    for (DWORD i = 0; i < n; ++i) {
      blocks[i] = static_cast<OctreeNode*>(ScratchAlloc(sizeof(OctreeNode) * kNodesPerBlock));
      if (!blocks[i]) return false;
    }
    return true;
  }
  OctreeNode& operator[](DWORD i) { return blocks[i / kNodesPerBlock][i % kNodesPerBlock]; }
};

// The channel value minus one, its bits spread three apart; and back, four levels at a time
// (red, green and blue nibbles in bytes 0, 1 and 2).
struct CellCodes {
  DWORD spread[256];
  DWORD gather[1 << 12];
  CellCodes() {
    for (int v = 0; v < 256; ++v) {
      const DWORD c = v ? static_cast<DWORD>(v - 1) : 0;
      DWORD s = 0;
      for (int bit = 0; bit < 8; ++bit) s |= ((c >> bit) & 1u) << (3 * bit);
      spread[v] = s;
    }
    for (DWORD code = 0; code < (1u << 12); ++code) {
      DWORD g = 0;
      for (int bit = 0; bit < 4; ++bit)
        for (int ch = 0; ch < 3; ++ch) g |= ((code >> (3 * bit + ch)) & 1u) << (8 * ch + bit);
      gather[code] = g;
    }
  }
  DWORD Code(const BYTE* bgr) const {
    return (spread[bgr[0]] << 2) | (spread[bgr[1]] << 1) | spread[bgr[2]];
  }
};

const CellCodes kCellCodes;

// A colour's key, the order in which colours are visited: its cell code, then which channels
// are 1 rather than 0 (the only values that share a cell; blue 4, green 2, red 1), so that
// equal keys are equal colours.

void DecodeColor(DWORD key, BYTE rgb[3]) {
  const DWORD code = key >> 3;
  const DWORD c = (kCellCodes.gather[code >> 12] << 4) | kCellCodes.gather[code & 0xFFF];
  for (int ch = 0; ch < 3; ++ch) {
    const DWORD minusOne = (c >> (8 * ch)) & 0xFF;
    rgb[ch] = static_cast<BYTE>(minusOne ? minusOne + 1 : (key >> ch) & 1);
  }
}

// Every colour's pixel count, laid out so that visiting the colours in key order is a walk
// through memory, and bounded by the colour cube rather than the image: one block per level-5
// cell (the code's top 15 bits), made on its first pixel; inside it a channel whose level-5
// bits are 0 takes the values 0 to 8 (0 and 1 share a cell), any other channel its 8 values.
// Once the palette is made each slot holds its colour's index instead.
constexpr int kLowCodeBits = 9;
constexpr DWORD kLowCodes = 1u << kLowCodeBits;
constexpr DWORD kBlocks = 1u << (24 - kLowCodeBits);
constexpr DWORD kSide = 9;
constexpr DWORD kBlockSlots = kSide * kSide * kSide;

struct LocalValues {
  BYTE of[256];
  LocalValues() {
    for (int v = 0; v < 256; ++v) of[v] = static_cast<BYTE>(v <= 8 ? v : (v - 1) & 7);
  }
};

const LocalValues kLocal;

DWORD SlotOf(DWORD blue, DWORD green, DWORD red) {
  return (kLocal.of[blue] * kSide + kLocal.of[green]) * kSide + kLocal.of[red];
}

struct ColorBlock {
  std::uint64_t present[kLowCodes / 64];  // the block's cell codes that have a colour
  DWORD slots[kBlockSlots];
};

// The blocks of each level-4 cell are found through a small table of their own, so that an
// image of few colours clears a few kilobytes, not a table for every cell of the cube.
constexpr DWORD kGroups = 1u << 12;
constexpr DWORD kBlocksPerGroup = kBlocks / kGroups;

struct ColorCounts {
  ColorBlock*** groups = nullptr;

  bool Init() {
    groups = static_cast<ColorBlock***>(ScratchAllocZero(sizeof(ColorBlock**) * kGroups));
    return groups != nullptr;
  }
  // Null when a new block cannot be had.
  DWORD* Add(const BYTE* bgr, DWORD code) {
    ColorBlock**& group = groups[code >> 12];
    if (!group)
      group = static_cast<ColorBlock**>(ScratchAllocZero(sizeof(ColorBlock*) * kBlocksPerGroup));
    if (!group) return nullptr;
    ColorBlock*& block = group[(code >> kLowCodeBits) % kBlocksPerGroup];
    if (!block) block = static_cast<ColorBlock*>(ScratchAllocZero(sizeof(ColorBlock)));
    if (!block) return nullptr;
    const DWORD low = code & (kLowCodes - 1);
    block->present[low >> 6] |= std::uint64_t{1} << (low & 63);
    return block->slots + SlotOf(bgr[0], bgr[1], bgr[2]);
  }
  DWORD Find(const BYTE* bgr, DWORD code) const {
    return groups[code >> 12][(code >> kLowCodeBits) % kBlocksPerGroup]
        ->slots[SlotOf(bgr[0], bgr[1], bgr[2])];
  }

  // The colours present in key order: visit(key, slot).
  template <class Visit>
  void ForEachColor(Visit&& visit) const {
    for (DWORD b = 0; b < kBlocks; ++b) {
      ColorBlock** group = groups[b / kBlocksPerGroup];
      if (!group) {
        b += kBlocksPerGroup - 1;
        continue;
      }
      ColorBlock* block = group[b % kBlocksPerGroup];
      if (!block) continue;
      for (DWORD word = 0; word < std::size(block->present); ++word) {
        for (std::uint64_t bits = block->present[word]; bits; bits &= bits - 1) {
          const DWORD low = word * 64 + static_cast<DWORD>(std::countr_zero(bits));
          const DWORD code = (b << kLowCodeBits) | low;
          const DWORD c = (kCellCodes.gather[code >> 12] << 4) | kCellCodes.gather[code & 0xFFF];
          const DWORD red = c & 0xFF, green = (c >> 8) & 0xFF, blue = c >> 16;
          const DWORD mayBeOne = (blue ? 0u : 4u) | (green ? 0u : 2u) | (red ? 0u : 1u);
          for (DWORD flags = 0; flags < 8; ++flags) {
            if (flags & ~mayBeOne) continue;
            DWORD& slot = block->slots[SlotOf(blue ? blue + 1 : (flags >> 2) & 1,
                                              green ? green + 1 : (flags >> 1) & 1,
                                              red ? red + 1 : flags & 1)];
            if (slot) visit((code << 3) | flags, slot);
          }
        }
      }
    }
  }
};

// Stable by the high 32 bits, a byte at a time; passes whose byte is the same everywhere
// are skipped. Hands back whichever of the two arrays holds the result.
std::uint64_t* SortByHighWord(std::uint64_t* a, std::uint64_t* spare, DWORD n) {
  for (int shift = 32; shift < 64; shift += 8) {
    DWORD count[256] = {};
    for (DWORD i = 0; i < n; ++i) ++count[(a[i] >> shift) & 0xFF];
    if (n == 0 || count[(a[0] >> shift) & 0xFF] == n) continue;
    DWORD next[256];
    DWORD sum = 0;
    for (int d = 0; d < 256; ++d) {
      next[d] = sum;
      sum += count[d];
    }
    for (DWORD i = 0; i < n; ++i) spare[next[(a[i] >> shift) & 0xFF]++] = a[i];
    std::swap(a, spare);
  }
  return a;
}

struct Quantizer {
  int depth = kMaxDepth;
  DWORD levelWeight[kMaxDepth + 1] = {};
  DWORD levelCount[kMaxDepth + 1] = {};  // distinct cells seen at each level
  DWORD colorNodes = 0;
  NodeStore nodes;
  DWORD total = 0;                 // nodes made
  DWORD* leaves = nullptr;         // the nodes of the deepest level, in cell order
  DWORD* paletteBefore = nullptr;  // palette entries made by nodes before each node
  DWORD paletteCount = 0;

  // Live nodes are the root and every cell seen at the levels kept: the deepest level's
  // nodes are never folded while building, and a node is made with its cell's first pixel.
  // Marks the pixel's cells, deepest first; a cell seen before means its ancestors were.
  void CountCells(BYTE** seen, DWORD code, DWORD* live) {
    for (int level = depth; level >= 1; --level) {
      const DWORD cell = code >> (3 * (kMaxDepth - level));
      BYTE& byte = seen[level][cell >> 3];
      const BYTE bit = static_cast<BYTE>(1u << (cell & 7));
      if (byte & bit) return;
      byte |= bit;
      ++levelCount[level];
      ++*live;
      if (level == depth) ++colorNodes;
    }
  }

  // Every cell is new at the levels below the ones it shares with the colour before it.
  void CountSortedCells(const ColorCounts& counts) {
    DWORD previous = 0;
    bool first = true;
    counts.ForEachColor([&](DWORD key, DWORD) {
      const DWORD code = key >> 3;
      if (!first && code == previous) return;
      const int common = first ? 0 : kMaxDepth - (std::bit_width(code ^ previous) + 2) / 3;
      for (int level = common + 1; level <= kMaxDepth; ++level) ++levelCount[level];
      previous = code;
      first = false;
    });
    colorNodes = levelCount[kMaxDepth];
  }

  struct Open {
    DWORD first;
    DWORD pixels;  // through the node, for its weight
    DWORD children[8];
    int childCount;
    DWORD pixelCount;
    std::uint64_t sum[3];
  };
  Open open[kMaxDepth + 1];

  void OpenNode(int level) {
    Open& o = open[level];
    o.first = total;
    o.pixels = 0;
    o.childCount = 0;
    o.pixelCount = 0;
    o.sum[0] = o.sum[1] = o.sum[2] = 0;
  }

  void CloseNode(int level, DWORD* leafCount) {
    Open& o = open[level];
    const DWORD index = total++;
    OctreeNode& node = nodes[index];
    node.first = o.first;
    node.level = static_cast<BYTE>(level);
    node.pixelCount = o.pixelCount;
    node.redSum = o.sum[0];
    node.greenSum = o.sum[1];
    node.blueSum = o.sum[2];
    // Every pixel passed through its cell's node at each level; modulo 2^32, as the sums of
    // that weight would wrap.
    node.weight = level ? o.pixels * levelWeight[level] : 0xFFFFFFFF;
    for (int i = 0; i < o.childCount; ++i) nodes[o.children[i]].parent = index;
    if (level == 0) {
      node.parent = index;
      return;
    }
    Open& up = open[level - 1];
    up.children[up.childCount++] = index;
    up.pixels += o.pixels;
    if (level == depth) leaves[(*leafCount)++] = index;
  }

  bool Build(const ColorCounts& counts) {
    total = 0;
    DWORD count = 1;
    for (int level = 1; level <= depth; ++level) count += levelCount[level];
    leaves = static_cast<DWORD*>(ScratchAlloc(sizeof(DWORD) * levelCount[depth]));
    if (!nodes.Allocate(count) || !leaves) return false;
    const int shift = 3 * (kMaxDepth - depth);
    DWORD leafCount = 0;
    DWORD previous = 0;
    bool any = false;
    OpenNode(0);
    counts.ForEachColor([&](DWORD key, DWORD pixels) {
      const DWORD cell = (key >> 3) >> shift;
      if (!any || cell != previous) {
        int common = 0;
        if (any) {
          common = depth - (std::bit_width(cell ^ previous) + 2) / 3;
          for (int level = depth; level > common; --level) CloseNode(level, &leafCount);
        }
        for (int level = common + 1; level <= depth; ++level) OpenNode(level);
        previous = cell;
        any = true;
      }
      BYTE rgb[3];
      DecodeColor(key, rgb);
      Open& leaf = open[depth];
      leaf.pixelCount += pixels;
      leaf.pixels += pixels;
      for (int c = 0; c < 3; ++c) leaf.sum[c] += std::uint64_t{pixels} * rgb[c];
    });
    for (int level = depth; level >= 0; --level) CloseNode(level, &leafCount);
    assert(total == count && leafCount == levelCount[depth]);
    return true;
  }

  // The folding passes, computed from the nodes sorted by weight instead of walking the tree
  // once per pass. A pass with threshold T folds every node of weight <= T, and T is the
  // smallest weight the previous pass saw; so a pass that folds takes exactly the lightest
  // weight left, and the next one only recounts. A parent never weighs less than its child,
  // so folding by (weight, post-order position) folds children first, as the walk does. The
  // count a pass reports is the colour nodes left after it plus the folded nodes that had
  // pixels when visited.
  bool ReduceTo(DWORD maxColors, BYTE** foldedOut) {
    *foldedOut = nullptr;
    if (colorNodes <= maxColors) return true;
    const DWORD n = total;
    auto* count = static_cast<DWORD*>(ScratchAlloc(sizeof(DWORD) * n));
    auto* byWeight = static_cast<std::uint64_t*>(ScratchAlloc(sizeof(std::uint64_t) * n));
    auto* spare = static_cast<std::uint64_t*>(ScratchAlloc(sizeof(std::uint64_t) * n));
    auto* folded = static_cast<BYTE*>(ScratchAllocZero(n));
    if (!count || !byWeight || !spare || !folded) return false;
    DWORD colors = 0;
    for (DWORD i = 0; i < n; ++i) {
      const OctreeNode& node = nodes[i];
      count[i] = node.pixelCount;
      if (node.pixelCount) ++colors;
      byWeight[i] = (std::uint64_t{node.weight} << 32) | i;
    }
    const DWORD others = n - 1;                          // the root comes last and is never folded
    byWeight = SortByHighWord(byWeight, spare, others);  // in index order already
    auto weightAt = [&](DWORD k) { return static_cast<DWORD>(byWeight[k] >> 32); };

    const DWORD rootWeight = nodes[n - 1].weight;
    DWORD smallestWeight = 1;
    DWORD next = 0;  // first node of byWeight still in the tree
    while (colorNodes > maxColors) {
      const DWORD previousThreshold = smallestWeight;
      smallestWeight = rootWeight - 1;
      if (next < others && weightAt(next) < smallestWeight) smallestWeight = weightAt(next);
      DWORD foldedWithPixels = 0;
      for (; next < others && weightAt(next) <= previousThreshold; ++next) {
        const DWORD i = static_cast<DWORD>(byWeight[next]);
        const DWORD parent = nodes[i].parent;
        if (count[i]) {
          ++foldedWithPixels;
          --colors;
          if (!count[parent]) ++colors;
        }
        count[parent] += count[i];
        folded[i] = 1;
      }
      colorNodes = colors + foldedWithPixels;
    }

    // Children come before parents, so each fold passes on everything folded into it.
    for (DWORD i = 0; i < n; ++i) {
      OctreeNode& node = nodes[i];
      if (folded[i]) {
        OctreeNode& parent = nodes[node.parent];
        parent.redSum += node.redSum;
        parent.greenSum += node.greenSum;
        parent.blueSum += node.blueSum;
        node.pixelCount = 0;
      } else {
        node.pixelCount = count[i];
      }
    }
    *foldedOut = folded;
    return true;
  }

  bool MakePalette(RGBQUAD* palette, const BYTE* folded) {
    paletteBefore = static_cast<DWORD*>(ScratchAlloc(sizeof(DWORD) * (total + 1)));
    if (!paletteBefore) return false;
    paletteCount = 0;
    for (DWORD i = 0; i < total; ++i) {
      paletteBefore[i] = paletteCount;
      const OctreeNode& node = nodes[i];
      if (node.pixelCount == 0) continue;
      if (paletteCount == kOutputColors) return false;
      const std::uint64_t n = node.pixelCount;
      RGBQUAD& entry = palette[paletteCount++];
      entry.rgbRed = static_cast<BYTE>((node.redSum + n / 2) / n);
      entry.rgbGreen = static_cast<BYTE>((node.greenSum + n / 2) / n);
      entry.rgbBlue = static_cast<BYTE>((node.blueSum + n / 2) / n);
      entry.rgbReserved = 0;
    }
    paletteBefore[total] = paletteCount;
    // What is folded is always a whole subtree, so the deepest present node on a colour's
    // path is the first present one going up from its end; parents come after children.
    for (DWORD i = total; i-- > 0;) {
      OctreeNode& node = nodes[i];
      node.scope = !folded || !folded[i] ? node.parent : nodes[node.parent].scope;
    }
    return true;
  }
};

// Nearest entry among the colour nodes under `scope`, whose entries are one range in
// post-order; on equal distances the lowest index wins, which is what taking the smallest
// (distance, index) pair gives without a branch. Distances stay below 2^18.
#if defined(__SSE2__)
// The palette as 16-bit (red, green) and (blue, 0) pairs, so that one multiply-add gives
// two squared differences, four entries at a time; padded for the last group of four.
struct SearchPalette {
  std::int16_t redGreen[2 * (kOutputColors + 4)] = {};
  std::int16_t blue[2 * (kOutputColors + 4)] = {};
  explicit SearchPalette(const RGBQUAD* palette, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
      redGreen[2 * i] = palette[i].rgbRed;
      redGreen[2 * i + 1] = palette[i].rgbGreen;
      blue[2 * i] = palette[i].rgbBlue;
    }
  }
};

__m128i Min32(__m128i a, __m128i b) {
  const __m128i less = _mm_cmplt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
}

BYTE NearestIndex(const SearchPalette& palette, DWORD first, DWORD end, const BYTE rgb[3]) {
  const __m128i pixelRedGreen = _mm_set1_epi32((rgb[1] << 16) | rgb[0]);
  const __m128i pixelBlue = _mm_set1_epi32(rgb[2]);
  const __m128i stop = _mm_set1_epi32(static_cast<int>(end));
  __m128i index = _mm_setr_epi32(static_cast<int>(first), static_cast<int>(first + 1),
                                 static_cast<int>(first + 2), static_cast<int>(first + 3));
  __m128i best = _mm_set1_epi32(0x7FFFFFFF);
  for (DWORD i = first; i < end; i += 4) {
    const __m128i rg = _mm_sub_epi16(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&palette.redGreen[2 * i])), pixelRedGreen);
    const __m128i b = _mm_sub_epi16(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&palette.blue[2 * i])), pixelBlue);
    const __m128i d = _mm_add_epi32(_mm_madd_epi16(rg, rg), _mm_madd_epi16(b, b));
    const __m128i key = _mm_or_si128(_mm_slli_epi32(d, 8), index);
    const __m128i take = _mm_and_si128(_mm_cmplt_epi32(index, stop), _mm_cmplt_epi32(key, best));
    best = _mm_or_si128(_mm_and_si128(take, key), _mm_andnot_si128(take, best));
    index = _mm_add_epi32(index, _mm_set1_epi32(4));
  }
  best = Min32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
  best = Min32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
  const int result = _mm_cvtsi128_si32(best);
  return static_cast<BYTE>(result == 0x7FFFFFFF ? first : static_cast<DWORD>(result));
}
#else
struct SearchPalette {
  const RGBQUAD* entries;
  DWORD square[511];  // square[d + 255] = d * d
  explicit SearchPalette(const RGBQUAD* palette, DWORD) : entries(palette) {
    for (int d = -255; d <= 255; ++d) square[d + 255] = static_cast<DWORD>(d * d);
  }
};

BYTE NearestIndex(const SearchPalette& palette, DWORD first, DWORD end, const BYTE rgb[3]) {
  const DWORD* sqRed = palette.square + 255 - rgb[0];
  const DWORD* sqGreen = palette.square + 255 - rgb[1];
  const DWORD* sqBlue = palette.square + 255 - rgb[2];
  DWORD best = 0xFFFFFFFF;
  for (DWORD i = first; i < end; ++i) {
    const RGBQUAD& e = palette.entries[i];
    const DWORD d = sqGreen[e.rgbGreen] + sqRed[e.rgbRed] + sqBlue[e.rgbBlue];
    best = std::min(best, (d << 8) | i);
  }
  return static_cast<BYTE>(best == 0xFFFFFFFF ? first : best);
}
#endif

}  // namespace

std::uint64_t QuantizeScratchBytes(int width, int height) {
  // The colour blocks (at most one per pixel), one row, then the tree (bounded by the
  // live-node limit), the level marks and the fold tables.
  constexpr std::uint64_t kFixed = std::uint64_t{32} << 20;
  const std::uint64_t pixels = static_cast<std::uint64_t>(width < 0 ? 0 : width) *
                               static_cast<std::uint64_t>(height < 0 ? 0 : height);
  const std::uint64_t blocks = pixels < kBlocks ? pixels : kBlocks;
  return blocks * sizeof(ColorBlock) + sizeof(ColorBlock**) * kGroups +
         sizeof(ColorBlock*) * kBlocks + 3 * static_cast<std::uint64_t>(width < 0 ? 0 : width) + 4 +
         kFixed;
}

namespace {
// Every pixel of the row the same colour (the zero rows of a short file, flat backgrounds).
bool UniformRow(const BYTE* p, int width) {
  return width > 1 && std::memcmp(p, p + 3, 3 * static_cast<std::size_t>(width - 1)) == 0;
}
}  // namespace

int QuantizeOctreeRows(QuantizeRowReader read, const void* context, BYTE* dst8, RGBQUAD* colorTable,
                       int width, int height, int maxColors) {
  if (!read || width <= 0 || height <= 0 || maxColors < 1) return -1;
  if (maxColors > kOutputColors) maxColors = kOutputColors;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t dstStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  // Pixel counts are 32 bits, as are the node weights they feed.
  if (pixels > 0xFFFFFFFFu) return -1;

  Quantizer q;
  const int s = 32 - std::bit_width(pixels);
  for (int level = 0; level <= kMaxDepth; ++level) {
    const int e = s - level;
    q.levelWeight[level] = e > 0 ? DWORD{1} << e : 1;
  }

  // A pixel makes at most one node per level, so small images never reach the limit and
  // need no marks in pixel order: their cells are counted from the colours in key order.
  const bool mayFold = 1 + kMaxDepth * pixels > kMaxLiveNodes;
  BYTE* seen[kMaxDepth + 1] = {};
  for (int level = 1; mayFold && level <= kMaxDepth; ++level) {
    seen[level] = static_cast<BYTE*>(
        ScratchAllocZero(std::max<std::size_t>(1, std::size_t{1} << (3 * level - 3))));
    if (!seen[level]) return -1;
  }
  ColorCounts counts;
  auto* row = static_cast<BYTE*>(ScratchAlloc(rowBytes));
  if (!counts.Init() || !row) return -1;

  // A pixel like the one before it (long runs, and the zero rows of a short file) only adds
  // to that colour's count.
  DWORD live = 1;  // the root
  DWORD previousCode = 0xFFFFFFFF;
  auto checkLiveNodes = [&] {
    if (live > kMaxLiveNodes) {
      // The deepest level folds into its parents; the colour-node count stays.
      live -= q.levelCount[q.depth];
      --q.depth;
    }
  };
  for (int y = 0; y < height; ++y) {
    const BYTE* p = read(context, y, row);
    DWORD* slot = nullptr;
    const BYTE* last = nullptr;
    const bool uniform = UniformRow(p, width);
    for (int x = 0; x < width; ++x, p += 3) {
      checkLiveNodes();
      if (last && uniform) {
        // The rest of the row adds no cell, so the checks after this pixel's only fold while
        // the count is still over the limit.
        ++*slot;
        for (int rest = width - x - 1; rest > 0; --rest) {
          if (live <= kMaxLiveNodes) {
            *slot += static_cast<DWORD>(rest);
            break;
          }
          checkLiveNodes();
          ++*slot;
        }
        break;
      }
      if (last && p[0] == last[0] && p[1] == last[1] && p[2] == last[2]) {
        ++*slot;
        continue;
      }
      const DWORD code = kCellCodes.Code(p);
      if (mayFold && code != previousCode) {
        q.CountCells(seen, code, &live);
        previousCode = code;
      }
      slot = counts.Add(p, code);
      if (!slot) return -1;
      ++*slot;
      last = p;
    }
  }
  if (!mayFold) q.CountSortedCells(counts);

  BYTE* folded = nullptr;
  if (!q.Build(counts) || !q.ReduceTo(static_cast<DWORD>(maxColors), &folded) ||
      !q.MakePalette(colorTable, folded))
    return -1;

  const SearchPalette search(colorTable, q.paletteCount);
  const int shift = 3 * (kMaxDepth - q.depth);
  DWORD leaf = 0;
  DWORD previousCell = 0;
  bool first = true;
  counts.ForEachColor([&](DWORD key, DWORD& slot) {
    const DWORD cell = (key >> 3) >> shift;
    if (!first && cell != previousCell) ++leaf;
    previousCell = cell;
    first = false;
    const DWORD scope = q.nodes[q.leaves[leaf]].scope;
    BYTE rgb[3];
    DecodeColor(key, rgb);
    slot = NearestIndex(search, q.paletteBefore[q.nodes[scope].first], q.paletteBefore[scope + 1],
                        rgb);
  });

  // Output bytes that already hold their index are not written, so the untouched pages of a
  // fresh zeroed output stay unmapped.
  for (int y = 0; y < height; ++y) {
    const BYTE* p = read(context, y, row);
    BYTE* d = dst8 + dstStride * static_cast<std::size_t>(y);
    if (UniformRow(p, width)) {
      const BYTE index = static_cast<BYTE>(counts.Find(p, kCellCodes.Code(p)));
      if (d[0] != index || std::memcmp(d, d + 1, static_cast<std::size_t>(width) - 1) != 0)
        std::memset(d, index, static_cast<std::size_t>(width));
      continue;
    }
    const BYTE* last = nullptr;
    BYTE index = 0;
    for (int x = 0; x < width; ++x, p += 3) {
      if (!last || p[0] != last[0] || p[1] != last[1] || p[2] != last[2]) {
        index = static_cast<BYTE>(counts.Find(p, kCellCodes.Code(p)));
        last = p;
      }
      if (d[x] != index) d[x] = index;
    }
  }

  const DWORD count = q.paletteCount;
  std::memset(colorTable + count, 0, sizeof(RGBQUAD) * (kOutputColors - count));
  return static_cast<int>(count);
}

namespace {
struct Rows24 {
  const BYTE* src;
  std::size_t stride;
};

const BYTE* ReadRow24(const void* context, int y, BYTE*) {
  const auto* rows = static_cast<const Rows24*>(context);
  return rows->src + rows->stride * static_cast<std::size_t>(y);
}
}  // namespace

int QuantizeOctree(const BYTE* src24, BYTE* dst8, RGBQUAD* colorTable, int width, int height,
                   int maxColors) {
  if (width <= 0) return -1;
  const Rows24 rows{src24, (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}};
  return QuantizeOctreeRows(ReadRow24, &rows, dst8, colorTable, width, height, maxColors);
}
