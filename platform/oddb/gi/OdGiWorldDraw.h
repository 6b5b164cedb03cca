#pragma once
// Display interface: what an entity's worldDraw draws through. The geometry
// receives primitives in world coordinates; the sub-entity traits (colour,
// layer, linetype, fill) apply to every primitive drawn after they are set.
#include <cstdint>

#include "oddb/OdCmColor.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdString.h"
#include "oddb/ge/OdGePoint3d.h"
#include "oddb/ge/OdGeVector3d.h"

class OdDbDatabase;
class OdGiTextStyle;

enum OdGiFillType {
    kOdGiFillAlways = 1,  // closed primitives are drawn filled
    kOdGiFillNever = 2    // closed primitives are drawn as outlines
};

enum OdGiArcType {
    kOdGiArcSimple = 0,  // the arc alone
    kOdGiArcSector = 1,  // closed through the centre
    kOdGiArcChord = 2    // closed by the chord
};

enum OdGiRegenType {
    eOdGiRegenTypeInvalid = 0,
    kOdGiStandardDisplay = 2,
    kOdGiHideOrShadeCommand = 3,
    kOdGiRenderCommand = 4,
    kOdGiForExplode = 5,
    kOdGiSaveWorldDrawForProxy = 6
};

enum OdGiDeviationType {
    kOdGiMaxDevForCircle = 0,
    kOdGiMaxDevForCurve = 1,
    kOdGiMaxDevForBoundary = 2,
    kOdGiMaxDevForIsoline = 3,
    kOdGiMaxDevForFacet = 4
};

class OdGiSubEntityTraits {
public:
    virtual ~OdGiSubEntityTraits() = default;

    // Colour by index (0 by block, 256 by layer, 1..255 the palette).
    virtual void setColor(std::uint16_t colorIndex) = 0;
    virtual std::uint16_t color() const = 0;
    // Full colour (index or RGB); setColor and setTrueColor replace each other.
    virtual void setTrueColor(const OdCmColor& color) = 0;
    virtual OdCmColor trueColor() const = 0;
    virtual void setLayer(const OdDbObjectId& layerId) = 0;
    virtual OdDbObjectId layer() const = 0;
    virtual void setLineType(const OdDbObjectId& lineTypeId) = 0;
    virtual OdDbObjectId lineType() const = 0;
    virtual void setFillType(OdGiFillType fillType) = 0;
    virtual OdGiFillType fillType() const = 0;
};

class OdGiGeometry {
public:
    virtual ~OdGiGeometry() = default;

    virtual void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) = 0;
    // The arc from center + startVector * radius (startVector need not be
    // unit) turning sweepAngle radians counter-clockwise about normal.
    virtual void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                             const OdGeVector3d& startVector, double sweepAngle,
                             OdGiArcType arcType = kOdGiArcSimple) = 0;
    virtual void polyline(std::int32_t numVertices, const OdGePoint3d* vertexList,
                          const OdGeVector3d* normal = nullptr) = 0;
    // A closed outline; filled when the fill type is kOdGiFillAlways.
    virtual void polygon(std::int32_t numVertices, const OdGePoint3d* vertexList) = 0;
    // The straight line through both points, without end either way.
    virtual void xline(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint) = 0;
    // The half line from basePoint through throughPoint, without end beyond it.
    virtual void ray(const OdGePoint3d& basePoint, const OdGePoint3d& throughPoint) = 0;
    // Text in the default display style: height is the height of capitals,
    // width the width factor, oblique the obliquing angle in radians.
    virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal,
                      const OdGeVector3d& direction, double height, double width, double oblique,
                      const OdString& msg) = 0;
    // Text in a display text style. length -1 draws the whole string, else
    // its first length characters; raw draws control sequences (%%d ...) as
    // they stand.
    virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal,
                      const OdGeVector3d& direction, const OdString& msg, std::int32_t length,
                      bool raw, const OdGiTextStyle* textStyle) = 0;
};

class OdGiWorldGeometry : public OdGiGeometry {};

// Where the drawing happens: the database being drawn, when known.
class OdGiContext {
public:
    virtual ~OdGiContext() = default;
    virtual OdDbDatabase* database() const = 0;
};

class OdGiWorldDraw {
public:
    virtual ~OdGiWorldDraw() = default;

    virtual OdGiWorldGeometry& geometry() const = 0;
    virtual OdGiSubEntityTraits& subEntityTraits() const = 0;
    virtual OdGiContext* context() const = 0;
    virtual OdGiRegenType regenType() const = 0;
    virtual bool regenAbort() const = 0;
    virtual bool isDragging() const = 0;
    // Largest distance a tessellated curve may stray from the true one near point.
    virtual double deviation(OdGiDeviationType type, const OdGePoint3d& point) const = 0;
};
