// The progress meter: told only for work past its threshold, in growing
// fractions at most once a percent, ending at 1 and stopped once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oddb/OdProgressMeter.h"

namespace {

struct RecordingMeter : OdProgressMeter {
    std::vector<std::string> started;
    std::vector<double> told;
    int stops = 0;
    void start(const std::string& what) override { started.push_back(what); }
    void progress(double fraction) override { told.push_back(fraction); }
    void stop() override { ++stops; }
};

struct Installed {
    explicit Installed(OdProgressMeter* m) : previous(odSetProgressMeter(m)) {}
    ~Installed() { odSetProgressMeter(previous); }
    OdProgressMeter* previous;
};

TEST(ProgressMeter, ToldForBigWorkOnly) {
    struct Case {
        std::size_t total, threshold, step;
        bool told;
    } cases[] = {
        {1000, 1000, 1, true},         // at the threshold
        {999, 1000, 1, false},         // below it: nothing at all
        {0, 0, 1, false},              // no work
        {10, 1, 3, true},              // fewer units than percents
        {5000000, 100, 4096, true},    // many units: at most one word a percent
    };
    for (const Case& c : cases) {
        RecordingMeter meter;
        {
            Installed installed(&meter);
            OdProgressScope scope("reading", c.total, c.threshold);
            for (std::size_t done = 0; done < c.total; done += c.step) scope.at(done);
            scope.at(c.total);
        }
        const std::string what = std::to_string(c.total) + "/" + std::to_string(c.threshold);
        if (!c.told) {
            EXPECT_TRUE(meter.started.empty() && meter.told.empty() && meter.stops == 0) << what;
            continue;
        }
        ASSERT_EQ(meter.started, std::vector<std::string>{"reading"}) << what;
        EXPECT_EQ(meter.stops, 1) << what;
        ASSERT_GE(meter.told.size(), 2u) << what;
        EXPECT_EQ(meter.told.front(), 0.0) << what;
        EXPECT_EQ(meter.told.back(), 1.0) << what;
        EXPECT_LE(meter.told.size(), 103u) << what;
        for (std::size_t i = 1; i < meter.told.size(); ++i)
            EXPECT_LE(meter.told[i - 1], meter.told[i]) << what << " at " << i;
    }
}

TEST(ProgressMeter, WorkStartedWithoutAMeterTellsNone) {
    RecordingMeter meter;
    {
        Installed none(nullptr);
        OdProgressScope scope("writing", 100, 1);
        Installed later(&meter);  // a meter installed meanwhile hears nothing half-way
        scope.at(50);
    }
    EXPECT_TRUE(meter.started.empty() && meter.told.empty() && meter.stops == 0);
}

}  // namespace
