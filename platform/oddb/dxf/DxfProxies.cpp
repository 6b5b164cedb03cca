// Custom entities to proxies and back, in a file and in an open drawing.

#include "oddb/dxf/DxfProxies.h"

#include <algorithm>

#include "oddb/OdDb.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/dxf/ProxyGraphicsGi.h"

namespace dxf {

namespace {

std::string bytesOf(const OdBinaryData& b) {
  return b.isEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(b.asArrayPtr()), b.size());
}

OdBinaryData binaryOf(const std::string& s) {
  OdBinaryData b;
  b.resize(static_cast<unsigned>(s.size()));
  for (size_t i = 0; i < s.size(); ++i) b[static_cast<unsigned>(i)] = static_cast<unsigned char>(s[i]);
  return b;
}

// Puts replacement in the place of the object of id: same handle, owner and
// place in its block; the object that was there leaves the database.
void replaceObject(OdDbObjectId id, const OdDbEntityPtr& replacement) {
  OdDbStub* stub = id.stub();
  OdDbObjectPtr old = stub->object;
  old->forceClose();
  replacement->setOwnerId(old->ownerId());
  replacement->setErasedFlag(old->isErased());
  old->setStub(nullptr);
  stub->object = replacement;
  replacement->setStub(stub);
  replacement->forceClose();
}

// Layer, colour, linetype and extended data of from, given to to (in the database).
void takeProperties(OdDbEntity* to, const OdDbEntity* from) {
  to->setPropertiesFrom(from, false);
  OdResBufPtr xd = from->xData();
  if (!xd.isNull()) to->setXData(xd);
}

template <class Make>
int exchange(OdDbDatabase& db, Make make) {
  int count = 0;
  for (OdDbObjectId id : db.getAllObjectIds(true)) {
    OdDbObject* o = odDbRawObject(id);
    OdDbEntity* e = o ? OdDbEntity::cast(o) : nullptr;
    if (!e) continue;
    OdDbEntityPtr keep(e);  // alive until its successor has taken its properties
    OdDbEntityPtr next;
    {
      OdDbReadScope scope(e);
      next = make(e);
    }
    if (next.isNull()) continue;
    replaceObject(id, next);
    OdDbWriteScope write(next.get());
    {
      OdDbReadScope scope(e);
      takeProperties(next.get(), e);
    }
    ++count;
  }
  // Undo steps recorded before hold the other class's records.
  if (count) db.clearUndo();
  return count;
}

}  // namespace

ProxyContent proxyContentOf(const OdDbEntity* e) {
  ProxyContent c;
  if (const OdDbProxyEntity* p = OdDbProxyEntity::cast(e)) {
    c.className = p->originalClassName().str();
    c.dxfName = p->originalDxfName().str();
    c.appName = p->applicationDescription().str();
    c.proxyFlags = p->proxyFlags();
    c.dwgVersion = p->dwgVersion();
    c.maintVersion = p->maintVersion();
    c.data = bytesOf(p->data());
    c.graphics = bytesOf(p->graphicsData());
    return c;
  }
  OdRxClass* cls = e->isA();
  c.className = cls->name().str();
  c.dxfName = cls->dxfName().str();
  c.appName = cls->appName().str();
  c.proxyFlags = cls->proxyFlags();
  c.dwgVersion = cls->getClassVersion(c.maintVersion);
  OdDbMemoryFiler filer(e->database());
  e->dwgOutFields(&filer);
  c.nonFinite = filer.wroteNonFinite();
  c.data = filer.buffer();
  c.graphics = proxyGraphicsOf(e);
  return c;
}

OdDbEntityPtr reviveEntity(const std::wstring& className, const std::string& data, OdDbDatabase* db) {
  if (className.empty() || data.empty()) return nullptr;
  OdRxClass* cls = odrxFindClass(OdString(className));
  if (!cls || !cls->constructor() || !cls->isDerivedFrom(OdDbEntity::desc())) return nullptr;
  try {
    OdRxObjectPtr obj = cls->create();
    OdDbEntityPtr e = OdDbEntity::cast(obj.get());
    if (e.isNull()) return nullptr;
    OdDbMemoryFiler filer(db);
    filer.setBuffer(data);
    OdResult res = e->dwgInFields(&filer);
    if (res != eOk || filer.filerStatus() != eOk) return nullptr;
    // A record holding NaN or an infinity stays a proxy, kept as it came.
    OdDbMemoryFiler check(db);
    e->dwgOutFields(&check);
    if (check.wroteNonFinite()) return nullptr;
    return e;
  } catch (const OdError&) {
    return nullptr;
  }
}

int demoteToProxies(OdDbDatabase& db, const std::vector<OdRxClass*>& classes) {
  return exchange(db, [&](OdDbEntity* e) -> OdDbEntityPtr {
    if (OdDbProxyEntity::cast(e) || std::find(classes.begin(), classes.end(), e->isA()) == classes.end())
      return nullptr;
    ProxyContent c = proxyContentOf(e);
    OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
    p->setOriginalClass(OdString(c.className), OdString(c.dxfName.empty() ? c.className : c.dxfName),
                        OdString(c.appName), c.proxyFlags);
    p->setVersions(c.dwgVersion, c.maintVersion);
    p->setData(binaryOf(c.data));
    p->setGraphicsData(binaryOf(c.graphics));
    return p;
  });
}

int reviveProxies(OdDbDatabase& db) {
  return exchange(db, [&](OdDbEntity* e) -> OdDbEntityPtr {
    const OdDbProxyEntity* p = OdDbProxyEntity::cast(e);
    if (!p) return nullptr;
    return reviveEntity(p->originalClassName().str(), bytesOf(p->data()), &db);
  });
}

}  // namespace dxf
