// qvhost: runs the host's command line on a drawing, from a script or the
// terminal, and lists drawings as JSON.
#include <iostream>

#include "QvHost.h"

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
    if (options.form == "run")
        return EndProcess(RunScript(options));
    if (options.form == "dump")
        return EndProcess(DumpDrawing(options, std::cout));
    if (options.form == "render")
        return EndProcess(RenderDrawing(options));
    if (options.form == "serve")
        return ServeDrawing(options);
    return EndProcess(RunInteractive(options));
}
