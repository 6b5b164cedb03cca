#pragma once
// Tracing the closed loop of outline pieces around a point: a search ray
// finds the nearest piece, then a walker follows the outlines, taking at
// every junction the branch that keeps the slab on its left and
// backtracking from branches that lead nowhere, until it is back at its
// first junction. Plain data in, plain data out: no host, no drawing.
#include <vector>

#include "quarvel/geometry/Intersect.h"

namespace geom {

// Half-open crossing count of the horizontal ray from pick, of length reach:
// 1 when odd. A crossing at a piece's end counts only where the piece leaves
// the ray's line upward, so a junction on the line counts once and a piece
// lying on the line counts nothing.
int LoopContainsPoint(const std::vector<SBoundLines>& loop, const SPoint3& pick, double reach);

class CLoopTracer {
public:
    // Why a search ended.
    enum EOutcome { kFound, kNoPieceHit, kOnOutline, kNotClosed, kOutside };

    // pieces: the candidate outline pieces in collection order; rayLength:
    // the reach of the search ray (the largest slab width, drawing units).
    CLoopTracer(std::vector<SBoundLines> pieces, const SGeomTolerance& tol, double rayLength);

    // The whole detection; 1 when a closed loop around pick was found.
    int FindRegion(const SPoint3& pick);
    EOutcome Outcome() const { return m_outcome; }

    // The traced loop in travel order (kept after kOutside, empty otherwise
    // when nothing closed).
    const std::vector<SBoundLines>& Loop() const { return m_loop; }
    const std::vector<SBoundLines>& Pieces() const { return m_pieces; }

    // Steps of the detection, open for tests.
    // Standing at p heading inDir: which of a (0) or b (1) leaves p by the
    // sharpest left turn; -1 when the probe finds no decision. outDir is
    // the direction chosen.
    int TurnProbe(const SBoundLines& a, const SBoundLines& b, const SPoint3& p, double inDir, double& outDir) const;
    // Walks from p along cur heading inDir; 1 when the loop closed. The loop
    // is as it was when the answer is 0.
    int TraceLoop(const SBoundLines& cur, const SPoint3& p, double inDir);
    int ClosesLoop(const SPoint3& q);
    int IsLoopEnd(const SPoint3& q) const;
    // LoopContainsPoint of the loop with the reach of five largest widths.
    int ContainsPickPoint(const SPoint3& pick) const;

    // Walks give up after this many junction steps (a pathological drawing
    // would otherwise backtrack for ever); the answer is then "no slab".
    static const long kMaxSteps = 200000;

private:
    struct Frame;
    // Bounds of a piece (an arc by its whole circle) widened by the reach of
    // the intersection tolerances: pieces whose bounds miss cannot meet.
    struct SBounds {
        double minX, minY, maxX, maxY;
        bool Meets(const SBounds& o) const
        {
            return !(o.minX > maxX || o.maxX < minX || o.minY > maxY || o.maxY < minY);
        }
    };
    SBounds BoundsOf(const SBoundLines& piece) const;
    // Probe, junctions ahead and their order for one step; 1 closed, 0 failed, 2 go on.
    int EnterStep(const SBoundLines& cur, const SBoundLines& prev, const SPoint3& p, double inDir, bool first,
                  Frame& frame);

    std::vector<SBoundLines> m_pieces;
    std::vector<SBounds> m_bounds;
    SGeomTolerance m_tol;
    double m_rayLength;
    std::vector<SBoundLines> m_loop;
    EOutcome m_outcome = kNoPieceHit;
    long m_steps = 0;
};

}  // namespace geom
