// qvhost render FILE.dxf -o OUT.png|OUT.svg|OUT.pdf: the place for drawing the
// model space as the host shows it. This build has no renderer yet; the form
// is parsed and refused with one line so scripts can tell.
#include "QvHost.h"

namespace qvhost {

int RenderDrawing(const Options& o) {
    (void)o;
    ReportError("render is not available in this build");
    return kExitFailed;
}

}  // namespace qvhost
