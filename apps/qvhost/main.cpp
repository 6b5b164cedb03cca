// qvhost: runs the host's command line on a drawing, from a script or the
// terminal, and lists drawings as JSON.
#include <malloc.h>

#include <iostream>

#include "QvHost.h"

namespace {

// A batch form reads, works and writes once, then ends: large blocks (a
// file's text, a drawing's arrays) come from the heap and are used again
// instead of being mapped, touched page by page and unmapped each time, and
// the heap is not given back to the system part-way.
void TuneMemoryForOneRun() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qvhost;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << HelpText();
        return kExitOk;
    }
    ShowProgressOnTerminal();
    Options options;
    std::string error;
    if (!ParseArguments(argc, argv, options, error)) {
        ReportError(error + " (qvhost --help shows the usage)");
        return kExitUsage;
    }
    if (options.form == "run" || options.form == "dump" || options.form == "render")
        TuneMemoryForOneRun();
    if (options.form == "run")
        return EndProcess(RunScript(options));
    if (options.form == "dump")
        return EndProcess(DumpDrawing(options, std::cout));
    if (options.form == "render")
        return EndProcess(RenderDrawing(options));
    if (options.form == "serve")
        return EndProcess(ServeDrawing(options));
    return EndProcess(RunInteractive(options));
}
