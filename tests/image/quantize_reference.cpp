// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/quantize_reference.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <vector>

namespace quantref {
namespace {

constexpr int kMaxDepth = 8;
constexpr std::uint32_t kMaxLiveNodes = 266817;

// Nodes are linked by raw pointers and owned by the deque in Octree. A folded node is only
// unlinked from its parent; its memory stays until the tree is destroyed.
struct Node {
  Node* parent = nullptr;
  Node* children[8] = {};
  int index = 0;
  int level = 0;
  unsigned childMask = 0;
  int centre[3] = {};  // red, green, blue
  // Holds the scaled pixel count while the tree is built and reduced. MakePalette then overwrites
  // it with the palette index, so Reduce cannot run after that.
  std::uint32_t weight = 0;
  std::uint32_t pixelCount = 0;
  // 64-bit like the real one: a node may average more than 16.8 million pixels.
  std::uint64_t sum[3] = {};
};

class Octree {
 public:
  explicit Octree(std::uint64_t pixels) {
    // Scales the weights to fit 32 bits: 4096 pixels have bit width 13, so s = 19 and each adds
    // 2^18 at level 1, at most 2^30 in total. Each level down halves the share until the exponent
    // reaches 0, so small deep cells fold first.
    int s = 32 - std::bit_width(pixels);
    for (int level = 0; level <= kMaxDepth; ++level)
      exponent_[level] = s - level > 0 ? s - level : 0;
    root_ = NewNode();
    // Being its own parent lets Map search from node->parent even when the descent stops at the
    // root.
    root_->parent = root_;
    root_->centre[0] = root_->centre[1] = root_->centre[2] = 128;
    root_->weight = 0xFFFFFFFF;
  }

  void Add(const int rgb[3]) {
    if (live_ > kMaxLiveNodes) {
      // Gives up the whole deepest level at once: its pixels move into the parents, and later
      // pixels stop one level higher.
      PostOrder(root_, [&](Node* n) {
        if (n != root_ && n->level == depth_) Fold(n);
      });
      --depth_;
    }
    Node* node = root_;
    for (int level = 1; level <= depth_; ++level) {
      int i = ChildIndex(node, rgb);
      if (!(node->childMask & (1u << i))) {
        Node* child = NewNode();
        // The step halves from 64 at level 1 to 1 at level 7, so red 200 goes from centre 128 to
        // 192. Level 8 nodes have no children to choose between and need no step.
        int step = level < kMaxDepth ? 1 << (7 - level) : 0;
        child->parent = node;
        child->index = i;
        child->level = level;
        for (int c = 0; c < 3; ++c)
          child->centre[c] = node->centre[c] + ((i >> c) & 1 ? step : -step);
        node->children[i] = child;
        node->childMask |= 1u << i;
        if (level == depth_) ++colorNodes_;
      }
      node = node->children[i];
      node->weight += std::uint32_t{1} << exponent_[level];
    }
    ++node->pixelCount;
    for (int c = 0; c < 3; ++c) node->sum[c] += static_cast<std::uint64_t>(rgb[c]);
  }

  // Each pass folds the nodes no heavier than the smallest weight the pass before it saw. Nothing
  // is folded if the colours already fit. maxColors must be at least 1, because the root always
  // remains.
  int Reduce(std::uint32_t maxColors) {
    int passes = 0;
    std::uint32_t smallest = 1;
    while (colorNodes_ > maxColors) {
      ++passes;
      std::uint32_t previous = smallest;
      colorNodes_ = 0;
      // Starting below the root's weight keeps the threshold under it, so the root is never folded
      // into itself.
      smallest = root_->weight - 1;
      PostOrder(root_, [&](Node* n) {
        // Counting and weighing come before the fold, so a pass still includes the nodes it
        // removes; the next pass sees the true count.
        if (n->pixelCount) ++colorNodes_;
        if (n->weight < smallest) smallest = n->weight;
        if (n->weight <= previous) Fold(n);
      });
    }
    return passes;
  }

  void MakePalette() {
    PostOrder(root_, [&](Node* n) {
      if (!n->pixelCount) return;
      std::uint64_t count = n->pixelCount;
      RGBQUAD e{};
      e.rgbRed = static_cast<BYTE>((n->sum[0] + count / 2) / count);
      e.rgbGreen = static_cast<BYTE>((n->sum[1] + count / 2) / count);
      e.rgbBlue = static_cast<BYTE>((n->sum[2] + count / 2) / count);
      n->weight = static_cast<std::uint32_t>(palette_.size());
      palette_.push_back(e);
    });
  }

