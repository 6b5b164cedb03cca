// The label's own record, after the base entity's: version 1.0, then its
// fields in a fixed order with the arrow flag last.
#include "host/icut.h"
#include "oddb/OdDbDwgFiler.h"
#include "slabtag/AcSlabtag.h"

namespace {

// dwgInFields turns away only greater versions, so a changed field layout needs a higher number
// here; otherwise this reader would take the new record for its own.
const double kRecordVersion = 1.0;

// A string item: copied when the filer hands one back, else the field keeps its value.
void ReadString(OdDbDwgFiler* filer, CString& field) {
    char* text = nullptr;
    filer->readString(&text);
    if (text) {
        field = text;
        // Freed only after the assignment has copied it; the buffer is the caller's to release.
        icutDelString(text);
    }
}

// Starting from 0 gives a defined result when the filer stores nothing. Errors are not checked
// here; dwgInFields returns the filer's status once, at its end.
int ReadInt16(OdDbDwgFiler* filer) {
    OdInt16 v = 0;
    filer->readInt16(&v);
    return v;
}

double ReadDouble(OdDbDwgFiler* filer) {
    double v = 0.0;
    filer->readDouble(&v);
    return v;
}

}  // namespace

OdResult AcSlabtag::dwgInFields(OdDbDwgFiler* filer) {
    assertWriteEnabled();
    OdDbEntity::dwgInFields(filer);
    const double version = ReadDouble(filer);
    // Checked before any label field is read, so a refused record, say 1.1 against 1.0, leaves
    // those fields untouched.
    if (version > kRecordVersion) {
        icutPrintf("\nNew version of AcSlabtag object found (version %.1f found, version %.1f supported): "
                   "upgrade your AcSlabtag.dbx to enable these objects.",
                   version, kRecordVersion);
        return eMakeMeProxy;
    }
    ReadString(filer, m_strPrefix);
    // Goes straight into the field, as the record holds the stored form. SetNumber in alpha mode
    // would convert again and turn "AA" into "0".
    ReadString(filer, m_strNumber);
    ReadString(filer, m_strSuffix);
    m_bAlpha = ReadInt16(filer);
    ReadString(filer, m_strTextStyle);
    m_dPaperScale = ReadDouble(filer);
    m_dTextHeight = ReadDouble(filer);
    m_dWidthFactor = ReadDouble(filer);
    m_dAngle = ReadDouble(filer);
    m_dLean = ReadDouble(filer);
    m_nHorzMode = ReadInt16(filer);
    m_nVertMode = ReadInt16(filer);
    filer->readPoint3d(&m_ptPosition);
    m_dPlanerEdge = ReadDouble(filer);
    m_dPlanerWidth = ReadDouble(filer);
    m_dPlanerHeight = ReadDouble(filer);
    m_dArea = ReadDouble(filer);
    m_dZzUp = ReadDouble(filer);
    m_dZzDown = ReadDouble(filer);
    m_dZzLeft = ReadDouble(filer);
    m_dZzRight = ReadDouble(filer);
    m_bArrow = ReadInt16(filer);
    return filer->filerStatus();
}

// Must match dwgInFields item by item: values are filed without names, so two swapped doubles
// would land in each other's fields with no error.
OdResult AcSlabtag::dwgOutFields(OdDbDwgFiler* filer) const {
    assertReadEnabled();
    OdDbEntity::dwgOutFields(filer);
    filer->writeDouble(kRecordVersion);
    filer->writeString(m_strPrefix.GetString());
    filer->writeString(m_strNumber.GetString());
    filer->writeString(m_strSuffix.GetString());
    filer->writeInt16(static_cast<OdInt16>(m_bAlpha));
    filer->writeString(m_strTextStyle.GetString());
    filer->writeDouble(m_dPaperScale);
    filer->writeDouble(m_dTextHeight);
    filer->writeDouble(m_dWidthFactor);
    filer->writeDouble(m_dAngle);
    filer->writeDouble(m_dLean);
    // Both modes are written from the fields, not through the getters, so an out-of-range value
    // read from a file goes back unchanged.
    filer->writeInt16(static_cast<OdInt16>(m_nHorzMode));
    filer->writeInt16(static_cast<OdInt16>(m_nVertMode));
    filer->writePoint3d(m_ptPosition);
    filer->writeDouble(m_dPlanerEdge);
    filer->writeDouble(m_dPlanerWidth);
    filer->writeDouble(m_dPlanerHeight);
    filer->writeDouble(m_dArea);
    filer->writeDouble(m_dZzUp);
    filer->writeDouble(m_dZzDown);
    filer->writeDouble(m_dZzLeft);
    filer->writeDouble(m_dZzRight);
    filer->writeInt16(static_cast<OdInt16>(m_bArrow));
    return filer->filerStatus();
}
