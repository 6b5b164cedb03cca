// Text, attribute and attribute definition.
#include "oddb/OdDbText.h"

#include <cmath>

#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbGeomUtil.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbSymbolTable.h"
#include "oddb/OdDbSymbolTableRecord.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "oddb/gi/OdGiWorldDraw.h"

using namespace oddbgeom;

// Stores a single line of text and works out where and how large it is drawn; attributes and
// attribute definitions add a tag, flags and a field length. Setters that change the extents or
// the anchoring end in realign(), which refreshes the stored position through drawnPosition(),
// textFrameBox() and lookOf(). Bounds and plain text drawing use the same helpers, so they agree
// on size and rotation. An attribute is filled by passing its definition's text part through a
// memory filer, so the field order of the read and write methods matters there too.
ODDB_DEFINE_MEMBERS(OdDbText, OdDbEntity, L"TEXT")
ODDB_DEFINE_MEMBERS(OdDbAttribute, OdDbText, L"ATTRIB")
ODDB_DEFINE_MEMBERS(OdDbAttributeDefinition, OdDbText, L"ATTDEF")

OdDbText::OdDbText() {
    m_height = 2.5;
    if (OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase()) {
        m_style = db->getTEXTSTYLE();
        m_height = db->getTEXTSIZE();
    }
}

OdString OdDbText::textString() const { assertReadEnabled(); return m_text; }
void OdDbText::setTextString(const OdString& s) { assertWriteEnabled(); m_text = s; realign(); }
OdGePoint3d OdDbText::position() const { assertReadEnabled(); return m_position; }
// No realign here: for left/baseline, aligned and fit texts this is the anchor itself, and for the
// others the next realign overwrites it from the alignment point.
void OdDbText::setPosition(const OdGePoint3d& p) { assertWriteEnabled(); m_position = p; }
OdGePoint3d OdDbText::alignmentPoint() const { assertReadEnabled(); return m_alignment; }
// Does not move a left/baseline text. Aligned and fit texts take this point as their second end,
// so it changes their stretch and rotation.
void OdDbText::setAlignmentPoint(const OdGePoint3d& p) { assertWriteEnabled(); m_alignment = p; realign(); }
bool OdDbText::isDefaultAlignment() const {
    assertReadEnabled();
    return m_horz == OdDb::kTextLeft && m_vert == OdDb::kTextBase;
}
double OdDbText::height() const { assertReadEnabled(); return m_height; }
void OdDbText::setHeight(double h) { assertWriteEnabled(); m_height = h; realign(); }
double OdDbText::widthFactor() const { assertReadEnabled(); return m_widthFactor; }
void OdDbText::setWidthFactor(double w) { assertWriteEnabled(); m_widthFactor = w; realign(); }
double OdDbText::oblique() const { assertReadEnabled(); return m_oblique; }
void OdDbText::setOblique(double a) { assertWriteEnabled(); m_oblique = a; realign(); }
double OdDbText::rotation() const { assertReadEnabled(); return m_rotation; }
void OdDbText::setRotation(double a) { assertWriteEnabled(); m_rotation = a; realign(); }
OdDbObjectId OdDbText::textStyle() const { assertReadEnabled(); return m_style; }
void OdDbText::setTextStyle(OdDbObjectId id) { assertWriteEnabled(); m_style = id; realign(); }
OdString OdDbText::textStyleName() const {
    assertReadEnabled();
    OdDbObject* o = odDbRawObject(m_style);
    OdDbSymbolTableRecord* r = o ? OdDbSymbolTableRecord::cast(o) : nullptr;
    return r ? r->nameRaw() : OdString(L"Standard");
}
OdDb::TextHorzMode OdDbText::horizontalMode() const {
    assertReadEnabled();
    return static_cast<OdDb::TextHorzMode>(m_horz);
}
void OdDbText::setHorizontalMode(OdDb::TextHorzMode m) {
    assertWriteEnabled();
    m_horz = static_cast<OdInt16>(m);
    realign();
}
OdDb::TextVertMode OdDbText::verticalMode() const {
    assertReadEnabled();
    return static_cast<OdDb::TextVertMode>(m_vert);
}
void OdDbText::setVerticalMode(OdDb::TextVertMode m) {
    assertWriteEnabled();
    m_vert = static_cast<OdInt16>(m);
    realign();
}
OdGeVector3d OdDbText::normal() const { assertReadEnabled(); return m_normal; }
// Kept at unit length because frameAxes() gets the y axis as normal x xAxis, and a longer normal
// would stretch the text box.
void OdDbText::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }
double OdDbText::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDbText::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }
bool OdDbText::isMirroredInX() const { assertReadEnabled(); return m_mirror & 2; }
void OdDbText::mirrorInX(bool m) {
    assertWriteEnabled();
    // Bits 2 and 4 are independent, so clearing one keeps the other: from 6, mirrorInX(false)
    // leaves 4.
    m_mirror = m ? (m_mirror | 2) : (m_mirror & ~2);
    realign();
}
bool OdDbText::isMirroredInY() const { assertReadEnabled(); return m_mirror & 4; }
void OdDbText::mirrorInY(bool m) {
    assertWriteEnabled();
    m_mirror = m ? (m_mirror | 4) : (m_mirror & ~4);
    realign();
}

