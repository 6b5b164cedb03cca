#pragma once
// Proxy graphics and the display interface: what an entity's worldDraw draws,
// as a proxy-graphics stream, and a stream drawn back through a world draw.

#include <string>
#include <string_view>
#include <vector>

#include "oddb/dxf/ProxyGraphics.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

class OdDbEntity;
class OdGiWorldDraw;

namespace dxf {

std::vector<ProxyPrimitive> toProxyPrimitives(const std::vector<OdGiPrimitive>& prims);

// The proxy-graphics stream of what entity->worldDraw draws (regen type
// kOdGiSaveWorldDrawForProxy).
std::string proxyGraphicsOf(const OdDbEntity* entity);

// Draws a proxy-graphics stream: its colour and fill traits, then its
// primitives. False when the stream is malformed (nothing is drawn then).
bool drawProxyGraphics(std::string_view data, OdGiWorldDraw* wd);

}  // namespace dxf
