#pragma once
// An entity of a class that is not registered: keeps the class names and its
// record bytes and display bytes unchanged, so it is written back as read.
#include "oddb/OdDbEntity.h"

class OdDbProxyEntity : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbProxyEntity);

public:
    OdString originalClassName() const;
    OdString originalDxfName() const;
    OdString applicationDescription() const;
    int proxyFlags() const;
    void setOriginalClass(const OdString& className, const OdString& dxfName, const OdString& appName,
                          int proxyFlags);
    // The object's own record (as its class files it).
    const OdBinaryData& data() const;
    void setData(const OdBinaryData& bytes);
    // Display bytes (primitives recorded from its drawing).
    const OdBinaryData& graphicsData() const;
    void setGraphicsData(const OdBinaryData& bytes);
    // Format version and maintenance release of the record.
    void setVersions(int dwgVersion, int maintVersion);
    int dwgVersion() const;
    int maintVersion() const;

    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    // Refused (eNotApplicable) unless the proxy flags allow it.
    OdResult transformBy(const OdGeMatrix3d& xform);
    OdResult erase(bool eraseIt = true);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    OdString m_className, m_dxfName, m_appName;
    int m_proxyFlags = 0, m_dwgVersion = 0, m_maintVersion = 0;
    OdBinaryData m_data, m_graphics;
};
typedef OdSmartPtr<OdDbProxyEntity> OdDbProxyEntityPtr;
