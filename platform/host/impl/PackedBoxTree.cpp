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

// Sorts by the key in the high half, ties in the order given: four passes
// of a byte each (the low half is in rising order already).
void sortByKey(std::vector<std::uint64_t>& order)
{
    std::vector<std::uint64_t> other(order.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::size_t counts[257] = {};
        for (std::uint64_t o : order)
            ++counts[((o >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (std::uint64_t o : order)
            other[counts[(o >> shift) & 0xFF]++] = o;
        order.swap(other);
    }
}

}  // namespace

void PackedBoxTree::clear()
{
    items_.clear();
    nodes_.clear();
    lowestLevelEnd_ = 0;
}

void PackedBoxTree::build(std::vector<Item>&& items)
{
    clear();
    items_ = std::move(items);
    const std::size_t n = items_.size();
    if (n <= 1)
        return;
    double lox = HUGE_VAL, loy = HUGE_VAL, hix = -HUGE_VAL, hiy = -HUGE_VAL;
    for (const Item& it : items_) {
        const double cx = it.box.minX / 2 + it.box.maxX / 2, cy = it.box.minY / 2 + it.box.maxY / 2;
        lox = std::min(lox, cx);
        hix = std::max(hix, cx);
        loy = std::min(loy, cy);
        hiy = std::max(hiy, cy);
    }
    // Square cells, so that the curve's runs make square nodes.
    if (hix / 2 - lox / 2 > hiy / 2 - loy / 2)
        hiy = loy + 2 * (hix / 2 - lox / 2);
    else
        hix = lox + 2 * (hiy / 2 - loy / 2);
    // Key in the high half, the item's position in the low half.
    std::vector<std::uint64_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Box& b = items_[i].box;
        const std::uint32_t key = hilbertIndex(gridCell(b.minX / 2 + b.maxX / 2, lox, hix), gridCell(b.minY / 2 + b.maxY / 2, loy, hiy));
        order[i] = (static_cast<std::uint64_t>(key) << 32) | i;
    }
    sortByKey(order);
    // Items into that order in place, cycle by cycle (a placed one's entry
    // is marked with the top bit of its position, which no position uses).
    constexpr std::uint64_t kPlaced = std::uint64_t(1) << 31;
    for (std::size_t i = 0; i < n; ++i) {
        if (order[i] & kPlaced)
            continue;
        const Item first = items_[i];
        std::size_t at = i;
        for (;;) {
            const std::size_t from = static_cast<std::uint32_t>(order[at] & (kPlaced - 1));
            order[at] |= kPlaced;
            if (from == i) {
                items_[at] = first;
                break;
            }
            items_[at] = items_[from];
            at = from;
        }
    }
    std::size_t total = 0;
    for (std::size_t level = n; level > 1;) {
        level = (level + kNodeSize - 1) / kNodeSize;
        total += level;
    }
    nodes_.reserve(total);
    auto group = [this](std::uint32_t first, std::uint32_t end, const auto& boxOf) {
        for (std::uint32_t i = first; i < end; i += kNodeSize) {
            const std::uint32_t last = std::min(end, i + kNodeSize);
            Box b = boxOf(i);
            for (std::uint32_t j = i + 1; j < last; ++j) {
                const Box& c = boxOf(j);
                b.minX = std::min(b.minX, c.minX);
                b.minY = std::min(b.minY, c.minY);
                b.maxX = std::max(b.maxX, c.maxX);
                b.maxY = std::max(b.maxY, c.maxY);
            }
            nodes_.push_back(Node{b, i, last});
        }
    };
    group(0, static_cast<std::uint32_t>(n), [this](std::uint32_t i) -> const Box& { return items_[i].box; });
    lowestLevelEnd_ = static_cast<std::uint32_t>(nodes_.size());
    for (std::uint32_t start = 0, end = lowestLevelEnd_; end - start > 1;) {
        group(start, end, [this](std::uint32_t i) -> const Box& { return nodes_[i].box; });
        start = end;
        end = static_cast<std::uint32_t>(nodes_.size());
    }
}

}  // namespace ichost
