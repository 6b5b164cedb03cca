/*
 * Declares the transform used on points and vectors, with the short operations inline. Values are
 * built either by the setTo functions, which overwrite an existing matrix, or by static functions
 * that do the same on a fresh one. Products then combine them, and the operators at the end apply
 * the result. Points take the translation and vectors do not, so the argument type decides the
 * outcome.
 */
#pragma once
#include "oddb/ge/OdGePoint3d.h"
#include "oddb/ge/OdGeScale3d.h"
#include "oddb/ge/OdGeVector3d.h"

// 4x4 affine transform of column vectors: p' = M * p.
class OdGeMatrix3d {
public:
    // Indexed as row, then column; the translation sits in entry[0][3], entry[1][3] and
    // entry[2][3]. Both indexes must be 0 to 3, as the accessors below do not check them.
    double entry[4][4];

    OdGeMatrix3d();  // identity
    static const OdGeMatrix3d kIdentity;

    double operator()(unsigned row, unsigned col) const { return entry[row][col]; }
    double& operator()(unsigned row, unsigned col) { return entry[row][col]; }
    OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
    // The product is complete before it is assigned, so multiplying a matrix by itself works.
    OdGeMatrix3d& operator*=(const OdGeMatrix3d& m) { return *this = *this * m; }
    // Equality is within the global tolerance, not exact, so it is not transitive and does not
    // suit hashing.
    bool operator==(const OdGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const OdGeMatrix3d& m) const { return !isEqualTo(m); }
    bool isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol = OdGeContext::gTol) const;

    OdGeMatrix3d& setToIdentity();
    OdGeMatrix3d& setToTranslation(const OdGeVector3d& v);
    OdGeMatrix3d& setToRotation(double angle, const OdGeVector3d& axis = OdGeVector3d::kZAxis,
                                const OdGePoint3d& center = OdGePoint3d::kOrigin);
    OdGeMatrix3d& setToScaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
    OdGeMatrix3d& setToScaling(const OdGeScale3d& s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
    // Reflection through a point.
    OdGeMatrix3d& setToMirroring(const OdGePoint3d& center);
    // Reflection in the plane through planePoint with the given normal.
    OdGeMatrix3d& setToMirroring(const OdGePoint3d& planePoint, const OdGeVector3d& planeNormal);
    // Maps the world axes to the given coordinate system.
    OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                 const OdGeVector3d& yAxis, const OdGeVector3d& zAxis);
    // Reads back what setCoordSystem stored; the axes keep any scale the matrix carries and are
    // not unit vectors in general.
    void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                        OdGeVector3d& zAxis) const;

    // this = left * this
    OdGeMatrix3d& preMultBy(const OdGeMatrix3d& left) { return *this = left * *this; }
    // this = this * right
    OdGeMatrix3d& postMultBy(const OdGeMatrix3d& right) { return *this = *this * right; }
    OdGeMatrix3d& setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b) { return *this = a * b; }

    // The identity is also a valid inverse, so a caller that must tell the two apart has to test
    // the matrix itself.
    OdGeMatrix3d inverse() const;  // identity when singular
    OdGeMatrix3d& invert() { return *this = inverse(); }
    OdGeMatrix3d transpose() const;
    bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
    double det() const;  // of the linear 3x3 part

    OdGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
    // Largest length of the transformed unit axes.
    double scale() const;
    bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;

    // The static builders return a new matrix by value, so they can be used directly inside a
    // product.
    static OdGeMatrix3d translation(const OdGeVector3d& v) { return OdGeMatrix3d().setToTranslation(v); }
    static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
                                 const OdGePoint3d& center = OdGePoint3d::kOrigin) {
        return OdGeMatrix3d().setToRotation(angle, axis, center);
    }
    static OdGeMatrix3d scaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin) {
        return OdGeMatrix3d().setToScaling(s, center);
    }
    static OdGeMatrix3d scaling(const OdGeScale3d& s, const OdGePoint3d& center = OdGePoint3d::kOrigin) {
        return OdGeMatrix3d().setToScaling(s, center);
    }
    static OdGeMatrix3d mirroring(const OdGePoint3d& planePoint, const OdGeVector3d& planeNormal) {
        return OdGeMatrix3d().setToMirroring(planePoint, planeNormal);
    }
};

// The bottom row is not read and there is no division by a fourth coordinate, so only affine
// transforms are applied correctly.
inline OdGePoint3d operator*(const OdGeMatrix3d& m, const OdGePoint3d& p) {
    return {m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3],
            m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3],
            m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3]};
}
// Leaves out the fourth column: a translation by (5, 0, 0) moves the point (1, 2, 3) to (6, 2, 3)
// but leaves the vector (1, 2, 3) as it is.
inline OdGeVector3d operator*(const OdGeMatrix3d& m, const OdGeVector3d& v) {
    return {m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
            m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
            m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z};
}
// Defined here because the body needs the complete matrix type. The product is a separate value,
// so no coordinate is overwritten while it is still being read.
inline OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& m) { return *this = m * *this; }
inline OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& m) { return *this = m * *this; }
