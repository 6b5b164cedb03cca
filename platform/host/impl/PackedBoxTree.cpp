// Packing of the static box tree.
#include "host/impl/PackedBoxTree.h"

#include <algorithm>
#include <cmath>

namespace ichost {

namespace {

// Spreads the 16 bits of v to the even bits of the answer.
std::uint32_t interleaved(std::uint32_t v)
{
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    return (v | (v << 1)) & 0x55555555u;
}

// Position of (x, y) (16 bits each) along a Hilbert curve over the grid,
// worked out for all levels at once with bit operations (a prefix scan of
// the curve's turn states) rather than one level after another.
std::uint32_t hilbertIndex(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t a = x ^ y, b = 0xFFFFu ^ a, c = 0xFFFFu ^ (x | y), d = x & (y ^ 0xFFFFu);
    std::uint32_t A = a | (b >> 1), B = (a >> 1) ^ a, C = ((c >> 1) ^ (b & (d >> 1))) ^ c,
                  D = ((a & (c >> 1)) ^ (d >> 1)) ^ d;
    for (int shift = 2; shift <= 4; shift *= 2) {
        a = A;
        b = B;
        c = C;
        d = D;
        A = (a & (a >> shift)) ^ (b & (b >> shift));
        B = (a & (b >> shift)) ^ (b & ((a ^ b) >> shift));
        C ^= (a & (c >> shift)) ^ (b & (d >> shift));
        D ^= (b & (c >> shift)) ^ ((a ^ b) & (d >> shift));
    }
    a = A;
    b = B;
    c = C;
    d = D;
    C ^= (a & (c >> 8)) ^ (b & (d >> 8));
    D ^= (b & (c >> 8)) ^ ((a ^ b) & (d >> 8));
    a = C ^ (C >> 1);
    b = D ^ (D >> 1);
    const std::uint32_t i0 = x ^ y, i1 = b | (0xFFFFu ^ (i0 | a));
    return (interleaved(i1) << 1) | interleaved(i0);
}

// t's place between lo and hi on the grid (halved first, so that no
// difference overflows; anything odd lands at 0).
std::uint32_t gridCell(double t, double lo, double hi)
{
    const double span = hi / 2 - lo / 2;
    const double f = span > 0 ? (t / 2 - lo / 2) / span : 0;
    if (!(f > 0))
        return 0;
    return f >= 1 ? 65535u : static_cast<std::uint32_t>(f * 65535.0);
}

}  // namespace

void PackedBoxTree::clear()
{
    boxes_.clear();
    values_.clear();
    levelEnds_.clear();
    items_ = 0;
}

void PackedBoxTree::build(const std::vector<Item>& items)
{
    clear();
    const std::size_t n = items.size();
    if (n == 0)
        return;
    double lox = HUGE_VAL, loy = HUGE_VAL, hix = -HUGE_VAL, hiy = -HUGE_VAL;
    for (const Item& it : items) {
        const double cx = it.box.minX / 2 + it.box.maxX / 2, cy = it.box.minY / 2 + it.box.maxY / 2;
        lox = std::min(lox, cx);
        hix = std::max(hix, cx);
        loy = std::min(loy, cy);
        hiy = std::max(hiy, cy);
    }
    // Key in the high half, the item's position in the low half.
    std::vector<std::uint64_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Box& b = items[i].box;
        const std::uint32_t key = hilbertIndex(gridCell(b.minX / 2 + b.maxX / 2, lox, hix), gridCell(b.minY / 2 + b.maxY / 2, loy, hiy));
        order[i] = (static_cast<std::uint64_t>(key) << 32) | i;
    }
    std::sort(order.begin(), order.end());
    std::size_t total = n, level = n;
    while (level > 1) {
        level = (level + kNodeSize - 1) / kNodeSize;
        total += level;
    }
    boxes_.reserve(total);
    values_.reserve(total);
    for (std::uint64_t o : order) {
        const Item& it = items[static_cast<std::uint32_t>(o)];
        boxes_.push_back(it.box);
        values_.push_back(it.value);
    }
    items_ = static_cast<std::uint32_t>(n);
    levelEnds_.push_back(items_);
    std::uint32_t start = 0, end = items_;
    while (end - start > 1) {
        for (std::uint32_t i = start; i < end; i += kNodeSize) {
            Box b = boxes_[i];
            for (std::uint32_t j = i + 1; j < std::min(end, i + kNodeSize); ++j) {
                b.minX = std::min(b.minX, boxes_[j].minX);
                b.minY = std::min(b.minY, boxes_[j].minY);
                b.maxX = std::max(b.maxX, boxes_[j].maxX);
                b.maxY = std::max(b.maxY, boxes_[j].maxY);
            }
            boxes_.push_back(b);
            values_.push_back(i);
        }
        start = end;
        end = static_cast<std::uint32_t>(boxes_.size());
        levelEnds_.push_back(end);
    }
}

std::uint32_t PackedBoxTree::childEnd(std::uint32_t first) const
{
    for (std::uint32_t levelEnd : levelEnds_)
        if (first < levelEnd)
            return std::min(levelEnd, first + kNodeSize);
    return first;
}

}  // namespace ichost
