#pragma once
// The host's system variables.
#include <string>

#include "host/sds.h"

namespace ichost {

int getSysVar(const std::string& name, sds_resbuf* result);
int setSysVar(const std::string& name, const sds_resbuf* value);
// Shortcuts for the host's own use; a missing or non-numeric variable gives fallback.
int sysVarInt(const std::string& name, int fallback = 0);
double sysVarReal(const std::string& name, double fallback = 0.0);
void resetSysVars();

}  // namespace ichost
