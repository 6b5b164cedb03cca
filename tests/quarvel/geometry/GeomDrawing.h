#pragma once
// A drawing for slab-geometry tests: default environment, outline lines on
// layer SLAB, edge-grinding lines on layer GRIND, both module filters built
// from those rows.
#include <gtest/gtest.h>

#include <cmath>

#include "QvDrawing.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"

namespace geomtest {

const qvtest::Style kSlab{L"SLAB", 7, nullptr};
const qvtest::Style kGrind{L"GRIND", 1, nullptr};
const qvtest::Style kOther{L"OTHER", 7, nullptr};

class GeomDrawingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetEnvironment();
        for (int kind : {kOutlineFilter, kGrindFilter}) {
            CLineFilterModel m(kind);
            m.AddFilterRow(kind == kOutlineFilter ? "SLAB" : "GRIND", AnyFilterText(), AnyFilterText(), -1);
            SetLineFilter(kind, m.BuildLineFilter());
        }
    }
    void TearDown() override
    {
        SetLineFilter(kOutlineFilter, nullptr);
        SetLineFilter(kGrindFilter, nullptr);
        ResetEnvironment();
    }
    void setScale(double paperScale)
    {
        g_Environment.PaperScale = paperScale;
        UpdateDerivedSettings();
    }
    // A rectangle of four lines, counter-clockwise from (x0, y0).
    void rect(double x0, double y0, double x1, double y1, const qvtest::Style& s = kSlab)
    {
        d.line(x0, y0, x1, y0, s);
        d.line(x1, y0, x1, y1, s);
        d.line(x1, y1, x0, y1, s);
        d.line(x0, y1, x0, y0, s);
    }

    qvtest::Drawing d;
};

inline double Deg(double degrees) { return degrees * 3.1415926535 / 180; }

// Twice the signed area enclosed by a loop, its arcs followed in their
// direction of travel: positive when the loop runs counter-clockwise.
inline double SignedArea(const std::vector<geom::SBoundLines>& loop)
{
    std::vector<geom::SPoint3> pts;
    for (const geom::SBoundLines& p : loop) {
        if (!p.bArc) {
            pts.push_back(p.EntryPoint());
            continue;
        }
        const double a0 = geom::Angle(p.ptCenter, p.ptStart);
        double a1 = geom::Angle(p.ptCenter, p.ptEnd);
        if (a1 <= a0)
            a1 += 2 * M_PI;
        for (int k = 0; k < 32; ++k) {
            const double t = p.bReversed ? a1 - (a1 - a0) * k / 32 : a0 + (a1 - a0) * k / 32;
            pts.push_back(geom::Polar(p.ptCenter, t, p.dRadius));
        }
    }
    double a = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const geom::SPoint3& s = pts[i];
        const geom::SPoint3& e = pts[(i + 1) % pts.size()];
        a += s.x * e.y - e.x * s.y;
    }
    return a;
}

}  // namespace geomtest
