#pragma once
// Geometry of entity pieces (segments and arcs): intersections, closest
// points, transforms of planar curves. Work in the XY plane; z follows the
// first operand.
#include "oddb/OdDbEntity.h"

namespace oddbgeom {

const double kTol = 1e-9;

double normAngle(double a);                                  // to [0, 2 pi)
bool angleOnArc(double a, double start, double end, double tol);  // counter-clockwise sweep
double sweep(double start, double end);                      // (0, 2 pi]

// Intersections of two pieces; extA / extB extend a segment to its line and
// an arc to its circle.
void intersect(const OdDbEntity::Piece& a, bool extA, const OdDbEntity::Piece& b, bool extB,
               OdGePoint3dArray& out);
void intersectPieces(const OdArray<OdDbEntity::Piece>& a, bool extA, const OdArray<OdDbEntity::Piece>& b,
                     bool extB, OdGePoint3dArray& out);
// Nearest point of a piece to p (extend as above).
OdGePoint3d closestPoint(const OdDbEntity::Piece& piece, const OdGePoint3d& p, bool extend);
// Feet of the perpendiculars from p onto the piece that lie on it: on a
// segment the foot, on an arc the points of its circle in line with the
// centre and p.
void perpendicularFeet(const OdDbEntity::Piece& piece, const OdGePoint3d& p, OdGePoint3dArray& out);
// Points at 0, 90, 180 and 270 degrees of an arc piece that lie on it.
void quadrantPoints(const OdDbEntity::Piece& piece, OdGePoint3dArray& out);
// Arc piece through a polyline segment with a bulge.
OdDbEntity::Piece bulgePiece(const OdGePoint3d& p0, const OdGePoint3d& p1, double bulge);
void addUnique(OdGePoint3dArray& pts, const OdGePoint3d& p);

// Axes of the plane with this normal (arbitrary-axis rule).
void planeAxes(const OdGeVector3d& normal, OdGeVector3d& xAxis, OdGeVector3d& yAxis);
// Angle of v in the plane of normal.
double angleInPlane(const OdGeVector3d& v, const OdGeVector3d& normal);
OdGeVector3d dirInPlane(double angle, const OdGeVector3d& normal);
// Whether the transform keeps in-plane lengths uniform (circles stay circles).
bool keepsCircles(const OdGeMatrix3d& m, const OdGeVector3d& normal);
// Transforms an arc; answers false for a transform that would not keep it circular.
bool transformArc(const OdGeMatrix3d& m, OdGePoint3d& center, double& radius, double& startAngle,
                  double& endAngle, OdGeVector3d& normal);

}  // namespace oddbgeom
