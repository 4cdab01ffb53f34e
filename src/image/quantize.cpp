#include "image/quantize.h"

#include <bit>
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
};

// Process-wide like the scratch heap it lives on: one conversion runs at a time.
struct QuantizerState {
  OctreeNode* root;
  OctreeNode* block;  // node blocks come from the scratch heap and go when it closes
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
  BYTE targetRed, targetGreen, targetBlue;
  DWORD bestDistance;
  DWORD bestIndex;
};

QuantizerState g_q;

OctreeNode* NewNode() {
  if (!g_q.block || g_q.usedInBlock == kNodesPerBlock) {
    g_q.block = static_cast<OctreeNode*>(ScratchAlloc(sizeof(OctreeNode) * kNodesPerBlock));
    if (!g_q.block) return nullptr;
    g_q.usedInBlock = 0;
  }
  OctreeNode* node = &g_q.block[g_q.usedInBlock++];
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

// Iterative post-order walks: the tree is up to 9 levels deep, but recursion costs more than
// this loop in the reduction passes, which dominate for photographs.
template <class Visit>
void PostOrder(OctreeNode* top, Visit&& visit) {
  OctreeNode* stack[kMaxDepth + 2];
  int next[kMaxDepth + 2];
  int sp = 0;
  stack[0] = top;
  next[0] = 0;
  while (sp >= 0) {
    OctreeNode* node = stack[sp];
    int i = next[sp];
    while (i < 8 && !(node->childMask & (1u << i))) ++i;
    if (i < 8) {
      next[sp] = i + 1;
      ++sp;
      stack[sp] = node->children[i];
      next[sp] = 0;
      continue;
    }
    visit(node);
    --sp;
  }
}

void FoldLevel(int level) {
  PostOrder(g_q.root, [level](OctreeNode* node) {
    if (node->level == level) FoldIntoParent(node);
  });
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

void ReduceTo(DWORD maxColors) {
  g_q.smallestWeight = 1;
  while (g_q.colorNodes > maxColors) {
    g_q.previousThreshold = g_q.smallestWeight;
    g_q.colorNodes = 0;
    g_q.smallestWeight = g_q.root->weight - 1;
    PostOrder(g_q.root, [](OctreeNode* node) {
      if (node->pixelCount != 0) ++g_q.colorNodes;
      if (node->weight < g_q.smallestWeight) g_q.smallestWeight = node->weight;
      if (node->weight <= g_q.previousThreshold) FoldIntoParent(node);
    });
  }
}

bool MakePalette() {
  g_q.palette = static_cast<RGBQUAD*>(ScratchAlloc(sizeof(RGBQUAD) * (g_q.colorNodes + 1)));
  if (!g_q.palette) return false;
  g_q.paletteCount = 0;
  PostOrder(g_q.root, [](OctreeNode* node) {
    if (node->pixelCount == 0) return;
    std::uint64_t n = node->pixelCount;
    RGBQUAD& entry = g_q.palette[g_q.paletteCount];
    entry.rgbRed = static_cast<BYTE>((node->redSum + n / 2) / n);
    entry.rgbGreen = static_cast<BYTE>((node->greenSum + n / 2) / n);
    entry.rgbBlue = static_cast<BYTE>((node->blueSum + n / 2) / n);
    entry.rgbReserved = 0;
    node->weight = g_q.paletteCount++;
  });
  return true;
}

DWORD NearestIndex(BYTE red, BYTE green, BYTE blue) {
  OctreeNode* node = g_q.root;
  for (;;) {
    int i = ChildIndex(node, red, green, blue);
    if (!(node->childMask & (1u << i))) break;
    node = node->children[i];
  }
  g_q.targetRed = red;
  g_q.targetGreen = green;
  g_q.targetBlue = blue;
  g_q.bestDistance = 0xFFFFFFFF;
  g_q.bestIndex = 0;
  PostOrder(node->parent, [](OctreeNode* n) {
    if (n->pixelCount == 0) return;
    const RGBQUAD& e = g_q.palette[n->weight];
    DWORD d = g_q.square[e.rgbGreen - g_q.targetGreen + 255] +
              g_q.square[e.rgbRed - g_q.targetRed + 255] +
              g_q.square[e.rgbBlue - g_q.targetBlue + 255];
    if (d < g_q.bestDistance) {
      g_q.bestDistance = d;
      g_q.bestIndex = n->weight;
    }
  });
  return g_q.bestIndex;
}

// The nearest colour depends on the pixel's colour alone, so photographs, which repeat
// colours heavily, are mapped through a small direct-mapped cache of recent answers.
constexpr int kCacheBits = 16;
struct CacheEntry {
  DWORD key;  // 0x01RRGGBB when valid
  DWORD index;
};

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

  for (int y = 0; y < height; ++y) {
    const BYTE* p = src24 + srcStride * y;
    for (int x = 0; x < width; ++x, p += 3) {
      if (g_q.liveNodes > kMaxLiveNodes) {
        FoldLevel(g_q.depth);
        --g_q.depth;
      }
      if (!AddPixel(p[2], p[1], p[0])) return -1;
    }
  }

  ReduceTo(static_cast<DWORD>(maxColors));
  if (!MakePalette()) return -1;

  auto* cache = static_cast<CacheEntry*>(ScratchAllocZero(sizeof(CacheEntry) << kCacheBits));
  if (!cache) return -1;
  for (int y = 0; y < height; ++y) {
    const BYTE* p = src24 + srcStride * y;
    BYTE* out = dst8 + dstStride * y;
    for (int x = 0; x < width; ++x, p += 3) {
      DWORD key = 0x01000000u | (DWORD{p[2]} << 16) | (DWORD{p[1]} << 8) | p[0];
      CacheEntry& c = cache[(key * 2654435761u) >> (32 - kCacheBits)];
      if (c.key != key) {
        c.key = key;
        c.index = NearestIndex(p[2], p[1], p[0]);
      }
      out[x] = static_cast<BYTE>(c.index);
    }
  }

  DWORD count = g_q.paletteCount;
  std::memcpy(colorTable, g_q.palette, sizeof(RGBQUAD) * count);
  std::memset(colorTable + count, 0, sizeof(RGBQUAD) * (kOutputColors - count));
  g_q.root = nullptr;
  g_q.block = nullptr;
  g_q.palette = nullptr;
  return static_cast<int>(count);
}
