#include "QvHost.h"

namespace qvhost {

std::string UsageText() {
    return "usage: qvhost run [-i IN.dxf] [-s SCRIPT] [-o OUT.dxf] [--modules DIR]\n"
           "       qvhost [-i FILE.dxf] [--modules DIR]\n"
           "       qvhost dump FILE.dxf [--modules DIR]\n"
           "       qvhost render FILE.dxf -o OUT.png|OUT.svg|OUT.pdf [--modules DIR]\n";
}

bool ParseArguments(int argc, char** argv, Options& options, std::string& error) {
    options = Options();
    int i = 1;
    if (i < argc) {
        const std::string first = argv[i];
        if (first == "run" || first == "dump" || first == "render") {
            options.form = first;
            ++i;
        }
    }
    bool sawInput = false, sawScript = false, sawOutput = false, sawModules = false;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](bool& seen, std::string& into) {
            if (seen) {
                error = "option " + arg + " given twice";
                return false;
            }
            if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            seen = true;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--modules")
            ok = value(sawModules, options.modulesDir);
        else if (arg == "-o" && options.form != "dump")
            ok = value(sawOutput, options.output);
        else if (arg == "-i" && (options.form == "run" || options.form.empty()))
            ok = value(sawInput, options.input);
        else if (arg == "-s" && options.form == "run")
            ok = value(sawScript, options.script);
        else if ((options.form == "dump" || options.form == "render") && !sawInput && !arg.empty() &&
                 arg[0] != '-') {
            sawInput = true;
            options.input = arg;
        } else {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        if (!ok)
            return false;
    }
    if (options.form.empty() && sawOutput) {
        error = "option -o belongs to run and render";
        return false;
    }
    if ((options.form == "dump" || options.form == "render") && !sawInput) {
        error = options.form + " needs a drawing file";
        return false;
    }
    if (options.form == "render" && !sawOutput) {
        error = "render needs -o OUT.png, OUT.svg or OUT.pdf";
        return false;
    }
    return true;
}

}  // namespace qvhost
