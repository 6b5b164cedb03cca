#pragma once
// Selection filters: a result-buffer list of (group . value) tests, joined
// by AND unless -4 "<OR" ... "OR>", "<AND" ... "AND>", "<NOT" ... "NOT>" or
// "<XOR" ... "XOR>" (nested) say otherwise. A -4 relational operator ("=",
// "!=", "/=", "<>", "<", "<=", ">", ">=", "*", or three of them comma
// separated for a point) applies to the test after it. Strings are
// wildcard patterns matched without regard to case; group 0 (also given as
// RTDXF0) names entity types by their DXF names; -3 followed by 1001 names
// asks for extended data of those applications.
#include <memory>
#include <string>
#include <vector>

#include "host/sds.h"

class OdDbEntity;

namespace ichost {

class Filter {
public:
    // Null for a list that does not parse (unbalanced or unknown logic).
    static std::unique_ptr<Filter> compile(const sds_resbuf* list, std::string& error);
    // The same, kept for the next list of the same groups and values (a
    // module asks with one filter again and again); its verdicts start over
    // each time, as a new filter's would.
    static std::shared_ptr<const Filter> compileOrReuse(const sds_resbuf* list, std::string& error);
    bool matches(const OdDbEntity* entity) const;

    struct Node;
    ~Filter();

private:
    Filter();
    void forgetVerdicts() const;
    std::unique_ptr<Node> root_;
    // A filter that tests only the type, layer, linetype and colour decides
    // the same for every entity of one class, layer, linetype and colour: its
    // verdicts are kept by those.
    bool byProperties_ = false;
    bool testsColour_ = false;
    struct Verdict {
        const void* cls;
        const void* layer;
        const void* linetype;
        int colour;
        bool matches;
    };
    mutable std::vector<Verdict> verdicts_;
    mutable std::size_t lastVerdict_ = 0;
};

}  // namespace ichost