// Height, width factor and rotation the text is drawn with: aligned (3) and
// fit (5) texts are stretched between the position and the alignment point
// (aligned keeps its proportions), every other text uses its own values.
struct TextLook {
    double height, widthFactor, rotation;
};

// Measures the string at a width factor of 1, then scales it to the distance between the two
// points. Other alignments, coinciding points, an empty string or a measured width near zero fall
// back to the text's own values.
static TextLook lookOf(const OdString& text, OdDbObjectId style, double height, double widthFactor,
                       double oblique, double rotation, OdInt16 horz, const OdGePoint3d& pos, const OdGePoint3d& align,
                       const OdGeVector3d& normal) {
    TextLook look{height, widthFactor, rotation};
    if (horz != OdDb::kTextAlign && horz != OdDb::kTextFit) return look;
    double span = pos.distanceTo(align);
    if (span <= 1e-12 || text.isEmpty()) return look;
    OdGiTextStyle st;
    fromOdDbTextStyle(st, style);
    st.setTextSize(height);
    st.setXScale(1.0);
    st.setObliquingAngle(oblique);
    OdGePoint3d mn, mx;
    st.textExtentsBox(text, -1, false, mn, mx);
    double natural = mx.x - mn.x;
    if (natural <= 1e-12) return look;
    // The line between the two points sets the direction, so the stored rotation is ignored for a
    // stretched text.
    look.rotation = angleInPlane(align - pos, normal);
    if (horz == OdDb::kTextFit) {
        // Only the width gives: a natural width of 10 over a span of 25 draws at a width factor of
        // 2.5.
        look.widthFactor = span / natural;
    } else {
        // Width grows with height, so the height takes up the stretch. Height 2, natural width 10,
        // width factor 0.5 and span 20 give 2 * 20 / (10 * 0.5) = 8, and 10 * (8 / 2) * 0.5 fills
        // the 20.
        look.height = height * span / (natural * widthFactor);
    }
    return look;
}

// The style is loaded first and then overridden with this text's own values; in the other order,
// loading the style could replace them.
void OdDbText::textFrameBox(OdGePoint3d& mn, OdGePoint3d& mx) const {
    TextLook look = lookOf(m_text, m_style, m_height, m_widthFactor, m_oblique, m_rotation, m_horz, m_position,
                           m_alignment, m_normal);
    OdGiTextStyle st;
    fromOdDbTextStyle(st, m_style);
    st.setTextSize(look.height);
    st.setXScale(look.widthFactor);
    st.setObliquingAngle(m_oblique);
    st.textExtentsBox(m_text, -1, false, mn, mx);
}

OdGePoint3d OdDbText::drawnPosition() const {
    // These texts start at the stored position, and returning it unchanged makes realign() a no-op
    // for them.
    bool fixed = (m_horz == OdDb::kTextLeft && m_vert == OdDb::kTextBase) || m_horz == OdDb::kTextAlign ||
                 m_horz == OdDb::kTextFit;
    if (fixed) return m_position;
    OdGePoint3d mn, mx;
    textFrameBox(mn, mx);
    double w = mx.x - mn.x;
    double dx = 0, dy = 0;
    switch (m_horz) {
    // The box need not begin at 0, so its real edges count: for a box from 0.2 to 10.2, centre
    // gives -5.2 and right gives -10.2.
    case OdDb::kTextCenter: dx = -(mn.x + w / 2); break;
    case OdDb::kTextRight: dx = -mx.x; break;
    case OdDb::kTextMid: dx = -(mn.x + w / 2); break;
    default: dx = 0; break;
    }
    // Middle alignment settles both directions, so the vertical mode is ignored here.
    if (m_horz == OdDb::kTextMid) {
        dy = -m_height / 2;
    } else {
        switch (m_vert) {
        // Lifts the baseline by the depth of the descenders: a box bottom at -0.6 gives 0.6, and a
        // text with nothing below the baseline gets 0.
        case OdDb::kTextBottom: dy = -std::min(0.0, mn.y); break;
        case OdDb::kTextVertMid: dy = -m_height / 2; break;
        case OdDb::kTextTop: dy = -m_height; break;
        default: dy = 0; break;
        }
    }
    OdGeVector3d xd, yd;
    // The stored rotation is enough, because texts that take their rotation from two points have
    // already returned.
    frameAxes(m_rotation, xd, yd);
    return m_alignment + xd * dx + yd * dy;
}

