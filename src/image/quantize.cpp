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
  DWORD weight;  // importance, then the palette index once the palette is made
  DWORD pixelCount;
  // 64-bit so that one node can average more than 16.8 million pixels without wrapping.
  std::uint64_t redSum, greenSum, blueSum;
  // Position in the post-order of the reduction, then the palette entries of the subtree,
  // which post-order numbering makes one contiguous range.
  // paletteFirst first counts the pixels that passed through the node, for its weight.
  DWORD order;
  DWORD paletteFirst, paletteEnd;
  // Where a colour whose path ended here is served: once built, the node its pixels went to;
  // once reduced, the node whose subtree the nearest-colour search covers.
  OctreeNode* target;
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
  // The level-7 node of each level-7 cell while that level is kept, or null: a new colour's
  // path then starts near its end instead of at the root, one cache miss instead of seven.
  OctreeNode** level7;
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

// A cell's centre sits between channel values c and c + 1 of the channel's value minus one
// (0 and 1 both count as 0), so "above the centre" at level L is one bit of that value.
DWORD CellBits(BYTE red, BYTE green, BYTE blue) {
  auto below = [](BYTE v) { return DWORD{v ? static_cast<BYTE>(v - 1) : BYTE{0}}; };
  return (below(blue) << 16) | (below(green) << 8) | below(red);
}

int ChildIndex(DWORD cellBits, int level) {
  DWORD b = cellBits >> (8 - level);
  return static_cast<int>(((b >> 14) & 4) | ((b >> 7) & 2) | (b & 1));
}

constexpr int kTableLevel = 7;
// Large enough images only: the table is 16 MB.
constexpr std::uint64_t kTableMinPixels = 1 << 16;

DWORD TableIndex(DWORD cellBits) {
  constexpr DWORD m = (1u << kTableLevel) - 1;
  DWORD b = cellBits >> (8 - kTableLevel);
  return (b & m) | (((b >> 8) & m) << kTableLevel) | (((b >> 16) & m) << (2 * kTableLevel));
}

