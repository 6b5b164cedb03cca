// Test module: links against test_mod_alpha, whose entry point it must not
// take for its own; it has none.
#include "host/modules/RxModule.h"

extern "C" int testAlphaValue();

extern "C" __attribute__((visibility("default"))) int borrowerValue() { return testAlphaValue(); }

ODRX_DEFINE_GRX_MODULE()
