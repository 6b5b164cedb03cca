#pragma once
// Long work (reading or writing a big drawing, drawing many entities) tells a
// meter how far it has come. The program installs the meter; without one
// nothing is told.
#include <cstddef>
#include <string>

class OdProgressMeter {
public:
    virtual ~OdProgressMeter() = default;
    virtual void start(const std::string& whatUtf8) = 0;
    virtual void progress(double fraction) = 0;  // 0 to 1, growing
    virtual void stop() = 0;
};

// Installs meter (not owned; null: none) and answers the one it replaces.
OdProgressMeter* odSetProgressMeter(OdProgressMeter* meter);

// One piece of metered work of `total` units: the meter is told only when
// total reaches `threshold`, at most once a percent, and stopped at the end.
class OdProgressScope {
public:
    OdProgressScope(const std::string& whatUtf8, std::size_t total, std::size_t threshold);
    ~OdProgressScope();
    OdProgressScope(const OdProgressScope&) = delete;
    OdProgressScope& operator=(const OdProgressScope&) = delete;

    void at(std::size_t done);

private:
    OdProgressMeter* meter_ = nullptr;
    std::size_t total_ = 0;
    std::size_t next_ = 0;  // the count at which the next percent is told
};

// Drawings read or written from this size on show their progress.
constexpr std::size_t kOdMeteredFileBytes = 50u * 1024u * 1024u;
