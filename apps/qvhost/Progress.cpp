// The progress of long work as one line on standard error, rewritten in place.
#include <unistd.h>

#include <iostream>

#include "QvHost.h"
#include "oddb/OdProgressMeter.h"

namespace qvhost {
namespace {

class TerminalMeter : public OdProgressMeter {
public:
    void start(const std::string& what) override {
        what_ = what;
        shown_ = -1;
    }
    void progress(double fraction) override {
        const int percent = static_cast<int>(fraction * 100 + 0.5);
        if (percent == shown_) return;
        shown_ = percent;
        std::cerr << "\rqvhost: " << what_ << " " << percent << "%\x1b[K" << std::flush;
    }
    void stop() override { std::cerr << "\r\x1b[K" << std::flush; }

private:
    std::string what_;
    int shown_ = -1;
};

}  // namespace

void ShowProgressOnTerminal() {
    static TerminalMeter meter;
    if (isatty(STDERR_FILENO))
        odSetProgressMeter(&meter);
}

}  // namespace qvhost