OctreeNode** TableSlot(DWORD cellBits) {
  return g_q.level7 && g_q.depth >= kTableLevel ? &g_q.level7[TableIndex(cellBits)] : nullptr;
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

// Creates the colour's path; its pixels are added once the whole image has been seen.
OctreeNode* AddColor(BYTE red, BYTE green, BYTE blue) {
  const DWORD cell = CellBits(red, green, blue);
  OctreeNode* node = g_q.root;
  int level = 1;
  OctreeNode** slot = TableSlot(cell);
  if (slot && *slot) {
    node = *slot;
    level = kTableLevel + 1;
  }
  for (; level <= g_q.depth; ++level) {
    int i = ChildIndex(cell, level);
    if (!(node->childMask & (1u << i))) {
      OctreeNode* child = NewNode();
      if (!child) return nullptr;
      child->parent = node;
      child->index = static_cast<BYTE>(i);
      child->level = static_cast<BYTE>(level);
      node->children[i] = child;
      node->childMask |= static_cast<BYTE>(1u << i);
      if (level == g_q.depth) ++g_q.colorNodes;
      if (level == kTableLevel && slot) *slot = child;
    }
    node = node->children[i];
  }
  return node;
}

bool Present(const OctreeNode* node) {
  return node == g_q.root || (node->parent->childMask & (1u << node->index));
}

// Every node ever made, oldest first, so that a parent comes before its children.
template <class Visit>
bool ForEachNode(Visit&& visit) {
  DWORD blocks = 0;
  for (NodeBlock* b = g_q.block; b; b = b->next) ++blocks;
  auto** order = static_cast<NodeBlock**>(ScratchAlloc(sizeof(NodeBlock*) * blocks));
  if (!order) return false;
  DWORD k = blocks;
  for (NodeBlock* b = g_q.block; b; b = b->next) order[--k] = b;
  for (k = 0; k < blocks; ++k) {
    const int used = k + 1 == blocks ? g_q.usedInBlock : kNodesPerBlock;
    for (int i = 0; i < used; ++i) visit(&order[k]->nodes[i]);
  }
  return true;
}

// What is folded is always a whole subtree, so the deepest present node on a colour's path
// is the first present node going up from where the path ended, and a node's answer is its
// own or its parent's.
bool SetTargets(bool searchScope) {
  return ForEachNode([=](OctreeNode* node) {
    if (Present(node))
      node->target = searchScope ? node->parent : node;
    else
      node->target = node->parent->target;
  });
}

// The pixels of each colour are added in one go after building: repeats create no nodes,
// the live-node check still runs for each of them, and sums move up unchanged when nodes
// fold. Weights are computed from the pixel counts before reducing. The result is the tree
// that adding the pixels one by one gives.
void AddPixels(OctreeNode* node, BYTE red, BYTE green, BYTE blue, DWORD repeats) {
  node = node->target;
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
  // Every pixel passed through its cell's node at each level, so a node weighs its level's
  // weight times the pixels of its subtree (modulo 2^32, as the sums of that weight would).
  PostOrder(g_q.root, [&](OctreeNode* node) {
    node->paletteFirst += node->pixelCount;
    if (node != g_q.root) {
      node->weight = node->paletteFirst * g_q.levelWeight[node->level];
      node->parent->paletteFirst += node->paletteFirst;
    }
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
DWORD NearestIndex(const OctreeNode* end, BYTE red, BYTE green, BYTE blue) {
  const OctreeNode* scope = end->target;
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
// colour's pixels; while mapping, it holds the palette index plus one.
struct ColorSlot {
  DWORD key;  // 0x01RRGGBB; 0 is an empty slot
  DWORD value;
  OctreeNode* node;  // the end of the colour's path when it was added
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
  // Every colour in table order. Its nodes lie anywhere in memory; asking for each colour's
  // node and that node's parent a few colours ahead lets the misses overlap.
  template <class Visit>
  void ForEach(Visit&& visit) {
    constexpr DWORD kNodeAhead = 64, kParentAhead = 32;
    const DWORD size = mask + 1;
    for (DWORD h = 0; h < size; ++h) {
      if (h + kNodeAhead < size && slots[h + kNodeAhead].key)
        __builtin_prefetch(slots[h + kNodeAhead].node);
      if (h + kParentAhead < size && slots[h + kParentAhead].key)
        __builtin_prefetch(slots[h + kParentAhead].node->target);
      if (slots[h].key) visit(slots[h]);
    }
  }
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
  g_q.root->weight = 0xFFFFFFFF;
  for (int d = -255; d <= 255; ++d) g_q.square[d + 255] = static_cast<DWORD>(d * d);

  const std::size_t srcStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t dstStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};

  // Runs of one colour, common in drawings and screenshots, reuse the previous pixel's slot
  // (Find hands back the slot's new place when the table grows).
  ColorSet colors;
  if (!colors.Init(pixels)) return -1;
  if (pixels >= kTableMinPixels) {
    g_q.level7 =
        static_cast<OctreeNode**>(ScratchAllocZero(sizeof(OctreeNode*) << (3 * kTableLevel)));
    if (!g_q.level7) return -1;
  }
  ColorSlot* last = nullptr;
  for (int y = 0; y < height; ++y) {
    const BYTE* p = src24 + srcStride * y;
    for (int x = 0; x < width; ++x, p += 3) {
      if (x + kPrefetchAhead < width) {
        const BYTE* q = p + 3 * kPrefetchAhead;
        colors.Prefetch(Key(q));
        if (OctreeNode** slot = TableSlot(CellBits(q[2], q[1], q[0]))) __builtin_prefetch(slot);
      }
      if (x + kPrefetchAhead / 2 < width) {
        const BYTE* q = p + 3 * (kPrefetchAhead / 2);
        const DWORD cell = CellBits(q[2], q[1], q[0]);
        if (OctreeNode** slot = TableSlot(cell); slot && *slot)
          __builtin_prefetch(&(*slot)->children[ChildIndex(cell, kTableLevel + 1)]);
      }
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
      ++last->value;
      if (fresh && !(last->node = AddColor(p[2], p[1], p[0]))) return -1;
    }
  }
  if (!SetTargets(false)) return -1;
  colors.ForEach([](ColorSlot& slot) {
    AddPixels(slot.node, static_cast<BYTE>(slot.key >> 16), static_cast<BYTE>(slot.key >> 8),
              static_cast<BYTE>(slot.key), slot.value);
  });

  if (!ReduceTo(static_cast<DWORD>(maxColors)) || !MakePalette() || !SetTargets(true)) return -1;
  colors.ForEach([](ColorSlot& slot) {
    slot.value = NearestIndex(slot.node, static_cast<BYTE>(slot.key >> 16),
                              static_cast<BYTE>(slot.key >> 8), static_cast<BYTE>(slot.key)) +
                 1;
  });

  last = nullptr;
  for (int y = 0; y < height; ++y) {
    const BYTE* p = src24 + srcStride * y;
    BYTE* out = dst8 + dstStride * y;
    for (int x = 0; x < width; ++x, p += 3) {
      const DWORD key = Key(p);
      if (!last || last->key != key) {
        if (x + kPrefetchAhead < width) colors.Prefetch(Key(p + 3 * kPrefetchAhead));
        last = colors.Probe(key);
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
  g_q.level7 = nullptr;
  return static_cast<int>(count);
}
