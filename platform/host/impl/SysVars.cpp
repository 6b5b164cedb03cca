// System variables: a table of names with their value kind and value; a few
// are views of the session (CMDNAMES, UCS, LASTPOINT).
#include "host/impl/SysVars.h"

#include <cstring>
#include <map>

#include "host/Session.h"
#include "host/icut.h"
#include "host/impl/ScriptText.h"
#include "win/Codepage.h"

namespace ichost {

namespace {

// One variable's value: kind decides which of i, r, p and s holds it, and the others stay at their
// defaults. RTSHORT and RTLONG both use i, the two point kinds both use p.
struct Var {
    int kind = RTSHORT;     // RTSHORT, RTLONG, RTREAL, RTSTR, RT3DPOINT, RTPOINT
    bool readOnly = false;
    int i = 0;
    double r = 0;
    double p[3] = {0, 0, 0};
    std::string s;          // GBK
};

// The map is built at the first call and is empty until resetSysVars fills it; before that,
// getSysVar answers only LASTPOINT and the names that computed knows.
std::map<std::string, Var>& table()
{
    static std::map<std::string, Var> vars;
    return vars;
}

Var shortVar(int v, bool ro = false) { Var x; x.kind = RTSHORT; x.i = v; x.readOnly = ro; return x; }
Var longVar(int v) { Var x; x.kind = RTLONG; x.i = v; return x; }
Var realVar(double v) { Var x; x.kind = RTREAL; x.r = v; return x; }
Var strVar(const std::string& v, bool ro = false) { Var x; x.kind = RTSTR; x.s = v; x.readOnly = ro; return x; }
Var pointVar(int kind, double x0, double y0, double z0, bool ro = false)
{
    Var x; x.kind = kind; x.p[0] = x0; x.p[1] = y0; x.p[2] = z0; x.readOnly = ro; return x;
}

// Values the session computes.
bool computed(const std::string& name, Var& v)
{
    Session& s = session();
    double o[3], x[3], y[3];
    s.ucs(o, x, y);
    // These names are answered here before the table is looked at, and setSysVar refuses whatever
    // name this function knows, so a new branch also makes its variable read-only.
    if (name == "CMDNAMES") {
        std::string names;
        // Joins the names with an apostrophe in the order the session gives them: LINE and ZOOM
        // become LINE'ZOOM.
        for (const std::string& n : s.runningCommands())
            names += (names.empty() ? "" : "'") + n;
        // The session's names go from UTF-8 to GBK here because Var::s holds GBK.
        v = strVar(Utf8ToGbk(names), true);
    } else if (name == "CMDACTIVE") {
        v = shortVar(s.runningCommands().empty() ? 0 : 1, true);
    } else if (name == "UCSORG") {
        v = pointVar(RT3DPOINT, o[0], o[1], o[2], true);
    } else if (name == "UCSXDIR") {
        v = pointVar(RT3DPOINT, x[0], x[1], x[2], true);
    } else if (name == "UCSYDIR") {
        v = pointVar(RT3DPOINT, y[0], y[1], y[2], true);
    } else if (name == "WORLDUCS") {
        // For unit axes, x[0] == 1 and y[1] == 1 leave no room for other components, so two tests
        // cover both directions. The comparison is exact: an origin of 1e-12 already gives 0.
        const bool world = o[0] == 0 && o[1] == 0 && o[2] == 0 && x[0] == 1 && y[1] == 1;
        v = shortVar(world ? 1 : 0, true);
    } else {
        // v is left as it came in, which setSysVar relies on when it goes on to use its dummy for
        // LASTPOINT.
        return false;
    }
    return true;
}

}  // namespace

// Also the list of known names: setSysVar never adds an entry, so a new stored variable needs a
// line here. The kind chosen here is lasting, as it fixes the restype that getSysVar reports and
// the types that setSysVar accepts.
void resetSysVars()
{
    auto& t = table();
    t.clear();
    t["ORTHOMODE"] = shortVar(0);
    t["CMDECHO"] = shortVar(1);
    t["ATTREQ"] = shortVar(1);
    t["ATTDIA"] = shortVar(0);
    t["ATTMODE"] = shortVar(1);
    t["UNDOCTL"] = shortVar(5, true);   // undo on, grouped
    t["OSMODE"] = shortVar(0);
    t["SNAPMODE"] = shortVar(0);
    t["GRIDMODE"] = shortVar(0);
    t["PICKBOX"] = shortVar(3);         // pick box half size, drawing units
    t["APERTURE"] = shortVar(10);       // object snap aperture half size, drawing units
    t["PICKFIRST"] = shortVar(0);
    t["PICKADD"] = shortVar(1);
    t["HIGHLIGHT"] = shortVar(1);
    t["EXPERT"] = shortVar(0);
    t["FILEDIA"] = shortVar(0);
    t["CMDDIA"] = shortVar(0);
    t["AUNITS"] = shortVar(0);
    t["AUPREC"] = shortVar(0);
    t["LUNITS"] = shortVar(2);
    t["LUPREC"] = shortVar(4);
    t["ANGDIR"] = shortVar(0);
    t["PDMODE"] = shortVar(0);
    t["DRAGMODE"] = shortVar(2);
    t["INSUNITS"] = shortVar(4);
    t["MIRRTEXT"] = shortVar(0);
    t["TILEMODE"] = shortVar(1, true);
    t["CVPORT"] = shortVar(2);
    t["ERRNO"] = shortVar(0);
    t["USERI1"] = shortVar(0);
    t["USERI2"] = shortVar(0);
    t["USERI3"] = shortVar(0);
    t["USERI4"] = shortVar(0);
    t["USERI5"] = shortVar(0);
    t["DBMOD"] = shortVar(0);
    t["MAXSORT"] = longVar(1000);
    t["ANGBASE"] = realVar(0);
    t["TEXTSIZE"] = realVar(2.5);
    t["PDSIZE"] = realVar(0);
    t["LTSCALE"] = realVar(1);
    t["DIMSCALE"] = realVar(1);
    t["VIEWSIZE"] = realVar(1000);
    t["USERR1"] = realVar(0);
    t["USERR2"] = realVar(0);
    t["USERR3"] = realVar(0);
    t["USERR4"] = realVar(0);
    t["USERR5"] = realVar(0);
    t["ELEVATION"] = realVar(0);
    t["THICKNESS"] = realVar(0);
    t["CLAYER"] = strVar("0");
    t["CELTYPE"] = strVar("BYLAYER");
    t["TEXTSTYLE"] = strVar("Standard");
    t["DWGNAME"] = strVar("Drawing1.dxf");
    t["DWGPREFIX"] = strVar("./");
    t["ACADVER"] = strVar("15.0", true);
    t["PLATFORM"] = strVar("Linux", true);
    t["USERS1"] = strVar("");
    t["USERS2"] = strVar("");
    t["USERS3"] = strVar("");
    t["USERS4"] = strVar("");
    t["USERS5"] = strVar("");
    t["LASTPOINT"] = pointVar(RT3DPOINT, 0, 0, 0);
    t["INSBASE"] = pointVar(RT3DPOINT, 0, 0, 0);
    t["VIEWCTR"] = pointVar(RT3DPOINT, 0, 0, 0, true);
    t["SCREENSIZE"] = pointVar(RTPOINT, 1024, 768, 0, true);
    t["LIMMIN"] = pointVar(RTPOINT, 0, 0, 0);
    t["LIMMAX"] = pointVar(RTPOINT, 420, 297, 0);
    t["CECOLOR"] = strVar("BYLAYER");
}

// Looks in the session, then among the computed names, then in the table, with the name trimmed
// and upper-cased first. On RTERROR the result is not written. A string result is a new one that
// the caller must release, as sysVarInt does.
int getSysVar(const std::string& name, sds_resbuf* result)
{
    if (!result)
        return RTERROR;
    const std::string key = upper(trim(name));
    Var v;
    if (key == "LASTPOINT") {
        session().lastPoint(v.p);
        v.kind = RT3DPOINT;
    } else if (!computed(key, v)) {
        auto it = table().find(key);
        if (it == table().end())
            return RTERROR;
        v = it->second;
    }
    result->restype = static_cast<short>(v.kind);
    switch (v.kind) {
    case RTSHORT: result->resval.rint = static_cast<short>(v.i); break;
    case RTLONG: result->resval.rlong = v.i; break;
    case RTREAL: result->resval.rreal = v.r; break;
    case RTSTR: result->resval.rstring = icutNewString(v.s.c_str()); break;
    // Both point kinds land here and get three doubles, so a 2D variable such as LIMMAX also
    // delivers its stored z.
    default: std::memcpy(result->resval.rpoint, v.p, sizeof v.p); break;
    }
    return RTNORM;
}

int setSysVar(const std::string& name, const sds_resbuf* value)
{
    if (!value)
        return RTERROR;
    const std::string key = upper(trim(name));
    Var dummy;
    // Called only to learn whether the name is computed; the value put into dummy is dropped.
    if (computed(key, dummy))
        return RTERROR;   // read-only views
    auto it = table().find(key);
    if (key != "LASTPOINT" && it == table().end())
        return RTERROR;
    // For LASTPOINT, dummy is a scratch value handed to the session at the end. For other names v
    // refers to the table entry itself, so assigning to it changes the variable.
    Var& v = key == "LASTPOINT" ? dummy : it->second;
    // A fresh Var is RTSHORT, so without this line the switch would expect an integer for
    // LASTPOINT.
    if (key == "LASTPOINT")
        v.kind = RT3DPOINT;
    if (v.readOnly)
        return RTERROR;
    const int given = value->restype;
    switch (v.kind) {
    case RTSHORT:
    case RTLONG:
        // Either integer width is taken for either kind. A real is refused, not rounded: 2.0 for
        // OSMODE gives RTERROR.
        if (given == RTSHORT) v.i = value->resval.rint;
        else if (given == RTLONG) v.i = value->resval.rlong;
        else return RTERROR;
        if (v.kind == RTSHORT && (v.i < -32768 || v.i > 32767))
            return RTERROR;
        break;
    case RTREAL:
        // Integers widen, so a short 2 given to LTSCALE is stored as 2.0.
        if (given == RTREAL || given == RTANG) v.r = value->resval.rreal;
        else if (given == RTSHORT) v.r = value->resval.rint;
        else if (given == RTLONG) v.r = value->resval.rlong;
        else return RTERROR;
        break;
    case RTSTR:
        if (given != RTSTR || !value->resval.rstring)
            return RTERROR;
        // Copies the characters, so the caller keeps ownership of its buffer.
        v.s = value->resval.rstring;
        break;
    default:
        if (given != RTPOINT && given != RT3DPOINT)
            return RTERROR;
        v.p[0] = value->resval.rpoint[0];
        v.p[1] = value->resval.rpoint[1];
        // The z of a 2D value is not read: giving (5, 6) as RTPOINT to INSBASE stores (5, 6, 0).
        v.p[2] = given == RT3DPOINT ? value->resval.rpoint[2] : 0.0;
        break;
    }
    if (key == "LASTPOINT")
        session().setLastPoint(v.p);
    return RTNORM;
}

// A real variable counts as a miss here: with LTSCALE stored as a real, sysVarInt("LTSCALE", 7)
// gives 7.
int sysVarInt(const std::string& name, int fallback)
{
    sds_resbuf rb;
    if (getSysVar(name, &rb) != RTNORM)
        return fallback;
    if (rb.restype == RTSHORT) return rb.resval.rint;
    if (rb.restype == RTLONG) return rb.resval.rlong;
    // getSysVar made this string for the caller, so it has to be released before the fallback is
    // returned.
    if (rb.restype == RTSTR) icad_free(rb.resval.rstring);
    return fallback;
}

// Unlike sysVarInt it takes all three numeric kinds, so PICKBOX at its default of 3 comes back as
// 3.0.
double sysVarReal(const std::string& name, double fallback)
{
    sds_resbuf rb;
    if (getSysVar(name, &rb) != RTNORM)
        return fallback;
    if (rb.restype == RTREAL) return rb.resval.rreal;
    if (rb.restype == RTSHORT) return rb.resval.rint;
    if (rb.restype == RTLONG) return rb.resval.rlong;
    if (rb.restype == RTSTR) icad_free(rb.resval.rstring);
    return fallback;
}

}  // namespace ichost
