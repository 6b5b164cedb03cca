#pragma once
// The host's dialog support: dialog bases, colour list, resource switch.
#include "host/ui/IcUiColorComboBox.h"
#include "host/ui/IcUiDialog.h"
#include "host/ui/IcUtPushResource.h"
