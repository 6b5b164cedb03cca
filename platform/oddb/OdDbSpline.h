#pragma once
// Spline (SPLINE): a NURBS curve of its degree, knots, control points and
// weights. A spline given by fit points alone is the cubic through them
// (chord-length parameters, averaged knots, the end tangents when given).
#include <vector>

#include "oddb/OdDbCurve.h"

class OdDbSpline : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbSpline);

public:
    // The file's flags (70).
    enum { kClosed = 1, kPeriodic = 2, kRational = 4, kPlanar = 8, kLinear = 16 };

    OdDbSpline() = default;

    int degree() const;
    int flags() const;
    bool isRational() const;
    bool isClosed() const;
    bool isPeriodic() const;
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);

    // The definition; weights empty for equal weights. eInvalidInput when the
    // counts do not fit (knots = control points + degree + 1).
    OdResult setNurbsData(int degree, int flags, const std::vector<double>& knots,
                          const OdGePoint3dArray& controlPoints, const std::vector<double>& weights);
    // Fit points (and the end tangents, zero when not given); without control
    // points the curve is made through them.
    OdResult setFitData(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                        const OdGeVector3d& endTangent);
    const std::vector<double>& knots() const;
    const std::vector<double>& weights() const;
    const OdGePoint3dArray& controlPoints() const;
    const OdGePoint3dArray& fitPoints() const;
    OdGeVector3d startTangent() const;
    OdGeVector3d endTangent() const;
    // Knot, control point and fit tolerances as read (42, 43, 44).
    double tolerance(int which) const;
    void setTolerance(int which, double t);

    OdResult getStartParam(double& param) const;
    OdResult getEndParam(double& param) const;
    OdResult getStartPoint(OdGePoint3d& p) const;
    OdResult getEndPoint(OdGePoint3d& p) const;
    OdResult getPointAtParam(double param, OdGePoint3d& p) const;
    OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const;
    OdResult getDistAtParam(double param, double& dist) const;

    // From points along the curve no farther than a millionth of its size from it.
    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    // Chords within a ten-thousandth of its size.
    void getPieces(OdArray<Piece>& pieces) const;

private:
    struct Nurbs {
        int degree = 3;
        std::vector<double> knots, weights;
        std::vector<OdGePoint3d> points;
        bool usable() const;
        OdGePoint3d at(double t) const;
    };
    // The curve evaluated: its own definition, or the cubic through the fit points.
    Nurbs curve() const;
    // Points along the curve within dev (relative to its size) of it.
    OdGePoint3dArray samples(double relativeDeviation) const;
    // The same points, handed to sink one by one.
    template <class Sink>
    void visitSamples(double relativeDeviation, Sink&& sink) const;

    int m_degree = 3, m_flags = 0;
    std::vector<double> m_knots, m_weights;
    OdGePoint3dArray m_control, m_fit;
    OdGeVector3d m_startTangent, m_endTangent, m_normal = OdGeVector3d::kZAxis;
    double m_tol[3] = {1e-10, 1e-10, 1e-10};
};
typedef OdSmartPtr<OdDbSpline> OdDbSplinePtr;