// The y axis is derived before either axis is reversed, so the two mirror bits act separately;
// both together turn the frame by 180 degrees.
void OdDbText::frameAxes(double rotation, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
    xAxis = dirInPlane(rotation, m_normal);
    yAxis = m_normal.crossProduct(xAxis);
    if (m_mirror & 2) xAxis = -xAxis;
    if (m_mirror & 4) yAxis = -yAxis;
}

void OdDbText::realign() { m_position = drawnPosition(); }

OdResult OdDbText::adjustAlignment(OdDbDatabase*) {
    assertWriteEnabled();
    realign();
    return eOk;
}

// Uses the rotation from lookOf(), not the stored one, so the box of an aligned or fit text lies
// along its two points. Corner order follows the text frame, mirrored or not.
void OdDbText::getBoundingPoints(OdGePoint3dArray& pts) const {
    assertReadEnabled();
    OdGePoint3d mn, mx;
    textFrameBox(mn, mx);
    OdGePoint3d o = drawnPosition();
    TextLook look = lookOf(m_text, m_style, m_height, m_widthFactor, m_oblique, m_rotation, m_horz, m_position,
                           m_alignment, m_normal);
    OdGeVector3d xd, yd;
    frameAxes(look.rotation, xd, yd);
    pts.append(o + xd * mn.x + yd * mn.y);
    pts.append(o + xd * mx.x + yd * mn.y);
    pts.append(o + xd * mx.x + yd * mx.y);
    pts.append(o + xd * mn.x + yd * mx.y);
}

// Box along the world axes around the four corners, so it depends on rotation: a 10 by 2 text box
// turned by 45 degrees takes about 8.5 by 8.5. Thickness is not included.
OdResult OdDbText::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGePoint3dArray pts;
    getBoundingPoints(pts);
    OdGeExtents3d r;
    for (const auto& p : pts) r.addPoint(p);
    e = r;
    return eOk;
}

OdResult OdDbText::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    OdGeVector3d xd = dirInPlane(m_rotation, m_normal), yd = m_normal.crossProduct(xd);
    OdGeVector3d tx = m * xd, ty = m * yd, tn = m * m_normal;
    // A matrix that flattens either text axis leaves nothing to measure, so this returns before
    // any field changes.
    if (tx.isZeroLength() || ty.isZeroLength()) return eNotApplicable;
    m_position.transformBy(m);
    m_alignment.transformBy(m);
    // The text plane's normal follows the transformed axes, so a mirror gives
    // the mirror image (seen from the other side of the plane).
    OdGeVector3d nn = tx.crossProduct(ty).normal();
    if (nn.isZeroLength()) nn = tn.normal();
    m_normal = nn;
    // The angle is measured in the new plane, so m_normal has to be set first.
    m_rotation = angleInPlane(tx, m_normal);
    double sx = tx.length(), sy = ty.length();
    // The axes had unit length, so their transformed lengths are the scale factors. Scaling x by 2
    // and y by 4 takes height 3 to 12 and width factor 1 to 0.5, which doubles the drawn width.
    m_height *= sy;
    if (sy > 0) m_widthFactor *= sx / sy;
    m_thickness *= tn.length();
    return eOk;
}

bool OdDbText::worldDraw(OdGiWorldDraw* wd) const {
    TextLook look = lookOf(m_text, m_style, m_height, m_widthFactor, m_oblique, m_rotation, m_horz, m_position,
                           m_alignment, m_normal);
    OdGiTextStyle st;
    fromOdDbTextStyle(st, m_style);
    st.setTextSize(look.height);
    st.setXScale(look.widthFactor);
    st.setObliquingAngle(m_oblique);
    OdGeVector3d xd, yd;
    frameAxes(look.rotation, xd, yd);
    // The normal is rebuilt from the mirrored axes: one mirror flag turns it round, while two
    // cancel out and leave it as it was.
    wd->geometry().text(drawnPosition(), xd.crossProduct(yd).normal(), xd, m_text, -1, false, &st);
    return true;
}

