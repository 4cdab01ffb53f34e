#include "image/quantize.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "platform/memory/scratch_heap.h"

namespace {

constexpr int kMaxDepth = 8;
constexpr DWORD kMaxLiveNodes = 266817;
constexpr int kNodesPerBlock = 2048;
constexpr int kOutputColors = 256;

struct OctreeNode {
  OctreeNode* parent;
  OctreeNode* children[8];
  BYTE index;
  BYTE level;
  BYTE childMask;
  BYTE centreRed, centreGreen, centreBlue;
  DWORD weight;  // importance while building; the palette index once the palette is made
  DWORD pixelCount;
  // 64-bit so that one node can average more than 16.8 million pixels without wrapping.
  std::uint64_t redSum, greenSum, blueSum;
  // Position in the post-order of the reduction, then the palette entries of the subtree,
  // which post-order numbering makes one contiguous range.
  DWORD order;
  DWORD paletteFirst, paletteEnd;
};

// Blocks are chained, newest first, and released together when the scratch heap closes.
struct NodeBlock {
  NodeBlock* next;
  OctreeNode nodes[kNodesPerBlock];
};

// Process-wide like the scratch heap it lives on: one conversion runs at a time.
struct QuantizerState {
  OctreeNode* root;
  NodeBlock* block;
  int usedInBlock;
  DWORD liveNodes;
  int depth;
  DWORD levelWeight[kMaxDepth + 1];
  DWORD colorNodes;
  DWORD previousThreshold;
  DWORD smallestWeight;
  RGBQUAD* palette;
  DWORD paletteCount;
  DWORD square[511];  // square[d + 255] = d * d
};

QuantizerState g_q;

OctreeNode* NewNode() {
  if (!g_q.block || g_q.usedInBlock == kNodesPerBlock) {
    auto* block = static_cast<NodeBlock*>(ScratchAlloc(sizeof(NodeBlock)));
    if (!block) return nullptr;
    block->next = g_q.block;
    g_q.block = block;
    g_q.usedInBlock = 0;
  }
  OctreeNode* node = &g_q.block->nodes[g_q.usedInBlock++];
  std::memset(node, 0, sizeof *node);
  ++g_q.liveNodes;
  return node;
}

int ChildIndex(const OctreeNode* node, BYTE red, BYTE green, BYTE blue) {
  return (blue > node->centreBlue ? 4 : 0) | (green > node->centreGreen ? 2 : 0) |
         (red > node->centreRed ? 1 : 0);
}

void FoldIntoParent(OctreeNode* node) {
  OctreeNode* parent = node->parent;
  parent->childMask &= static_cast<BYTE>(~(1u << node->index));
  parent->pixelCount += node->pixelCount;
  parent->redSum += node->redSum;
  parent->greenSum += node->greenSum;
  parent->blueSum += node->blueSum;
  --g_q.liveNodes;
}

// Post-order over the present children (index order), then the node. `enter` runs when a
// node is first reached, `leave` after its subtree.
template <class Enter, class Leave>
void Walk(OctreeNode* top, Enter&& enter, Leave&& leave) {
  OctreeNode* stack[kMaxDepth + 2];
  int next[kMaxDepth + 2];
  int sp = 0;
  stack[0] = top;
  next[0] = 0;
  enter(top);
  while (sp >= 0) {
    OctreeNode* node = stack[sp];
    int i = next[sp];
    while (i < 8 && !(node->childMask & (1u << i))) ++i;
    if (i < 8) {
      next[sp] = i + 1;
      ++sp;
      stack[sp] = node->children[i];
      next[sp] = 0;
      enter(stack[sp]);
      continue;
    }
    leave(node);
    --sp;
  }
}

template <class Visit>
void PostOrder(OctreeNode* top, Visit&& visit) {
  Walk(
      top, [](OctreeNode*) {}, visit);
}

// Every node at the deepest level is live (only deeper nodes were ever folded) and a leaf,
// and folding adds up, so going through the blocks in memory order folds the same as a walk
// of the tree, and faster.
void FoldLevel(int level) {
  int used = g_q.usedInBlock;
  for (NodeBlock* b = g_q.block; b; b = b->next, used = kNodesPerBlock)
    for (int i = 0; i < used; ++i)
      if (b->nodes[i].level == level) FoldIntoParent(&b->nodes[i]);
}

bool AddPixel(BYTE red, BYTE green, BYTE blue) {
  OctreeNode* node = g_q.root;
  for (int level = 1; level <= g_q.depth; ++level) {
    int i = ChildIndex(node, red, green, blue);
    if (!(node->childMask & (1u << i))) {
      OctreeNode* child = NewNode();
      if (!child) return false;
      int step = level < kMaxDepth ? 1 << (7 - level) : 0;
      child->parent = node;
      child->index = static_cast<BYTE>(i);
      child->level = static_cast<BYTE>(level);
      child->centreRed = static_cast<BYTE>(node->centreRed + ((i & 1) ? step : -step));
      child->centreGreen = static_cast<BYTE>(node->centreGreen + ((i & 2) ? step : -step));
      child->centreBlue = static_cast<BYTE>(node->centreBlue + ((i & 4) ? step : -step));
      node->children[i] = child;
      node->childMask |= static_cast<BYTE>(1u << i);
      if (level == g_q.depth) ++g_q.colorNodes;
    }
    node = node->children[i];
    node->weight += g_q.levelWeight[level];
  }
  ++node->pixelCount;
  node->redSum += red;
  node->greenSum += green;
  node->blueSum += blue;
  return true;
}

// The deepest present node on the colour's path.
OctreeNode* Descend(BYTE red, BYTE green, BYTE blue) {
  OctreeNode* node = g_q.root;
  for (;;) {
    int i = ChildIndex(node, red, green, blue);
    if (!(node->childMask & (1u << i))) return node;
    node = node->children[i];
  }
}

// Repeated pixels of a colour already in the tree are added in one go after building: they
// create no nodes, the live-node check still runs for each of them, sums move up unchanged
// when nodes fold, and weights below the final depth belong to folded nodes only. The
// result is the tree that adding them one by one gives.
void AddRepeats(BYTE red, BYTE green, BYTE blue, DWORD repeats) {
  OctreeNode* node = g_q.root;
  for (int level = 1; level <= g_q.depth; ++level) {
    node = node->children[ChildIndex(node, red, green, blue)];
    node->weight += repeats * g_q.levelWeight[level];
  }
  node->pixelCount += repeats;
  node->redSum += std::uint64_t{repeats} * red;
  node->greenSum += std::uint64_t{repeats} * green;
  node->blueSum += std::uint64_t{repeats} * blue;
}

// The folding passes, computed from the nodes sorted by weight instead of walking the tree
// once per pass. A pass with threshold T folds every node of weight <= T, and T is the
// smallest weight the previous pass saw; so a pass that folds takes exactly the lightest
// weight left, and the next one only recounts. A parent never weighs less than its child,
// so folding by (weight, post-order position) folds children first, as the walk does. The
// count a pass reports is the colour nodes left after it plus the folded nodes that had
// pixels when visited.
bool ReduceTo(DWORD maxColors) {
  g_q.smallestWeight = 1;
  if (g_q.colorNodes <= maxColors) return true;
  const DWORD n = g_q.liveNodes;
  auto** nodes = static_cast<OctreeNode**>(ScratchAlloc(sizeof(OctreeNode*) * n));
  auto* count = static_cast<DWORD*>(ScratchAlloc(sizeof(DWORD) * n));
  auto* byWeight = static_cast<std::uint64_t*>(ScratchAlloc(sizeof(std::uint64_t) * n));
  auto* folded = static_cast<BYTE*>(ScratchAllocZero(n));
  if (!nodes || !count || !byWeight || !folded) return false;
  DWORD total = 0;
  DWORD colors = 0;
  PostOrder(g_q.root, [&](OctreeNode* node) {
    node->order = total;
    nodes[total] = node;
    count[total] = node->pixelCount;
    if (node->pixelCount) ++colors;
    if (node != g_q.root) byWeight[total] = (std::uint64_t{node->weight} << 32) | total;
    ++total;
  });
  assert(total == n);
  const DWORD others = total - 1;  // the root comes last and is never folded
  std::sort(byWeight, byWeight + others);
  auto weightAt = [&](DWORD k) { return static_cast<DWORD>(byWeight[k] >> 32); };

  DWORD next = 0;  // first node of byWeight still in the tree
  while (g_q.colorNodes > maxColors) {
    g_q.previousThreshold = g_q.smallestWeight;
    g_q.smallestWeight = g_q.root->weight - 1;
    if (next < others && weightAt(next) < g_q.smallestWeight) g_q.smallestWeight = weightAt(next);
    DWORD foldedWithPixels = 0;
    for (; next < others && weightAt(next) <= g_q.previousThreshold; ++next) {
      DWORD i = static_cast<DWORD>(byWeight[next]);
      DWORD parent = nodes[i]->parent->order;
      if (count[i]) {
        ++foldedWithPixels;
        --colors;
        if (!count[parent]) ++colors;
      }
      count[parent] += count[i];
      folded[i] = 1;
    }
    g_q.colorNodes = colors + foldedWithPixels;
  }

  // Children come before parents, so each fold passes on everything folded into it.
  for (DWORD i = 0; i < total; ++i) {
    OctreeNode* node = nodes[i];
    if (folded[i]) {
      node->pixelCount = 0;
      FoldIntoParent(node);
    } else {
      node->pixelCount = count[i];
    }
  }
  return true;
}

bool MakePalette() {
  g_q.palette = static_cast<RGBQUAD*>(ScratchAlloc(sizeof(RGBQUAD) * (g_q.colorNodes + 1)));
  if (!g_q.palette) return false;
  g_q.paletteCount = 0;
  Walk(
      g_q.root, [](OctreeNode* node) { node->paletteFirst = g_q.paletteCount; },
      [](OctreeNode* node) {
        if (node->pixelCount != 0) {
          assert(g_q.paletteCount <= g_q.colorNodes);
          std::uint64_t n = node->pixelCount;
          RGBQUAD& entry = g_q.palette[g_q.paletteCount];
          entry.rgbRed = static_cast<BYTE>((node->redSum + n / 2) / n);
          entry.rgbGreen = static_cast<BYTE>((node->greenSum + n / 2) / n);
          entry.rgbBlue = static_cast<BYTE>((node->blueSum + n / 2) / n);
          entry.rgbReserved = 0;
          node->weight = g_q.paletteCount++;
        }
        node->paletteEnd = g_q.paletteCount;
      });
  return true;
}

// Nearest entry among the colour nodes under the parent of the pixel's deepest node; on
// equal distances the node first in post-order, i.e. the lowest palette index, wins.
DWORD NearestIndex(BYTE red, BYTE green, BYTE blue) {
  const OctreeNode* scope = Descend(red, green, blue)->parent;
  const DWORD* sqRed = g_q.square + 255 - red;
  const DWORD* sqGreen = g_q.square + 255 - green;
  const DWORD* sqBlue = g_q.square + 255 - blue;
  DWORD bestDistance = 0xFFFFFFFF;
  DWORD bestIndex = scope->paletteFirst;
  for (DWORD i = scope->paletteFirst; i < scope->paletteEnd; ++i) {
    const RGBQUAD& e = g_q.palette[i];
    DWORD d = sqGreen[e.rgbGreen] + sqRed[e.rgbRed] + sqBlue[e.rgbBlue];
    if (d < bestDistance) {
      bestDistance = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

// Every distinct colour of the image, open addressing. While building, `value` counts the
// repeats still to be added; while mapping, it holds the palette index plus one.
struct ColorSlot {
  DWORD key;  // 0x01RRGGBB; 0 is an empty slot
  DWORD value;
};

struct ColorSet {
  ColorSlot* slots = nullptr;
  DWORD mask = 0;
  DWORD used = 0;
  DWORD limit = 0;  // the most slots the image's colours can need
  int shift = 0;

  // Starts small and doubles while more than half full, so that images of few colours keep
  // the table in the caches.
  bool Init(std::uint64_t pixels) {
    std::uint64_t distinct = pixels < (1u << 24) ? pixels : (1u << 24);
    int bits = std::bit_width(distinct * 2 - 1);
    limit = DWORD{1} << (bits < 4 ? 4 : bits);
    return Allocate(bits < 16 ? (bits < 4 ? 4 : bits) : 16);
  }
  bool Allocate(int bits) {
    slots = static_cast<ColorSlot*>(ScratchAllocZero(sizeof(ColorSlot) << bits));
    mask = (DWORD{1} << bits) - 1;
    shift = 32 - bits;
    return slots != nullptr;
  }
  // The old table stays in the scratch heap until it closes; all tables made on the way add
  // up to less than the last one.
  bool Grow() {
    const ColorSlot* old = slots;
    const DWORD oldSize = mask + 1;
    if (!Allocate(std::bit_width(mask) + 1)) return false;
    for (DWORD i = 0; i < oldSize; ++i)
      if (old[i].key) *Probe(old[i].key) = old[i];
    return true;
  }
  DWORD Hash(DWORD key) const { return (key * 2654435761u) >> shift; }
  // Lookups jump around a table larger than the caches; asking for a slot some pixels ahead
  // hides most of that latency.
  void Prefetch(DWORD key) const { __builtin_prefetch(&slots[Hash(key)]); }
  ColorSlot* Probe(DWORD key) {
    DWORD h = Hash(key);
    while (slots[h].key != key && slots[h].key != 0) h = (h + 1) & mask;
    return &slots[h];
  }
  // The colour's slot; a fresh one (key set, value 0) when it was not there, null when
  // memory ran out.
  ColorSlot* Find(DWORD key, bool* fresh) {
    ColorSlot* s = Probe(key);
    *fresh = s->key == 0;
    if (!*fresh) return s;
    if (2 * (used + 1) > mask + 1 && mask + 1 < limit) {
      if (!Grow()) return nullptr;
      s = Probe(key);
    }
    ++used;
    s->key = key;
    return s;
  }
};

DWORD Key(const BYTE* bgr) {
  return 0x01000000u | (DWORD{bgr[2]} << 16) | (DWORD{bgr[1]} << 8) | bgr[0];
}

constexpr int kPrefetchAhead = 16;

}  // namespace

int QuantizeOctree(const BYTE* src24, BYTE* dst8, RGBQUAD* colorTable, int width, int height,
                   int maxColors) {
  if (width <= 0 || height <= 0 || maxColors < 1) return -1;
  if (maxColors > kOutputColors) maxColors = kOutputColors;

  g_q = QuantizerState{};
  g_q.depth = kMaxDepth;
  std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  int s = 32 - std::bit_width(pixels);
  for (int level = 0; level <= kMaxDepth; ++level) {
    int e = s - level;
    g_q.levelWeight[level] = e > 0 ? DWORD{1} << e : 1;
  }
  g_q.root = NewNode();
  if (!g_q.root) return -1;
  g_q.root->parent = g_q.root;
  g_q.root->centreRed = g_q.root->centreGreen = g_q.root->centreBlue = 128;
  g_q.root->weight = 0xFFFFFFFF;
  for (int d = -255; d <= 255; ++d) g_q.square[d + 255] = static_cast<DWORD>(d * d);

  const std::size_t srcStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t dstStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};

  // Runs of one colour, common in drawings and screenshots, reuse the previous pixel's slot
  // (Find hands back the slot's new place when the table grows).
  ColorSet colors;
  if (!colors.Init(pixels)) return -1;
  ColorSlot* last = nullptr;
  for (int y = 0; y < height; ++y) {
    const BYTE* p = src24 + srcStride * y;
    for (int x = 0; x < width; ++x, p += 3) {
      if (x + kPrefetchAhead < width) colors.Prefetch(Key(p + 3 * kPrefetchAhead));
      if (g_q.liveNodes > kMaxLiveNodes) {
        FoldLevel(g_q.depth);
        --g_q.depth;
      }
      const DWORD key = Key(p);
      if (last && last->key == key) {
        ++last->value;
        continue;
      }
      bool fresh;
      last = colors.Find(key, &fresh);
      if (!last) return -1;
      if (!fresh)
        ++last->value;
      else if (!AddPixel(p[2], p[1], p[0]))
        return -1;
    }
  }
  for (DWORD h = 0; h <= colors.mask; ++h) {
    ColorSlot& slot = colors.slots[h];
    if (slot.value) {
      AddRepeats(static_cast<BYTE>(slot.key >> 16), static_cast<BYTE>(slot.key >> 8),
                 static_cast<BYTE>(slot.key), slot.value);
      slot.value = 0;
    }
  }

  if (!ReduceTo(static_cast<DWORD>(maxColors)) || !MakePalette()) return -1;

  last = nullptr;
  for (int y = 0; y < height; ++y) {
    const BYTE* p = src24 + srcStride * y;
    BYTE* out = dst8 + dstStride * y;
    for (int x = 0; x < width; ++x, p += 3) {
      const DWORD key = Key(p);
      if (!last || last->key != key) {
        if (x + kPrefetchAhead < width) colors.Prefetch(Key(p + 3 * kPrefetchAhead));
        last = colors.Probe(key);
        if (!last->value) last->value = NearestIndex(p[2], p[1], p[0]) + 1;
      }
      out[x] = static_cast<BYTE>(last->value - 1);
    }
  }

  DWORD count = g_q.paletteCount;
  assert(count <= kOutputColors);
  std::memcpy(colorTable, g_q.palette, sizeof(RGBQUAD) * count);
  std::memset(colorTable + count, 0, sizeof(RGBQUAD) * (kOutputColors - count));
  g_q.root = nullptr;
  g_q.block = nullptr;
  g_q.palette = nullptr;
  return static_cast<int>(count);
}
