#pragma once
// Everything public of the dialog toolkit and its strings.
#include "win/win.h"
#include "mfc/CString.h"
#include "mfc/Arrays.h"
