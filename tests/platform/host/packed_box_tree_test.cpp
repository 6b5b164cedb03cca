#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "host/impl/PackedBoxTree.h"

namespace {

using ichost::PackedBoxTree;
typedef PackedBoxTree::Box Box;

std::vector<std::uint32_t> found(const PackedBoxTree& tree, const Box& q)
{
    std::vector<std::uint32_t> out;
    tree.query(q, [&](std::uint32_t v) { out.push_back(v); });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::uint32_t> meeting(const std::vector<PackedBoxTree::Item>& items, const Box& q)
{
    std::vector<std::uint32_t> out;
    for (const PackedBoxTree::Item& it : items)
        if (it.box.meets(q))
            out.push_back(it.value);
    std::sort(out.begin(), out.end());
    return out;
}

// Each case: how many boxes, how far from the origin, how large the drawing
// and its boxes are; every query answers what a scan of all boxes answers.
TEST(PackedBoxTree, AnswersWhatAScanAnswers)
{
    struct Case { std::size_t count; double offset, extent, size; };
    const Case cases[] = {
        {1, 0, 100, 5},     {2, 0, 100, 5},       {15, 0, 100, 5},     {16, 0, 100, 5},  {17, 0, 100, 5},
        {257, 0, 1000, 20}, {5000, 0, 1e5, 500},  {5000, 1e7, 1e4, 50}, {3000, -1e6, 1e6, 0},
        {4000, 0, 10, 10},  // boxes far larger than their spread
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> at(c.offset, c.offset + c.extent), len(0, c.size);
        std::vector<PackedBoxTree::Item> items;
        for (std::size_t i = 0; i < c.count; ++i) {
            const double x = at(rng), y = at(rng);
            // Every seventh a point, every fifth zero-width: lines along the axes.
            const double w = i % 7 == 0 || i % 5 == 0 ? 0 : len(rng), h = i % 7 == 0 ? 0 : len(rng);
            items.push_back({{x, y, x + w, y + h}, static_cast<std::uint32_t>(i * 3 + 1)});
        }
        PackedBoxTree tree;
        tree.build(std::vector<PackedBoxTree::Item>(items));
        EXPECT_EQ(tree.size(), c.count);
        for (int k = 0; k < 200; ++k) {
            const double x = at(rng), y = at(rng), s = len(rng) * 4 + (k % 3 == 0 ? c.extent / 10 : 0);
            const Box q{x, y, x + s, y + s};
            ASSERT_EQ(found(tree, q), meeting(items, q)) << "count " << c.count << " query " << k;
        }
        // A query that only touches an item's edge finds it; one beside it does not.
        const Box& b = items[c.count / 2].box;
        const std::uint32_t v = items[c.count / 2].value;
        const auto has = [&](const Box& q) {
            const std::vector<std::uint32_t> f = found(tree, q);
            return std::binary_search(f.begin(), f.end(), v);
        };
        EXPECT_TRUE(has(Box{b.maxX, b.maxY, b.maxX + 1, b.maxY + 1}));
        EXPECT_FALSE(has(Box{std::nextafter(b.maxX, HUGE_VAL), b.minY, b.maxX + 1, b.maxY}));
        const Box everything{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
        EXPECT_EQ(found(tree, everything).size(), c.count);
    }
}

// The items are packed along the curve: sixteen in a row lie close
// together, so that a query reads few nodes.
TEST(PackedBoxTree, NeighboursShareNodes)
{
    for (const double offset : {0.0, 1e6}) {
        std::vector<PackedBoxTree::Item> items;
        for (int i = 0; i < 128; ++i)
            for (int j = 0; j < 128; ++j) {
                const double x = offset + i * 10, y = offset + j * 10;
                items.push_back({{x, y, x + 1, y + 1}, static_cast<std::uint32_t>(items.size())});
            }
        if (offset > 0)   // in drawing order at the origin, shuffled away from it
            std::shuffle(items.begin(), items.end(), std::mt19937(3));
        PackedBoxTree tree;
        tree.build(std::move(items));
        const std::vector<PackedBoxTree::Item>& packed = tree.items();
        double spans = 0;
        for (std::size_t g = 0; g < packed.size(); g += 16) {
            double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
            for (std::size_t k = g; k < g + 16; ++k) {
                x0 = std::min(x0, packed[k].box.minX);
                y0 = std::min(y0, packed[k].box.minY);
                x1 = std::max(x1, packed[k].box.minX);
                y1 = std::max(y1, packed[k].box.minY);
            }
            spans += (x1 - x0) + (y1 - y0);
        }
        // A square of four by four spans 30 + 30; rows of sixteen would span 150.
        EXPECT_LE(spans / (packed.size() / 16), 80) << "offset " << offset;
    }
}

TEST(PackedBoxTree, EmptyOddAndRebuilt)
{
    PackedBoxTree tree;
    const Box everything{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    EXPECT_TRUE(found(tree, everything).empty());
    // Boxes at the ends of the number range and of infinite size are kept.
    const std::vector<PackedBoxTree::Item> odd = {
        {{-1.7e308, -1.7e308, -1.7e308, -1.7e308}, 1},
        {{1.7e308, 1.7e308, 1.7e308, 1.7e308}, 2},
        {{-HUGE_VAL, 0, HUGE_VAL, 0}, 3},
        {{0, 0, 0, 0}, 4},
    };
    tree.build(std::vector<PackedBoxTree::Item>(odd));
    EXPECT_EQ(found(tree, everything), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(found(tree, Box{-1, -1, 1, 1}), (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(found(tree, Box{1e308, 1e308, HUGE_VAL, HUGE_VAL}), (std::vector<std::uint32_t>{2}));
    // Building again replaces what was there.
    tree.build({{{5, 5, 6, 6}, 9}});
    ASSERT_EQ(tree.items().size(), 1u);
    EXPECT_EQ(tree.items()[0].value, 9u);
    EXPECT_EQ(found(tree, everything), (std::vector<std::uint32_t>{9}));
    tree.clear();
    EXPECT_TRUE(found(tree, everything).empty());
    EXPECT_EQ(tree.size(), 0u);
}

}  // namespace