OdResult OdDbText::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                  const OdGeMatrix3d&, OdGePoint3dArray& pts, OdDbIntArray&) const {
    assertReadEnabled();
    if (mode == OdDb::kOsModeIns) pts.append(isDefaultAlignment() ? m_position : m_alignment);
    return eOk;
}

OdResult OdDbText::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    g.append(isDefaultAlignment() ? m_position : m_alignment);
    return eOk;
}

OdResult OdDbText::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    for (int i : idx)
        if (i == 0) {
            // Both points move together, so their offset holds, no realign is needed, and an
            // aligned or fit text keeps its length.
            m_position += off;
            m_alignment += off;
        }
    return eOk;
}

// dwgInFields() must read the same fields in the same order.
// OdDbAttribute::setAttributeFromBlock() also relies on this pair to copy a text.
OdResult OdDbText::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrString(m_text);
    f->wrPoint3d(m_position);
    f->wrPoint3d(m_alignment);
    f->wrDouble(m_height);
    f->wrDouble(m_widthFactor);
    f->wrDouble(m_oblique);
    f->wrDouble(m_rotation);
    f->wrDouble(m_thickness);
    f->wrObjectId(m_style);
    f->wrVector3d(m_normal);
    f->wrInt16(m_horz);
    f->wrInt16(m_vert);
    f->wrInt8(static_cast<OdInt8>(m_mirror));
    return f->filerStatus();
}

// Fills the fields directly instead of through the setters, so the position stays as stored and is
// not recomputed from a half-read record.
OdResult OdDbText::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_text = f->rdString();
    m_position = f->rdPoint3d();
    m_alignment = f->rdPoint3d();
    m_height = f->rdDouble();
    m_widthFactor = f->rdDouble();
    m_oblique = f->rdDouble();
    m_rotation = f->rdDouble();
    m_thickness = f->rdDouble();
    m_style = f->rdObjectId();
    m_normal = f->rdVector3d();
    // With a zero normal the cross product in frameAxes() would give no y axis, so the Z axis
    // stands in.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    m_horz = f->rdInt16();
    m_vert = f->rdInt16();
    m_mirror = static_cast<OdUInt8>(f->rdInt8());
    return f->filerStatus();
}

// ---- attribute definition ---------------------------------------------------

enum { kInvisible = 1, kConstant = 2, kVerifiable = 4, kPreset = 8 };

OdString OdDbAttributeDefinition::tag() const { assertReadEnabled(); return m_tag; }
void OdDbAttributeDefinition::setTag(const OdString& t) { assertWriteEnabled(); m_tag = t; }
OdString OdDbAttributeDefinition::prompt() const { assertReadEnabled(); return m_prompt; }
void OdDbAttributeDefinition::setPrompt(const OdString& p) { assertWriteEnabled(); m_prompt = p; }
bool OdDbAttributeDefinition::isInvisible() const { assertReadEnabled(); return m_flags & kInvisible; }
void OdDbAttributeDefinition::setInvisible(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kInvisible, v); }
bool OdDbAttributeDefinition::isConstant() const { assertReadEnabled(); return m_flags & kConstant; }
void OdDbAttributeDefinition::setConstant(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kConstant, v); }
bool OdDbAttributeDefinition::isVerifiable() const { assertReadEnabled(); return m_flags & kVerifiable; }
void OdDbAttributeDefinition::setVerifiable(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kVerifiable, v); }
bool OdDbAttributeDefinition::isPreset() const { assertReadEnabled(); return m_flags & kPreset; }
void OdDbAttributeDefinition::setPreset(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kPreset, v); }
OdUInt16 OdDbAttributeDefinition::fieldLength() const { assertReadEnabled(); return m_fieldLength; }
void OdDbAttributeDefinition::setFieldLength(OdUInt16 n) { assertWriteEnabled(); m_fieldLength = n; }

OdResult OdDbAttributeDefinition::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbText::dwgOutFields(f);
    f->wrString(m_tag);
    f->wrString(m_prompt);
    // The cast keeps all 16 bits, so large values survive the round trip: 40000 is written as
    // -25536 and read back as 40000.
    f->wrInt16(static_cast<OdInt16>(m_fieldLength));
    f->wrInt8(static_cast<OdInt8>(m_flags));
    return f->filerStatus();
}

OdResult OdDbAttributeDefinition::dwgInFields(OdDbDwgFiler* f) {
    OdDbText::dwgInFields(f);
    m_tag = f->rdString();
    m_prompt = f->rdString();
    m_fieldLength = static_cast<OdUInt16>(f->rdInt16());
    m_flags = static_cast<OdUInt8>(f->rdInt8());
    return f->filerStatus();
}

// ---- attribute --------------------------------------------------------------

