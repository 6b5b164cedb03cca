// Grinding lines drawn exactly on slab edges (the edge's own end points),
// far from the origin and near it, with corners meeting or overshooting.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GeomDrawing.h"
#include "quarvel/geometry/Measure.h"

namespace {

using geom::SPoint3;
using geomtest::GeomDrawingTest;
using geomtest::kGrind;
using geomtest::kSlab;

class GroundEdges : public GeomDrawingTest {
public:
    // Outline of [x0, x1] x [y0, y1] as four lines, each running past the
    // corners by over (0: they meet there).
    void slab(double x0, double y0, double x1, double y1, double over)
    {
        d.line(x0 - over, y0, x1 + over, y0, kSlab);
        d.line(x1, y0 - over, x1, y1 + over, kSlab);
        d.line(x1 + over, y1, x0 - over, y1, kSlab);
        d.line(x0, y1 + over, x0, y0 - over, kSlab);
    }
    void groundEdges(double x0, double y0, double x1, double y1)
    {
        d.line(x0, y0, x1, y0, kGrind);
        d.line(x1, y0, x1, y1, kGrind);
        d.line(x1, y1, x0, y1, kGrind);
        d.line(x0, y1, x0, y0, kGrind);
    }
    // What is missing of the four ground sides, or "" when nothing is.
    static std::string missing(const CSlabRegion& r, double w, double h)
    {
        std::ostringstream s;
        if (!r.Found())
            return "no slab";
        if (r.GetGrindUp() != r.GetSlabWidth()) s << " up";
        if (r.GetGrindDown() != r.GetSlabWidth()) s << " down";
        if (r.GetGrindLeft() != r.GetSlabHeight()) s << " left";
        if (r.GetGrindRight() != r.GetSlabHeight()) s << " right";
        if (std::fabs(r.GetSlabWidth() - w) > 2e-4 || std::fabs(r.GetSlabHeight() - h) > 2e-4)
            s << " size " << r.GetSlabWidth() << " x " << r.GetSlabHeight();
        return s.str();
    }
};

TEST_F(GroundEdges, EveryEdgeOfRandomSlabsNearAndFarFromTheOrigin)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> place(0, 5000), width(150, 1500), height(150, 1000), over(0.5, 30);
    const double offsets[] = {0, 1e6, 1e7};
    int slabs = 0, misses = 0;
    std::string first;
    for (double offset : offsets)
        for (int k = 0; k < 334; ++k) {
            d.renew();
            const double x0 = offset + place(rng), y0 = offset + place(rng);
            const double x1 = x0 + width(rng), y1 = y0 + height(rng);
            const double o = k % 2 ? over(rng) : 0;
            slab(x0, y0, x1, y1, o);
            groundEdges(x0, y0, x1, y1);
            const CSlabRegion r(SPoint3((x0 + x1) / 2 + 1, (y0 + y1) / 2 + 1), 0);
            ++slabs;
            const std::string m = missing(r, geom::Round4(x1 - x0), geom::Round4(y1 - y0));
            if (!m.empty() && misses++ == 0) {
                std::ostringstream s;
                s.precision(17);
                s << "slab " << x0 << "," << y0 << " " << x1 << "," << y1 << " overshoot " << o << ":" << m;
                first = s.str();
            }
        }
    EXPECT_EQ(misses, 0) << "of " << slabs << " slabs; the first: " << first;
}

TEST_F(GroundEdges, SharedJointsOfARunningBond)
{
    // Rows of 600 x 300 slabs, every other row shifted by half a slab; each
    // joint is one line shared by the two slabs beside it, and every joint
    // and outer edge is ground. Every slab then has four ground sides.
    struct Case { double ox, oy; const char* what; };
    const Case cases[] = {{0, 0, "at the origin"}, {1e6 + 0.37, 2e6 + 0.11, "1e6 away"},
                          {1e7 + 0.123, 1e7 + 0.456, "1e7 away"}};
    const int rows = 4, cols = 5;
    const double w = 600, h = 300;
    for (const Case& c : cases) {
        d.renew();
        for (int j = 0; j <= rows; ++j) {   // bed joints, across the whole bond
            const double y = c.oy + j * h;
            d.line(c.ox, y, c.ox + cols * w + w / 2, y, kSlab);
            d.line(c.ox, y, c.ox + cols * w + w / 2, y, kGrind);
        }
        for (int j = 0; j < rows; ++j)      // head joints, shifted every other row
            for (int i = 0; i <= cols; ++i) {
                const double x = c.ox + i * w + (j % 2 ? w / 2 : 0);
                const double y0 = c.oy + j * h, y1 = y0 + h;
                d.line(x, y0, x, y1, kSlab);
                d.line(x, y0, x, y1, kGrind);
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                const double x = c.ox + i * w + (j % 2 ? w / 2 : 0) + w / 3, y = c.oy + j * h + h / 3;
                const CSlabRegion r(SPoint3(x, y), 0);
                EXPECT_EQ(missing(r, w, h), "") << c.what << ", row " << j << " slab " << i;
            }
    }
}

}  // namespace
