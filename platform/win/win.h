#pragma once
// Everything public of the Windows layer.
#include "win/Types.h"
#include "win/Codepage.h"
#include "win/UserIo.h"