OdString OdDbAttribute::tag() const { assertReadEnabled(); return m_tag; }
void OdDbAttribute::setTag(const OdString& t) { assertWriteEnabled(); m_tag = t; }
bool OdDbAttribute::isInvisible() const { assertReadEnabled(); return m_flags & kInvisible; }
void OdDbAttribute::setInvisible(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kInvisible, v); }
bool OdDbAttribute::isConstant() const { assertReadEnabled(); return m_flags & kConstant; }
void OdDbAttribute::setConstant(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kConstant, v); }
bool OdDbAttribute::isVerifiable() const { assertReadEnabled(); return m_flags & kVerifiable; }
void OdDbAttribute::setVerifiable(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kVerifiable, v); }
bool OdDbAttribute::isPreset() const { assertReadEnabled(); return m_flags & kPreset; }
void OdDbAttribute::setPreset(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kPreset, v); }
OdUInt16 OdDbAttribute::fieldLength() const { assertReadEnabled(); return m_fieldLength; }
void OdDbAttribute::setFieldLength(OdUInt16 n) { assertWriteEnabled(); m_fieldLength = n; }

// Turns this attribute into a placed copy of the definition, replacing its earlier text, tag,
// field length and flags. The prompt is not carried over. def must not be null.
void OdDbAttribute::setAttributeFromBlock(const OdDbAttributeDefinition* def, const OdGeMatrix3d& xform) {
    assertWriteEnabled();
    // Copy the definition's text record, then place it.
    OdDbMemoryFiler filer(def->database());
    // The qualified calls limit the copy to the text part; the two classes write different fields
    // after it, which would put the reader out of step.
    def->OdDbText::dwgOutFields(&filer);
    filer.rewind();
    // The read below goes down to the base entity, so the attribute's own owner is saved first and
    // put back afterwards.
    OdDbObjectId owner = ownerId();
    OdDbText::dwgInFields(&filer);
    setOwnerId(owner);
    m_tag = def->tag();
    m_fieldLength = def->fieldLength();
    m_flags = 0;
    if (def->isInvisible()) m_flags |= kInvisible;
    if (def->isConstant()) m_flags |= kConstant;
    if (def->isVerifiable()) m_flags |= kVerifiable;
    if (def->isPreset()) m_flags |= kPreset;
    // Comes last because it works on the points, height and normal just copied.
    transformBy(xform);
}

OdResult OdDbAttribute::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbText::dwgOutFields(f);
    f->wrString(m_tag);
    f->wrInt16(static_cast<OdInt16>(m_fieldLength));
    f->wrInt8(static_cast<OdInt8>(m_flags));
    return f->filerStatus();
}

OdResult OdDbAttribute::dwgInFields(OdDbDwgFiler* f) {
    OdDbText::dwgInFields(f);
    m_tag = f->rdString();
    m_fieldLength = static_cast<OdUInt16>(f->rdInt16());
    m_flags = static_cast<OdUInt8>(f->rdInt8());
    return f->filerStatus();
}

// A style id from another database is replaced by the style of the same name in db, or by db's
// current text style when the name is empty or not found there.
void OdDbText::rebindSymbols(OdDbDatabase* db) {
    OdDbEntity::rebindSymbols(db);
    if (!db || m_style.database() == db) return;
    OdString name;
    if (OdDbObject* o = odDbRawObject(m_style))
        if (OdDbSymbolTableRecord* r = OdDbSymbolTableRecord::cast(o)) name = r->nameRaw();
    OdDbObjectId id;
    if (!name.isEmpty())
        if (OdDbObject* t = odDbRawObject(db->getTextStyleTableId()))
            if (OdDbSymbolTable* table = OdDbSymbolTable::cast(t)) id = table->lookup(name);
    m_style = id.isNull() ? db->getTEXTSTYLE() : id;
}

bool OdDbAttribute::worldDraw(OdGiWorldDraw* wd) const {
    // An invisible attribute draws nothing but still returns true, just as a drawn one does.
    if (m_flags & kInvisible) return true;
    return OdDbText::worldDraw(wd);
}

bool OdDbAttributeDefinition::worldDraw(OdGiWorldDraw* wd) const {
    // A definition shows its tag; inside a block reference it is not drawn.
    OdGiTextStyle st;
    fromOdDbTextStyle(st, textStyle());
    st.setTextSize(height());
    st.setXScale(widthFactor());
    st.setObliquingAngle(oblique());
    OdGeVector3d xd, yd;
    frameAxes(rotation(), xd, yd);
    wd->geometry().text(drawnPosition(), xd.crossProduct(yd).normal(), xd, m_tag, -1, false, &st);
    return true;
}
