/*
 * Turns the argument vector into an Options, or into an error text for the caller. The form is
 * settled from the first argument before any option is read, because which options are accepted
 * depends on it. The loop then consumes the rest, options taking their values from the arguments
 * behind them, and whatever no branch accepts goes to Misplaced for an explanation. Checks that
 * need the whole command line, such as a missing drawing file or the picture type, run after the
 * loop.
 */
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "QvHost.h"

namespace qvhost {

std::string UsageText() {
    return "usage: qvhost run [-i IN.dxf] [-s SCRIPT] [-o OUT.dxf] [--modules DIR]\n"
           "       qvhost [-i FILE.dxf] [--modules DIR]\n"
           "       qvhost dump FILE.dxf [--modules DIR]\n"
           "       qvhost render FILE.dxf -o OUT.png|OUT.svg|OUT.pdf [--window X1,Y1 X2,Y2] [--width PIXELS]\n"
           "                     [--modules DIR]\n"
           "       qvhost serve [-i IN.dxf] [--port N] [--host ADDR] [--modules DIR]\n";
}

namespace {

// "x,y" as two finite numbers.
bool ParsePoint(const std::string& text, double& x, double& y) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return false;
    char* end = nullptr;
    // The split is at the first comma, so "1,2,3" leaves "2,3" in b; strtod stops at its comma,
    // *end is not the terminator and the text is refused.
    const std::string a = text.substr(0, comma), b = text.substr(comma + 1);
    x = std::strtod(a.c_str(), &end);
    // An empty string would pass the *end test and count as 0, hence the separate check; isfinite
    // is needed because strtod also reads "inf" and "nan". x may already be overwritten when the
    // result is false.
    if (a.empty() || *end || !std::isfinite(x)) return false;
    y = std::strtod(b.c_str(), &end);
    return !b.empty() && !*end && std::isfinite(y);
}

// Why an option is refused where it stands: the forms that take it.
std::string Misplaced(const std::string& arg, const std::string& form) {
    // --modules has no entry because every form accepts it, so it never gets here.
    static const struct {
        const char* option;
        const char* forms;
    } kOwners[] = {
        {"-i", "run, serve and the interactive form"}, {"-s", "run"}, {"-o", "run and render"},
        {"--window", "render"}, {"--width", "render"}, {"--port", "serve"}, {"--host", "serve"},
    };
    const std::string here = form.empty() ? std::string("the interactive form") : form;
    // The table is searched before the dash test, so a known option in the wrong form is told
    // where it belongs; only an unknown one is called "no such option".
    for (const auto& o : kOwners)
        if (arg == o.option)
            return ": " + arg + " belongs to " + o.forms + ", not to " + here;
    if (!arg.empty() && arg[0] == '-')
        return ": no such option";
    if (form == "dump" || form == "render")
        return ": " + form + " takes one drawing file";
    if (form == "run")
        return ": run takes the drawing as -i IN.dxf and the script as -s SCRIPT";
    return form.empty() ? ": the forms are run, dump, render and serve" : ": " + form + " takes no file name here";
}

}  // namespace

bool ParseArguments(int argc, char** argv, Options& options, std::string& error) {
    options = Options();
    int i = 1;
    // Only the first argument can name a form. In "dump run" the second word is the drawing file,
    // and in "-i a.dxf run" it is an unexpected argument.
    if (i < argc) {
        const std::string first = argv[i];
        if (first == "run" || first == "dump" || first == "render" || first == "serve") {
            options.form = first;
            ++i;
        }
    }
    bool sawInput = false, sawScript = false, sawOutput = false, sawModules = false, sawWindow = false,
         sawWidth = false, sawHost = false, sawPort = false;
    // For options that parse their own values: marks the option as seen and fails if it already
    // was. Options with one plain string value use the value lambda below instead.
    auto once = [&](bool& seen, const std::string& arg) {
        if (seen) error = "option " + arg + " given twice";
        return !std::exchange(seen, true);
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](bool& seen, std::string& into) {
            if (seen) {
                error = "option " + arg + " given twice";
                return false;
            }
            // The next argument is taken as the value even if it starts with a dash; only a
            // missing or empty one is refused.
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
        else if (arg == "--window" && options.form == "render") {
            if (!once(sawWindow, arg)) return false;
            // The count is tested first so that argv is not read past its end. Corners may come in
            // any order, but equal x or equal y would make a box without area.
            if (i + 2 >= argc || !ParsePoint(argv[i + 1], options.window[0], options.window[1]) ||
                !ParsePoint(argv[i + 2], options.window[2], options.window[3]) ||
                options.window[0] == options.window[2] || options.window[1] == options.window[3]) {
                error = "--window needs two corners X1,Y1 X2,Y2 of a box that is not flat";
                return false;
            }
            options.hasWindow = true;
            i += 2;
        } else if (arg == "--width" && options.form == "render") {
            if (!once(sawWidth, arg)) return false;
            char* end = nullptr;
            const long w = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            // The i + 1 test must come first: without a value, end is still null. An empty value
            // needs no test of its own, since it reads as 0 and falls below 16.
            if (i + 1 >= argc || *end || w < 16 || w > 20000) {
                error = "--width needs a whole number of pixels from 16 to 20000";
                return false;
            }
            options.widthPixels = static_cast<int>(w);
            ++i;
        } else if (arg == "--host" && options.form == "serve") {
            ok = value(sawHost, options.host);
        } else if (arg == "--port" && options.form == "serve") {
            if (!once(sawPort, arg)) return false;
            char* end = nullptr;
            const long port = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            // Here an empty value must be refused explicitly: strtol gives 0 for it, which is a
            // valid port.
            if (i + 1 >= argc || !*argv[i + 1] || *end || port < 0 || port > 65535) {
                error = "--port needs a port number from 0 (any free port) to 65535";
                return false;
            }
            options.port = static_cast<int>(port);
            ++i;
        } else if (arg == "-o" && options.form != "dump" && options.form != "serve")
            ok = value(sawOutput, options.output);
        else if (arg == "-i" && (options.form == "run" || options.form == "serve" || options.form.empty()))
            ok = value(sawInput, options.input);
        else if (arg == "-s" && options.form == "run")
            ok = value(sawScript, options.script);
        else if ((options.form == "dump" || options.form == "render") && !sawInput && !arg.empty() &&
                 arg[0] != '-') {
            sawInput = true;
            options.input = arg;
        } else {
            error = "unexpected argument '" + arg + "'" + Misplaced(arg, options.form);
            return false;
        }
        if (!ok)
            return false;
    }
    // The loop accepts -o without a form, so the interactive form is turned down here.
    if (options.form.empty() && sawOutput) {
        error = "option -o belongs to run and render";
        return false;
    }
    if ((options.form == "dump" || options.form == "render") && !sawInput) {
        error = options.form + " needs a drawing file";
        return false;
    }
    if (options.form == "render") {
        // The extension runs from the last dot and is compared in lower case: "plan.v2.PNG" gives
        // ".png".
        const auto dot = options.output.rfind('.');
        std::string ext = dot == std::string::npos ? "" : options.output.substr(dot);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!sawOutput) {
            error = "render needs -o OUT.png, OUT.svg or OUT.pdf";
            return false;
        }
        if (ext != ".png" && ext != ".svg" && ext != ".pdf") {
            error = "render -o " + options.output + ": " +
                    (ext.empty() ? std::string("the name has no extension")
                                 : "unknown picture type '" + ext + "'") +
                    "; render writes .png, .svg or .pdf";
            return false;
        }
    }
    return true;
}

}  // namespace qvhost
