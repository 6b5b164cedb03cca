/*
 * Holds separate limits for comparing points and vectors, and the global default that geometry
 * calls use when given none.
 */
#pragma once
// Tolerances for geometric comparisons, and the global default.

class OdGeTol {
public:
    // Not explicit, so a plain number can be passed where a tolerance is expected.
    OdGeTol(double t = 1.e-10) : m_equalPoint(t), m_equalVector(t) {}
    OdGeTol(double tPoint, double tVector) : m_equalPoint(tPoint), m_equalVector(tVector) {}
    double equalPoint() const { return m_equalPoint; }
    double equalVector() const { return m_equalVector; }
    void setEqualPoint(double v) { m_equalPoint = v; }
    void setEqualVector(double v) { m_equalVector = v; }

private:
    double m_equalPoint;
    double m_equalVector;
};

struct OdGeContext {
    // Default arguments read this at each call, so changing it affects later comparisons
    // everywhere.
    static OdGeTol gTol;
};

#include <cmath>
inline bool OdEqual(double a, double b, double tol = 1.e-10) { return std::fabs(a - b) <= tol; }
inline bool OdZero(double a, double tol = 1.e-10) { return std::fabs(a) <= tol; }

const double OdaPI = 3.14159265358979323846;
const double OdaPI2 = OdaPI / 2.0;
const double Oda2PI = OdaPI * 2.0;
