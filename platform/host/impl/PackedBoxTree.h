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

    // Replaces the tree's content with items (their order does not matter);
    // the tree keeps their storage.
    void build(std::vector<Item>&& items);
    void clear();
    std::size_t size() const { return items_.size(); }
    // The items, in the tree's order.
    const std::vector<Item>& items() const { return items_; }

    // Calls found(value) for every item whose box meets box (edges included),
    // in no particular order.
    template <class Found>
    void query(const Box& box, Found&& found) const
    {
        if (nodes_.empty()) {
            for (const Item& it : items_)   // one item, or none
                if (it.box.meets(box))
                    found(it.value);
            return;
        }
        std::uint32_t stack[kNodeSize * 10];   // 15 siblings wait per level at most
        int depth = 0;
        stack[depth++] = static_cast<std::uint32_t>(nodes_.size() - 1);   // the root
        while (depth > 0) {
            const std::uint32_t at = stack[--depth];
            const Node& n = nodes_[at];
            if (at < lowestLevelEnd_) {
                for (std::uint32_t i = n.first; i < n.end; ++i)
                    if (items_[i].box.meets(box))
                        found(items_[i].value);
            } else {
                for (std::uint32_t i = n.first; i < n.end; ++i)
                    if (nodes_[i].box.meets(box))
                        stack[depth++] = i;
            }
        }
    }

private:
    static constexpr std::uint32_t kNodeSize = 16;
    struct Node {
        Box box;
        std::uint32_t first, end;   // its children: items for the lowest level, nodes above
    };

    std::vector<Item> items_;
    std::vector<Node> nodes_;          // the lowest level first, the root last
    std::uint32_t lowestLevelEnd_ = 0;   // nodes before it hold items
};

}  // namespace ichost
