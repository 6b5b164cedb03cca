// Selection filters.
#include "host/impl/Filter.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "host/icut.h"
#include "host/impl/ClassFacts.h"
#include "host/impl/EntityData.h"
#include "host/impl/ScriptText.h"
#include "host/impl/Wildcard.h"
#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbEntity.h"
#include "win/Codepage.h"

namespace ichost {

// Compiles a selection filter, given as a linked list of result buffers, into a tree of tests and
// runs that tree against entities. parseSequence builds groups and leaf tests under a root AND,
// and testNode walks them and stops as soon as the verdict is settled. Verdicts are remembered on
// two levels, in the nodes per class, layer or linetype record and in the filter per combination
// of properties, so matching writes to mutable state although it is const. compileOrReuse keeps
// the last compiled filter and must clear both levels before handing it out again.
struct Filter::Node {
    enum Kind { kAnd, kOr, kNot, kXor, kTest, kXdata };
    Kind kind = kAnd;
    std::vector<std::unique_ptr<Node>> children;
    int code = 0;
    // After makeTest this is RTSTR, RTREAL or RT3DPOINT; short and long values are stored in
    // number and marked RTREAL.
    int valueKind = RTNONE;
    std::wstring text;             // string tests (wide, as the database keeps names)
    WildcardPattern pattern;       // text, split into its alternatives
    double number = 0;
    double point[3] = {0, 0, 0};
    // One operator per axis for a point test. Number and string tests read op[0] alone.
    std::string op[3] = {"=", "=", "="};
    bool negated = false;             // "!=", "/=" or "<>" before a string test
    bool takesLightweight = false;    // a type test whose pattern takes "LWPOLYLINE"
    std::vector<std::wstring> apps;   // kXdata
    // Verdicts of a type, layer or linetype test by what decides them (the
    // entity's class, layer or linetype record): each name is matched once
    // per selection, not once per entity.
    mutable std::vector<std::pair<const void*, bool>> verdicts;
};

namespace {

typedef Filter::Node Node;

// Compares an entity's value a with the filter's value b under one operator, and is false for an
// operator it does not know.
bool compare(double a, const std::string& op, double b)
{
    // The tolerance grows with b but never drops below 1e-10: for b = 5000 it is 5e-7, for b = 0
    // it is 1e-10.
    const double eps = 1e-10 * std::max(1.0, std::fabs(b));
    if (op == "*") return true;
    if (op == "=") return std::fabs(a - b) <= eps;
    if (op == "!=" || op == "/=" || op == "<>") return std::fabs(a - b) > eps;
    // The strict comparisons start beyond the tolerance, so a value that counts as "=" is never
    // also "<" or ">".
    if (op == "<") return a < b - eps;
    if (op == "<=") return a <= b + eps;
    if (op == ">") return a > b + eps;
    if (op == ">=") return a >= b - eps;
    return false;
}

bool knownOp(const std::string& op)
{
    return op == "*" || op == "=" || op == "!=" || op == "/=" || op == "<>" || op == "<" || op == "<=" || op == ">" ||
           op == ">=";
}

// Facts of one entity that the tests read; the full data list only when a
// test needs a group other than the common ones.
struct Facts {
    // Borrowed: the entity must outlive the Facts. The list below is owned and released by the
    // destructor, so pass Facts by reference; a copy would release the same list again.
    const OdDbEntity* entity;
    mutable sds_resbuf* list = nullptr;
    mutable bool haveList = false;
    explicit Facts(const OdDbEntity* e) : entity(e) {}
    ~Facts() { icutRelRb(list); }
    const sds_resbuf* dataList() const
    {
        // A separate flag, not a null check on list, records that the list was asked for, so an
        // entity that yields no list is not asked again by the next test.
        if (!haveList) {
            list = objectDataList(entity, nullptr);
            haveList = true;
        }
        return list;
    }
};

// Plain pattern match. Negation is left to the callers, which lets the remembered verdicts hold
// the unnegated result.
bool testString(const Node& n, const std::wstring& value)
{
    return n.pattern.matches(value);
}

bool testNode(const Node& n, const Facts& f);

// Looks up the verdict for key and calls name only on a miss, so the name text is not built for a
// record already seen. The key is compared by address alone, which is why the verdicts must be
// dropped before records can change between selections.
template <class Name>
bool verdictBy(const Node& n, const void* key, Name name)
{
    for (const auto& v : n.verdicts)
        if (v.first == key)
            return v.second;
    const bool m = testString(n, name());
    n.verdicts.emplace_back(key, m);
    return m;
}

// Tests one group of the entity's data list against n. The kind comes from the data's group code;
// a string never passes a number test, nor a number a string test.
bool testValueNode(const Node& n, const sds_resbuf* rb)
{
    const int kind = icutValueKind(rb->restype);
    switch (kind) {
    case RTSTR: {
        if (n.valueKind != RTSTR)
            return false;
        const std::wstring v = GbkToWide(rb->resval.rstring ? rb->resval.rstring : "");
        const bool equal = testString(n, v);
        return n.op[0] == "!=" || n.op[0] == "/=" || n.op[0] == "<>" ? !equal : equal;
    }
    // Any kind but a string is let through here, because makeTest turns whole numbers into RTREAL
    // and the two kinds would not be equal.
    case RTSHORT: return n.valueKind != RTSTR && compare(rb->resval.rint, n.op[0], n.number);
    case RTLONG: return n.valueKind != RTSTR && compare(rb->resval.rlong, n.op[0], n.number);
    case RTREAL: return n.valueKind != RTSTR && compare(rb->resval.rreal, n.op[0], n.number);
    case RT3DPOINT:
        if (n.valueKind != RT3DPOINT)
            return false;
        // Each axis has its own operator and all three must hold. With ">,>,*" the point (5, 5,
        // -1) passes against (1, 1, 0), since "*" accepts any z.
        for (int i = 0; i < 3; ++i)
            if (!compare(rb->resval.rpoint[i], n.op[i], n.point[i]))
                return false;
        return true;
    default: return false;
    }
}

// Evaluates one node. An AND without children is true, so the root of an empty list accepts the
// entity, while an OR without children would be false.
bool testNode(const Node& n, const Facts& f)
{
    switch (n.kind) {
    case Node::kAnd:
        for (const auto& c : n.children)
            if (!testNode(*c, f)) return false;
        return true;
    case Node::kOr:
        for (const auto& c : n.children)
            if (testNode(*c, f)) return true;
        return false;
    // NOT and XOR index their children unchecked; parseSequence guarantees one child for NOT and
    // two for XOR.
    case Node::kNot: return !testNode(*n.children[0], f);
    case Node::kXor: return testNode(*n.children[0], f) != testNode(*n.children[1], f);
    case Node::kXdata:
        // The entity must carry data for every listed application, each name being a wildcard
        // pattern. With no names listed the loop does not run and the test passes.
        for (const std::wstring& app : n.apps) {
            bool found = false;
            // Extended data is kept per application: ask for every one and match names.
            OdResBufPtr xd = f.entity->xData();
            for (OdResBufPtr rb = xd; !rb.isNull(); rb = rb->next())
                if (rb->restype() == 1001 && wildcardMatch(rb->getString().str(), app)) {
                    found = true;
                    break;
                }
            if (!found) return false;
        }
        return true;
    case Node::kTest: break;
    }
    // The common groups straight from the entity.
    switch (n.code) {
    case 0: {
        if (n.valueKind != RTSTR) return false;
        // The DXF name follows from the class. An old-style 2D polyline is
        // taken wherever lightweight ones are: the same figure, held the
        // older way.
        const OdRxClass* c = f.entity->isA();
        // The polyline rule joins the match before negation. With the pattern "LWPOLYLINE" an
        // old-style 2D polyline therefore gives m = true, and the same test under "!=" rejects it.
        const bool m = verdictBy(n, c, [&] { return dxfTypeName(f.entity).str(); }) ||
                       (n.takesLightweight && OdDb2dPolyline::cast(f.entity));
        return n.negated ? !m : m;
    }
    case 8: {
        if (n.valueKind != RTSTR) return false;
        // Keyed by the layer record, so the layer's name is fetched and matched once for all
        // entities on that layer.
        const bool m = verdictBy(n, f.entity->layerId().stub(), [&] { return f.entity->layer().str(); });
        return n.negated ? !m : m;
    }
    case 6: {
        if (n.valueKind != RTSTR) return false;
        const bool m = verdictBy(n, f.entity->linetypeId().stub(), [&] { return f.entity->linetype().str(); });
        return n.negated ? !m : m;
    }
    case 62:
        return n.valueKind != RTSTR && compare(f.entity->colorIndex(), n.op[0], n.number);
    default: break;
    }
    // One passing group is enough when a code occurs several times. An entity that has no group of
    // this code fails, whatever the operator.
    for (const sds_resbuf* rb = f.dataList(); rb; rb = rb->rbnext)
        if (rb->restype == n.code && testValueNode(n, rb))
            return true;
    return false;
}

// Builds a leaf from one group and the operator text before it, which is empty if there was none.
// Returns null with error set for an unknown operator or a kind of value that cannot be tested.
std::unique_ptr<Node> makeTest(const sds_resbuf* rb, const std::string& relop, std::string& error)
{
    auto n = std::make_unique<Node>();
    n->kind = Node::kTest;
    n->code = rb->restype == RTDXF0 ? 0 : rb->restype;
    const int kind = icutValueKind(n->code);
    if (!relop.empty()) {
        const std::vector<std::string> parts = [&] {
            std::vector<std::string> v;
            std::size_t start = 0;
            for (;;) {
                const std::size_t c = relop.find(',', start);
                v.push_back(trim(relop.substr(start, c == std::string::npos ? std::string::npos : c - start)));
                if (c == std::string::npos) break;
                start = c + 1;
            }
            return v;
        }();
        // If fewer than three operators are given, the last one is repeated: ">" becomes ">", ">",
        // ">", and ">,<" becomes ">", "<", "<".
        for (std::size_t i = 0; i < 3; ++i) {
            n->op[i] = parts[std::min(i, parts.size() - 1)];
            if (!knownOp(n->op[i])) {
                error = "unknown relational operator \"" + relop + "\"";
                return nullptr;
            }
        }
    }
    n->negated = n->op[0] == "!=" || n->op[0] == "/=" || n->op[0] == "<>";
    switch (kind) {
    case RTSTR:
        n->valueKind = RTSTR;
        n->text = GbkToWide(rb->resval.rstring ? rb->resval.rstring : "");
        n->pattern = WildcardPattern(n->text);
        // Decided once here, by trying the pattern on the name itself, so "LW*" and "*" count as
        // well as the full name. It must follow the assignment of pattern.
        n->takesLightweight = n->code == 0 && testString(*n, L"LWPOLYLINE");
        break;
    case RTSHORT: n->valueKind = RTREAL; n->number = rb->resval.rint; break;
    case RTLONG: n->valueKind = RTREAL; n->number = rb->resval.rlong; break;
    case RTREAL: n->valueKind = RTREAL; n->number = rb->resval.rreal; break;
    case RT3DPOINT:
        n->valueKind = RT3DPOINT;
        std::memcpy(n->point, rb->resval.rpoint, sizeof n->point);
        break;
    default:
        error = "group " + std::to_string(rb->restype) + " cannot be tested";
        return nullptr;
    }
    return n;
}

// Parses until the closing operator `closer` (empty for the end of the list).
bool parseSequence(const sds_resbuf*& rb, Node& into, const std::string& closer, std::string& error)
{
    // The relational operator waiting for the next test. It is cleared once used, so it governs a
    // single test.
    std::string relop;
    while (rb) {
        if (rb->restype == -4) {
            const std::string op = upper(trim(rb->resval.rstring ? rb->resval.rstring : ""));
            rb = rb->rbnext;
            // A letter next to the bracket tells grouping from comparison: "<AND" opens and "AND>"
            // closes, while "<", "<=", "<>" and "*,*,>" fall through as relational operators.
            if (!op.empty() && op[0] == '<' && op.size() > 1 && std::isalpha(static_cast<unsigned char>(op[1]))) {
                auto group = std::make_unique<Node>();
                const std::string name = op.substr(1);
                if (name == "AND") group->kind = Node::kAnd;
                else if (name == "OR") group->kind = Node::kOr;
                else if (name == "NOT") group->kind = Node::kNot;
                else if (name == "XOR") group->kind = Node::kXor;
                else {
                    error = "unknown operator \"" + op + "\"";
                    return false;
                }
                // The nested call accepts only its own closer, so "<OR" must end with "OR>", and
                // "AND>" there is an error.
                if (!parseSequence(rb, *group, name + ">", error))
                    return false;
                const std::size_t n = group->children.size();
                // testNode relies on these counts. "<NOT" around two tests is refused with "has 2
                // operands", and an empty group of any kind is refused too.
                if ((group->kind == Node::kNot && n != 1) || (group->kind == Node::kXor && n != 2) || n == 0) {
                    error = "\"" + op + "\" has " + std::to_string(n) + " operands";
                    return false;
                }
                into.children.push_back(std::move(group));
            } else if (op.size() > 1 && op.back() == '>' && std::isalpha(static_cast<unsigned char>(op[op.size() - 2]))) {
                // At the top level closer is empty, so any closing operator met there is an error.
                if (op != closer) {
                    error = "\"" + op + "\" closes nothing open";
                    return false;
                }
                return true;
            } else {
                relop = op;
            }
            continue;
        }
        if (rb->restype == -3) {
            auto x = std::make_unique<Node>();
            x->kind = Node::kXdata;
            rb = rb->rbnext;
            // Takes the run of application names after the -3 group. The first group with another
            // code ends it and is parsed as an ordinary item.
            while (rb && rb->restype == 1001) {
                x->apps.push_back(GbkToWide(rb->resval.rstring ? rb->resval.rstring : ""));
                rb = rb->rbnext;
            }
            into.children.push_back(std::move(x));
            continue;
        }
        auto t = makeTest(rb, relop, error);
        if (!t)
            return false;
        relop.clear();
        into.children.push_back(std::move(t));
        rb = rb->rbnext;
    }
    if (!closer.empty()) {
        error = "\"" + closer + "\" is missing";
        return false;
    }
    return true;
}

}  // namespace

Filter::Filter() : root_(std::make_unique<Node>()) {}
Filter::~Filter() = default;

namespace {

// True when every test of n reads the type, layer, linetype or colour only;
// colour tells whether one reads the colour.
bool testsPropertiesOnly(const Node& n, bool& colour)
{
    if (n.kind == Node::kXdata)
        return false;
    if (n.kind == Node::kTest) {
        colour = colour || n.code == 62;
        return n.code == 0 || n.code == 8 || n.code == 6 || n.code == 62;
    }
    for (const auto& c : n.children)
        if (!testsPropertiesOnly(*c, colour))
            return false;
    return true;
}

}  // namespace

// Returns null with error set when the list does not parse. A null list is valid and gives a
// filter with an empty root.
std::unique_ptr<Filter> Filter::compile(const sds_resbuf* list, std::string& error)
{
    std::unique_ptr<Filter> f(new Filter());
    const sds_resbuf* rb = list;
    if (!parseSequence(rb, *f->root_, "", error))
        return nullptr;
    f->byProperties_ = testsPropertiesOnly(*f->root_, f->testsColour_);
    return f;
}

namespace {

void forgetNodeVerdicts(const Node& n)
{
    n.verdicts.clear();
    for (const auto& c : n.children)
        forgetNodeVerdicts(*c);
}

// One group of a list as it was given, to know the list again.
struct GivenGroup {
    short code;
    int kind;
    std::string text;
    double numbers[3];
    std::int32_t whole;
    bool operator==(const GivenGroup& o) const
    {
        // Numbers are compared bit by bit. Values such as 0.0 and -0.0 count as different, which
        // costs no more than a fresh compile.
        return code == o.code && kind == o.kind && text == o.text && whole == o.whole &&
               std::memcmp(numbers, o.numbers, sizeof numbers) == 0;
    }
};

std::vector<GivenGroup> groupsOf(const sds_resbuf* list)
{
    std::vector<GivenGroup> groups;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        GivenGroup g{rb->restype, icutValueKind(rb->restype), std::string(), {0, 0, 0}, 0};
        switch (g.kind) {
        // A null string is recorded as a single NUL character, which no C string can produce, so
        // it stays distinct from an empty one.
        case RTSTR: g.text = rb->resval.rstring ? rb->resval.rstring : std::string(1, '\0'); break;
        case RTREAL: g.numbers[0] = rb->resval.rreal; break;
        case RT3DPOINT: std::memcpy(g.numbers, rb->resval.rpoint, sizeof g.numbers); break;
        case RTSHORT: g.whole = rb->resval.rint; break;
        case RTLONG: g.whole = rb->resval.rlong; break;
        default: g.kind = -1; break;   // a group no test takes: never known again
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

}  // namespace

// Clears the verdicts of the nodes and of the filter together; either one left behind could answer
// for a record that has since been renamed.
void Filter::forgetVerdicts() const
{
    forgetNodeVerdicts(*root_);
    verdicts_.clear();
    lastVerdict_ = 0;
}

// Returns the filter of the previous successful call on this thread if the list has the same
// groups in the same order, otherwise compiles. The returned pointer may be shared with earlier
// callers, whose verdicts are cleared as well.
std::shared_ptr<const Filter> Filter::compileOrReuse(const sds_resbuf* list, std::string& error)
{
    thread_local std::vector<GivenGroup> lastGroups;
    thread_local std::shared_ptr<const Filter> last;
    std::vector<GivenGroup> groups = groupsOf(list);
    const bool known = std::none_of(groups.begin(), groups.end(), [](const GivenGroup& g) { return g.kind < 0; });
    if (last && known && groups == lastGroups) {
        last->forgetVerdicts();
        return last;
    }
    std::shared_ptr<const Filter> f(compile(list, error).release());
    // A list that fails to compile leaves the remembered pair untouched. The filter and its groups
    // are replaced together so that they always belong to each other.
    if (f && known) {
        last = f;
        lastGroups = std::move(groups);
    }
    return f;
}

bool Filter::matches(const OdDbEntity* entity) const
{
    if (!entity)
        return false;
    // An entity kept as read names its own type: its verdict is its own.
    if (!byProperties_ || classFactsOf(entity->isA()).raw)
        return testNode(*root_, Facts(entity));
    // Colour enters the key only if a test reads it. For a filter on layer alone, red and blue
    // lines on one layer and linetype share an entry instead of making two.
    const Verdict key{entity->isA(), entity->layerId().stub(), entity->linetypeId().stub(),
                      testsColour_ ? entity->colorIndex() : 0, false};
    auto same = [&key](const Verdict& v) {
        return v.cls == key.cls && v.layer == key.layer && v.linetype == key.linetype && v.colour == key.colour;
    };
    // Tries the last entry first, since neighbouring entities often share their properties. The
    // bounds check covers the empty list, where lastVerdict_ is 0.
    if (lastVerdict_ < verdicts_.size() && same(verdicts_[lastVerdict_]))
        return verdicts_[lastVerdict_].matches;
    for (std::size_t i = 0; i < verdicts_.size(); ++i)
        if (same(verdicts_[i])) {
            lastVerdict_ = i;
            return verdicts_[i].matches;
        }
    Verdict v = key;
    v.matches = testNode(*root_, Facts(entity));
    // The size is taken before the push, so it is the index of the entry about to be added.
    lastVerdict_ = verdicts_.size();
    verdicts_.push_back(v);
    return v.matches;
}

}  // namespace ichost