  // Descends as far as children exist, then searches the whole subtree of the last node's parent.
  // The nearest entry may therefore belong to a neighbouring cell. The strict comparison leaves
  // ties with the entry first in post-order.
  BYTE Map(const int rgb[3]) {
    Node* node = root_;
    for (;;) {
      int i = ChildIndex(node, rgb);
      if (!(node->childMask & (1u << i))) break;
      node = node->children[i];
    }
    std::uint32_t best = 0xFFFFFFFF;
    std::uint32_t bestIndex = 0;
    PostOrder(node->parent, [&](Node* n) {
      if (!n->pixelCount) return;
      const RGBQUAD& e = palette_[n->weight];
      int dr = e.rgbRed - rgb[0], dg = e.rgbGreen - rgb[1], db = e.rgbBlue - rgb[2];
      auto d = static_cast<std::uint32_t>(dg * dg + dr * dr + db * db);
      if (d < best) {
        best = d;
        bestIndex = n->weight;
      }
    });
    return static_cast<BYTE>(bestIndex);
  }

  const std::vector<RGBQUAD>& palette() const { return palette_; }
  int depth() const { return depth_; }

 private:
  Node* NewNode() {
    ++live_;
    return &nodes_.emplace_back();
  }

  // A value equal to the centre goes to the lower half: 128 at the root sets no bit.
  static int ChildIndex(const Node* n, const int rgb[3]) {
    return (rgb[2] > n->centre[2] ? 4 : 0) | (rgb[1] > n->centre[1] ? 2 : 0) |
           (rgb[0] > n->centre[0] ? 1 : 0);
  }

  // The weight is not passed on, since Add has already counted these pixels in every ancestor. The
  // children must have been folded before, or their pixels would be unlinked with the node.
  void Fold(Node* n) {
    Node* p = n->parent;
    p->childMask &= ~(1u << n->index);
    p->pixelCount += n->pixelCount;
    for (int c = 0; c < 3; ++c) p->sum[c] += n->sum[c];
    --live_;
  }

  // Present children in index order, then the node; a visit may fold the node it is given.
  template <class Visit>
  static void PostOrder(Node* n, Visit&& visit) {
    for (int i = 0; i < 8; ++i)
      if (n->childMask & (1u << i)) PostOrder(n->children[i], visit);
    visit(n);
  }

  // A deque keeps its elements in place as it grows at the end; in a vector the parent and child
  // pointers would dangle.
  std::deque<Node> nodes_;
  Node* root_ = nullptr;
  std::uint32_t live_ = 0;
  int depth_ = kMaxDepth;
  int exponent_[kMaxDepth + 1] = {};
  std::uint32_t colorNodes_ = 0;
  std::vector<RGBQUAD> palette_;
};

}  // namespace

int QuantizeOctreeReference(const BYTE* src24, BYTE* dst8, RGBQUAD* colorTable, int width,
                            int height, int maxColors, Stats* stats) {
  if (width <= 0 || height <= 0 || maxColors < 1) return -1;
  // An index has to fit in one byte.
  if (maxColors > 256) maxColors = 256;
  const std::size_t srcStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t dstStride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  auto pixel = [&](int x, int y, int rgb[3]) {
    const BYTE* p =
        src24 + srcStride * static_cast<std::size_t>(y) + 3 * static_cast<std::size_t>(x);
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
  };

  Octree tree(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
  int rgb[3];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      pixel(x, y, rgb);
      tree.Add(rgb);
    }
  int passes = tree.Reduce(static_cast<std::uint32_t>(maxColors));
  if (stats) *stats = Stats{tree.depth(), passes};
  tree.MakePalette();
  // Mapping needs the finished palette, so the pixels are read a second time.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      pixel(x, y, rgb);
      dst8[dstStride * static_cast<std::size_t>(y) + static_cast<std::size_t>(x)] = tree.Map(rgb);
    }
  const std::vector<RGBQUAD>& palette = tree.palette();
  for (std::size_t i = 0; i < 256; ++i) colorTable[i] = i < palette.size() ? palette[i] : RGBQUAD{};
  return static_cast<int>(palette.size());
}

}  // namespace quantref
