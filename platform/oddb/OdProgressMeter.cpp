/*
 * Keeps one installed meter for the program and reports metered work to it through scopes.
 */
#include "oddb/OdProgressMeter.h"

namespace {
OdProgressMeter* g_meter = nullptr;
}

OdProgressMeter* odSetProgressMeter(OdProgressMeter* meter) {
    OdProgressMeter* previous = g_meter;
    g_meter = meter;
    return previous;
}

OdProgressScope::OdProgressScope(const std::string& whatUtf8, std::size_t total, std::size_t threshold)
    : total_(total) {
    if (!g_meter || total == 0 || total < threshold) return;
    meter_ = g_meter;
    meter_->start(whatUtf8);
    meter_->progress(0);
    // A total of 1000 gives 11; at(11) reports 0.011 and moves the mark to 22.
    next_ = total_ / 100 + 1;
}

OdProgressScope::~OdProgressScope() {
    if (!meter_) return;
    // Runs on early exit too, so a started meter is stopped.
    meter_->progress(1);
    meter_->stop();
}

void OdProgressScope::at(std::size_t done) {
    if (!meter_ || done < next_) return;
    meter_->progress(done >= total_ ? 1.0 : static_cast<double>(done) / static_cast<double>(total_));
    next_ = done + total_ / 100 + 1;
}
