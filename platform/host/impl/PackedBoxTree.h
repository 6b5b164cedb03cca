#pragma once
// A static R-tree of boxes, packed bottom up in Hilbert order of the boxes'
// centres (nodes of 16). Building it is one sort; it is never changed after.
#include <cstdint>
#include <vector>

namespace ichost {

class PackedBoxTree {
public:
    struct Box {
        double minX, minY, maxX, maxY;
        bool meets(const Box& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
    };
    struct Item {
        Box box;
        std::uint32_t value;
    };

    // Replaces the tree's content with items (their order does not matter).
    void build(const std::vector<Item>& items);
    void clear();
    std::size_t size() const { return items_; }

    // Calls found(value) for every item whose box meets box (edges included),
    // in no particular order.
    template <class Found>
    void query(const Box& box, Found&& found) const
    {
        if (boxes_.empty())
            return;
        std::uint32_t stack[kNodeSize * 10];   // 15 siblings wait per level at most
        int depth = 0;
        stack[depth++] = static_cast<std::uint32_t>(boxes_.size() - 1);   // the root
        while (depth > 0) {
            const std::uint32_t node = stack[--depth];
            const std::uint32_t first = node < items_ ? node : values_[node];
            const std::uint32_t end = node < items_ ? node + 1 : childEnd(first);
            const bool leaves = first < items_;
            for (std::uint32_t i = first; i < end; ++i)
                if (boxes_[i].meets(box)) {
                    if (leaves)
                        found(values_[i]);
                    else
                        stack[depth++] = i;
                }
        }
    }

private:
    static constexpr std::uint32_t kNodeSize = 16;

    // The end of the group of children that starts at first.
    std::uint32_t childEnd(std::uint32_t first) const;

    // Items first, then each level of nodes up to the root; a node's value
    // is the position of its first child.
    std::vector<Box> boxes_;
    std::vector<std::uint32_t> values_;
    std::vector<std::uint32_t> levelEnds_;   // where each level ends in boxes_
    std::uint32_t items_ = 0;
};

}  // namespace ichost
