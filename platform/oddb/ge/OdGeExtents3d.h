/*
 * Keeps an axis-aligned box as a minimum and a maximum corner. A box starts out invalid, takes its
 * first point as both corners and then grows with the points and boxes added to it. Validity is
 * not stored but read from the corners, so each change has to keep the minimum at or below the
 * maximum on every axis.
 */
#pragma once
#include <algorithm>
#include "oddb/ge/OdGeMatrix3d.h"
#include "oddb/ge/OdGePoint3d.h"

// Axis-aligned box; invalid (min above max) until a point is added.
class OdGeExtents3d {
public:
    OdGeExtents3d() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}
    // Two equal points give a valid box of zero size.
    OdGeExtents3d(const OdGePoint3d& a, const OdGePoint3d& b) { set(a, b); }

    static const OdGeExtents3d kInvalid;

    const OdGePoint3d& minPoint() const { return m_min; }
    const OdGePoint3d& maxPoint() const { return m_max; }
    OdGePoint3d center() const { return m_min + (m_max - m_min) * 0.5; }
    // Sets from two corners in any order.
    OdGeExtents3d& set(const OdGePoint3d& a, const OdGePoint3d& b) {
        m_min.set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        m_max.set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
        return *this;
    }
    OdGeExtents3d& comparingSet(const OdGePoint3d& a, const OdGePoint3d& b) { return set(a, b); }
    OdGeExtents3d& addPoint(const OdGePoint3d& p) {
        // The first point replaces the placeholder corners instead of being compared with them.
        if (!isValidExtents()) {
            m_min = m_max = p;
        } else {
            m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
            m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
        }
        return *this;
    }
    OdGeExtents3d& addExt(const OdGeExtents3d& e) {
        // An invalid box adds nothing; its placeholder corners would otherwise blow this box up to
        // 1e20.
        if (e.isValidExtents()) {
            addPoint(e.m_min);
            addPoint(e.m_max);
        }
        return *this;
    }
    bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
    void expandBy(const OdGeVector3d& v) {
        addPoint(m_min + v);
        addPoint(m_max + v);
    }
    // Box of the transformed corners (bounds the transformed contents).
    void transformBy(const OdGeMatrix3d& m) {
        if (!isValidExtents()) return;
        OdGeExtents3d r;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose minimum or maximum for x, y and z, giving all eight
            // corners. A unit square turned 45 degrees about Z needs them all: its box becomes
            // about -0.707 to 0.707 in x and 0 to 1.414 in y.
            OdGePoint3d p((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z);
            r.addPoint(m * p);
        }
        *this = r;
    }
    bool contains(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
        double t = tol.equalPoint();
        return p.x >= m_min.x - t && p.y >= m_min.y - t && p.z >= m_min.z - t && p.x <= m_max.x + t &&
               p.y <= m_max.y + t && p.z <= m_max.z + t;
    }
    bool isDisjoint(const OdGeExtents3d& e, const OdGeTol& tol = OdGeContext::gTol) const {
        double t = tol.equalPoint();
        // One axis with a gap wider than the tolerance is enough; boxes that merely touch are not
        // disjoint.
        return e.m_min.x > m_max.x + t || e.m_min.y > m_max.y + t || e.m_min.z > m_max.z + t ||
               m_min.x > e.m_max.x + t || m_min.y > e.m_max.y + t || m_min.z > e.m_max.z + t;
    }

private:
    OdGePoint3d m_min, m_max;
};
