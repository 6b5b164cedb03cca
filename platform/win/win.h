#pragma once
// Everything public of the Windows layer.
#include "win/Types.h"
#include "win/LastError.h"
#include "win/Codepage.h"
#include "win/UserIo.h"
#include "win/Profile.h"
#include "win/FileFind.h"
#include "win/Module.h"
#include "win/MessageBox.h"
