#pragma once
// Everything public of the CAD host SDK.
#include "host/sds.h"
#include "host/icut.h"
#include "host/icdb.h"
#include "host/iced.h"
#include "host/AdsName.h"
#include "host/IcEdCommandStack.h"
#include "host/IcEdJig.h"
#include "host/IcDbDoubleClickEdit.h"
#include "host/IcDbPropertyDump.h"
#include "host/Session.h"
