#pragma once
// Custom entities and their proxies: what a custom entity is filed as (its
// class, its own record, what it draws), and the exchange of live entities and
// proxies in a drawing when the module of their class goes or comes.

#include <string>
#include <vector>

#include "oddb/OdDbProxyEntity.h"

class OdDbDatabase;
class OdRxClass;

namespace dxf {

struct ProxyContent {
  std::wstring className, dxfName, appName;
  int proxyFlags = 0, dwgVersion = 0, maintVersion = 0;
  std::string data;      // the record as dwgOutFields writes it
  std::string graphics;  // what worldDraw draws, as proxy graphics
  bool nonFinite = false;  // the record holds NaN or an infinity
};

// A proxy's content as it holds it, or a live custom entity's as it files and draws now.
ProxyContent proxyContentOf(const OdDbEntity* e);

// An entity of the registered class className read from its record; null when
// the class is not registered or the record does not read (a newer version).
OdDbEntityPtr reviveEntity(const std::wstring& className, const std::string& data, OdDbDatabase* db);

// Every entity of the drawing whose class is one of classes becomes a proxy
// in its place (same handle, owner, properties and extended data). Answers how many.
int demoteToProxies(OdDbDatabase& db, const std::vector<OdRxClass*>& classes);

// Every proxy of the drawing whose class is registered becomes the entity it
// stands for, as reading the file does. Answers how many.
int reviveProxies(OdDbDatabase& db);

}  // namespace dxf
