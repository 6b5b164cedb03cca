// Test module: a module object but no entry point.
#include "host/modules/RxModule.h"

ODRX_DEFINE_GRX_MODULE()
