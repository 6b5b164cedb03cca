// Prompts and typed answers: points, numbers, strings, keywords, commands,
// system variables, coordinate systems, temporary vectors.
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/Drawing.h"
#include "host/impl/Names.h"
#include "host/impl/Osnap.h"
#include "host/impl/Prompt.h"
#include "host/impl/ScriptText.h"
#include "host/impl/SysVars.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDbText.h"
#include "win/Codepage.h"

namespace ichost {

namespace {
// Turns answers read from the session into points, numbers, strings and keywords, and passes
// commands, conversions and temporary vectors on to it. icedInitGet leaves its bits and keywords
// in the pending globals, and the next InputCall takes and clears them, so they govern a single
// request. The point, number and keyword getters loop: read sorts an answer into cancel, empty,
// keyword or value, and an unusable value is rejected and asked for again. A recognised keyword
// waits in g_lastKeyword for icedGetInput. Text is UTF-8 towards the session and GBK towards
// callers.
int g_pendingBits = 0;
std::string g_pendingKeywords;
// GBK text of the last keyword or other input accepted. It outlives its InputCall and is replaced,
// not cleared, by a later one.
std::string g_lastKeyword;

// The keyword a typed answer names. A keyword's capitals are its
// abbreviation ("LType": LT); when they lead the keyword every longer
// beginning of it names it too (LTY, LTYP, LTYPE). "LTYPE,LT" gives the
// abbreviation after a comma. Otherwise the whole word, in any case.
bool matchKeyword(const std::string& keywords, const std::string& typedGbk, std::string& found)
{
    const std::string t = upper(trim(typedGbk));
    if (t.empty())
        return false;
    // The list is tried in order, so when an answer fits two keywords the first one wins.
    for (const std::string& k : words(keywords)) {
        std::string key = k;
        if (!key.empty() && key[0] == '_')
            key = key.substr(1);
        std::string abbreviation;
        const std::size_t comma = key.find(',');
        if (comma != std::string::npos) {
            abbreviation = upper(key.substr(comma + 1));
            key = key.substr(0, comma);
        } else {
            // Capitals are collected wherever they stand: "LType" gives LT, "eXit" gives X.
            for (char c : key)
                if (c >= 'A' && c <= 'Z')
                    abbreviation += c;
        }
        const std::string whole = upper(key);
        // Longer beginnings count only if the word starts with its abbreviation. For "LType" the
        // answer LTY matches, but L is too short; for "eXit" just X and EXIT match, since EXIT
        // does not begin with X.
        const bool leading = !abbreviation.empty() && whole.compare(0, abbreviation.size(), abbreviation) == 0;
        const bool named = t == whole || t == abbreviation ||
                           (leading && t.size() > abbreviation.size() && whole.compare(0, t.size(), t) == 0);
        // An entry such as ",X" has an abbreviation but no word, so there is nothing to report as
        // found.
        if (named && !key.empty()) {
            found = key;
            return true;
        }
    }
    return false;
}
}  // namespace

// Members copy the pending values before the body clears them. A request nested in this one
// therefore starts with no bits and no keywords, while this one keeps its own through all its
// retries.
InputCall::InputCall() : bits(g_pendingBits), keywords(g_pendingKeywords)
{
    g_pendingBits = 0;
    g_pendingKeywords.clear();
}

Read InputCall::read(const std::string& promptUtf8, Answer& answer)
{
    session().setPromptKeywords(GbkToUtf8(keywords));
    const bool got = session().readAnswer(promptUtf8, answer);
    // Cleared before the result is looked at, so a cancelled read leaves no keywords behind in the
    // session.
    session().setPromptKeywords(std::string());
    if (!got)
        return Read::kCancel;
    // Entities, selection sets and other answers without text skip the empty and keyword tests.
    // Callers must check the kind before they use the line.
    if (answer.kind != Answer::kLine)
        return Read::kValue;
    if (trim(answer.line).empty())
        return Read::kEmpty;
    std::string kw;
    // Keywords come before any parsing as a value: with "3P" in the list, a typed 3p is the
    // keyword, whatever a parser would make of it.
    if (!keywords.empty() && matchKeyword(keywords, Utf8ToGbk(answer.line), kw)) {
        g_lastKeyword = kw;
        return Read::kKeyword;
    }
    return Read::kValue;
}

// The last resort once parsing has failed: with RSG_OTHER the trimmed line is stored as if it were
// a keyword, so the caller can report success and icedGetInput can hand the text out.
bool InputCall::takesOtherInput(const Answer& answer)
{
    if (!(bits & RSG_OTHER) || answer.kind != Answer::kLine)
        return false;
    g_lastKeyword = Utf8ToGbk(trim(answer.line));
    return true;
}

// Writes the message and nothing more; asking again is up to the caller's loop.
void InputCall::reject(const std::string& messageUtf8)
{
    session().newLine();
    session().write(messageUtf8 + "\n");
}

std::string gbkPrompt(const char* prompt, const char* fallbackUtf8)
{
    // A given prompt is used as it stands, even an empty one. Only the fallback gets a line break
    // in front, and it is UTF-8 already, so it must not be converted.
    return prompt ? GbkToUtf8(prompt) : "\n" + std::string(fallbackUtf8);
}

void setLastKeyword(const std::string& gbk) { g_lastKeyword = gbk; }

namespace {

// Ortho: the point moved onto the horizontal or vertical through base (UCS).
void applyOrtho(const double base[3], double p[3])
{
    // The larger offset decides and a tie goes to the horizontal. From base (0,0) the point (5,3)
    // becomes (5,0) and (3,5) becomes (0,5); Z stays as it was.
    if (std::fabs(p[0] - base[0]) >= std::fabs(p[1] - base[1]))
        p[1] = base[1];
    else
        p[0] = base[0];
}

int getPointImpl(const sds_point base, const char* prompt, sds_point result, const char* fallback)
{
    // Both objects live outside the loop, so the bits, the keywords and a chosen snap kind last
    // from one answer to the next.
    InputCall call;
    PointSnap snap;
    for (;;) {
        Answer a;
        switch (call.read(gbkPrompt(prompt, fallback), a)) {
        case Read::kCancel: return RTCAN;
        case Read::kKeyword: return RTKWORD;
        case Read::kEmpty:
            // Under RSG_NONULL Enter asks again; otherwise RTNONE leaves result untouched, so a
            // default the caller put there survives.
            if (call.bits & RSG_NONULL) {
                call.reject("需要点。");
                continue;
            }
            return RTNONE;
        case Read::kValue: break;
        }
        // This must run before parsePoint, since a snap kind may stand in front of the point on
        // the same line.
        if (snap.takesKind(a))
            continue;
        double last[3], p[3];
        session().lastPoint(last);
        if (a.kind != Answer::kLine || !parsePoint(a.line, last, p)) {
            if (call.takesOtherInput(a))
                return RTKWORD;
            call.reject(call.keywords.empty() ? "需要点。" : "需要点或选项关键字。");
            continue;
        }
        const PointSnap::Result snapped = snap.apply(a, p);
        if (snapped == PointSnap::kMissed)
            continue;
        // Ortho needs a base and a point taken as typed. A snapped point stays where the snap put
        // it, or it would be pulled off the geometry.
        if (base && snapped == PointSnap::kAsTyped && sysVarInt("ORTHOMODE") != 0)
            applyOrtho(base, p);
        // Stored after snap and ortho, so the last point is the same point the caller receives.
        session().setLastPoint(p);
        std::memcpy(result, p, sizeof(sds_point));
        return RTNORM;
    }
}

// Digits with an optional sign, as an integer is typed.
bool wholeNumberText(const std::string& line)
{
    const std::string t = trim(line);
    // Starting behind the sign makes one test cover both the empty text and a lone "-" or "+".
    std::size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9')
            return false;
    return true;
}

// A number, optionally constrained by the RSG bits.
int getNumberImpl(const char* prompt, double& value, bool integer, const sds_point base, bool angle,
                  bool measure)
{
    // value is written only with RTNORM. With measure a point may stand in for the number, and
    // with angle a typed number is taken as degrees and returned in radians.
    InputCall call;
    PointSnap snap;
    for (;;) {
        Answer a;
        switch (call.read(gbkPrompt(prompt, integer ? "输入整数: " : "输入数值: "), a)) {
        case Read::kCancel: return RTCAN;
        case Read::kKeyword: return RTKWORD;
        case Read::kEmpty:
            if (call.bits & RSG_NONULL) {
                call.reject("需要数值。");
                continue;
            }
            return RTNONE;
        case Read::kValue: break;
        }
        if (measure && snap.takesKind(a))
            continue;
        double v = 0;
        // The number is tried before the point, so "5" under measure is a distance of 5 and not a
        // coordinate.
        bool ok = a.kind == Answer::kLine && parseNumber(a.line, v);
        if (ok && integer && !wholeNumberText(a.line))
            ok = false;   // "3.0" or "3e0" is no integer answer
        // Only typed angles are converted, 180 giving pi; an angle measured from points is set
        // further down and skips this step.
        if (ok && angle)
            v = v * M_PI / 180.0;
        double last[3], p[3];
        session().lastPoint(last);
        if (!ok && measure && a.kind == Answer::kLine && parsePoint(a.line, last, p)) {
            if (snap.apply(a, p) == PointSnap::kMissed)
                continue;
            // A point answers a distance or an angle from the base point;
            // without one it is the first of two points.
            double from[3];
            if (base) {
                std::memcpy(from, base, sizeof from);
            } else {
                // The first point becomes the last point before the second is asked for, so the
                // second is parsed against it. It is also passed as base, which lets ortho apply.
                session().setLastPoint(p);
                std::memcpy(from, p, sizeof from);
                // The nested request builds its own InputCall and finds nothing pending, so this
                // request's keywords are not offered for the second point.
                const int st = getPointImpl(from, nullptr, p, "指定第二点: ");
                // Cancel or Enter at the second point ends the whole request with that status
                // instead of going back to the first.
                if (st != RTNORM)
                    return st;
            }
            // RSG_2D leaves Z out: from (0,0,0) to (3,4,12) the distance is 5.
            if (angle)
                v = icutAngle(from, p);
            else if (call.bits & RSG_2D)
                v = std::hypot(p[0] - from[0], p[1] - from[1]);
            else
                v = icutDistance(from, p);
            ok = true;
        }
        // Integers are held to the signed 16-bit range: 32767 passes and 32768 is refused.
        // icedGetInt relies on this for its cast.
        if (ok && integer && (v != std::floor(v) || v < -32768 || v > 32767))
            ok = false;
        if (!ok) {
            if (call.takesOtherInput(a))
                return RTKWORD;
            call.reject(integer ? "需要整数值。" : "需要数值。");
            continue;
        }
        // Both limits are tested after measuring as well, so a zero distance between two points is
        // refused just like a typed 0.
        if ((call.bits & RSG_NOZERO) && v == 0) {
            call.reject("值不能为零。");
            continue;
        }
        if ((call.bits & RSG_NONEG) && v < 0) {
            call.reject("值必须为正。");
            continue;
        }
        value = v;
        return RTNORM;
    }
}

}  // namespace
}  // namespace ichost

using namespace ichost;

int icedPrompt(const char* text)
{
    if (!text)
        return RTERROR;
    session().writeMessage(GbkToUtf8(text));
    return RTNORM;
}

// Only stores the values for the next request. A second call before that request replaces the
// first, and null keywords empty the list.
int icedInitGet(int bits, const char* keywords)
{
    g_pendingBits = bits;
    g_pendingKeywords = keywords ? keywords : "";
    return RTNORM;
}

int icedGetInput(char* result)
{
    if (!result)
        return RTERROR;
    // strncpy pads with zeros up to 511 bytes, so the buffer must hold 512 even for a short
    // keyword. The text is not used up; asking again gives the same answer.
    std::strncpy(result, g_lastKeyword.c_str(), 511);
    result[511] = '\0';
    return RTNORM;
}

int icedGetPoint(const sds_point base, const char* prompt, sds_point result)
{
    return result ? getPointImpl(base, prompt, result, "指定点: ") : RTERROR;
}

// Takes the same path as icedGetPoint; only the fallback prompt differs.
int icedGetCorner(const sds_point base, const char* prompt, sds_point result)
{
    return result ? getPointImpl(base, prompt, result, "指定对角点: ") : RTERROR;
}

int icedGetReal(const char* prompt, sds_real* result)
{
    double v = 0;
    const int st = getNumberImpl(prompt, v, false, nullptr, false, false);
    // A null result is allowed: the answer is still read and checked, then dropped. With any
    // status but RTNORM the caller's value stays as it was.
    if (st == RTNORM && result)
        *result = v;
    return st;
}

int icedGetInt(const char* prompt, int* result)
{
    double v = 0;
    const int st = getNumberImpl(prompt, v, true, nullptr, false, false);
    // The cast loses nothing, because getNumberImpl lets only whole numbers from -32768 to 32767
    // through.
    if (st == RTNORM && result)
        *result = static_cast<int>(v);
    return st;
}

// With a base one point gives the distance from it; with a null base two points are asked for. A
// typed number needs neither.
int icedGetDist(const sds_point base, const char* prompt, sds_real* result)
{
    double v = 0;
    const int st = getNumberImpl(prompt, v, false, base, false, true);
    if (st == RTNORM && result)
        *result = v;
    return st;
}

int icedGetAngle(const sds_point base, const char* prompt, sds_real* result)
{
    double v = 0;
    const int st = getNumberImpl(prompt, v, false, base, true, true);
    if (st == RTNORM && result)
        *result = v;
    return st;
}

int icedGetString(int cronly, const char* prompt, char* result)
{
    if (!result)
        return RTERROR;
    InputCall call;
    Answer a;
    // Cancel is the only result treated apart. Enter, a keyword and plain text all end in RTNORM
    // with the typed text, so an empty answer is an empty string and not RTNONE.
    const Read r = call.read(gbkPrompt(prompt, "输入文字: "), a);
    if (r == Read::kCancel)
        return RTCAN;
    std::string text = a.kind == Answer::kLine ? Utf8ToGbk(a.line) : std::string();
    // With cronly 0, "A B" gives "A", and an answer that begins with a space gives an empty
    // string.
    if (!cronly) {
        const std::size_t sp = text.find(' ');   // a space ends the answer
        if (sp != std::string::npos)
            text = text.substr(0, sp);
    }
    // As in icedGetInput, the buffer must hold 512 bytes.
    std::strncpy(result, text.c_str(), 511);
    result[511] = '\0';
    return RTNORM;
}

// A matched keyword answers RTNORM here, where the point and number getters answer RTKWORD. result
// may be null; the text of a match can then be fetched with icedGetInput.
int icedGetKword(const char* prompt, char* result)
{
    InputCall call;
    for (;;) {
        Answer a;
        switch (call.read(gbkPrompt(prompt, "输入选项: "), a)) {
        case Read::kCancel: return RTCAN;
        case Read::kEmpty:
            if (call.bits & RSG_NONULL) {
                call.reject("需要选项关键字。");
                continue;
            }
            if (result)
                result[0] = '\0';
            return RTNONE;
        case Read::kKeyword:
            if (result) {
                std::strncpy(result, g_lastKeyword.c_str(), 511);
                result[511] = '\0';
            }
            return RTNORM;
        case Read::kValue:
            // Without a keyword list there is nothing to match, so any non-empty line is accepted,
            // trimmed but otherwise whole. This path does not touch g_lastKeyword.
            if (call.keywords.empty() && a.kind == Answer::kLine) {
                const std::string w = Utf8ToGbk(trim(a.line));
                if (result) {
                    std::strncpy(result, w.c_str(), 511);
                    result[511] = '\0';
                }
                return RTNORM;
            }
            if (call.takesOtherInput(a)) {
                if (result) {
                    std::strncpy(result, g_lastKeyword.c_str(), 511);
                    result[511] = '\0';
                }
                return RTNORM;
            }
            call.reject("无效的选项关键字。");
            continue;
        }
    }
}

// --- Commands -------------------------------------------------------------

namespace {

// args is taken by reference so that every va_arg here moves the caller's list on. Each case must
// read exactly the type that was passed, or the arguments behind it are misread.
bool answerFrom(int type, va_list& args, Answer& a)
{
    // A fresh Answer is an empty line, which is what RTNONE sends as Enter.
    a = Answer();
    switch (type) {
    case RTSTR: {
        const char* s = va_arg(args, const char*);
        const std::string text = s ? s : "";
        // A string of one backslash hands this answer over to the user instead of sending text.
        if (text == "\\") {
            a.kind = Answer::kPause;
        } else {
            a.line = GbkToUtf8(text);
        }
        return true;
    }
    case RTPOINT:
    case RT3DPOINT: {
        const double* p = va_arg(args, const double*);
        if (!p)
            return false;
        a.line = formatPoint(p, type == RT3DPOINT);
        return true;
    }
    case RTREAL:
    case RTANG:
        // Angles come in radians and go out as typed degrees, the reverse of getNumberImpl: pi/2
        // is sent as 90.
        a.line = formatNumber(type == RTANG ? va_arg(args, double) * 180.0 / M_PI : va_arg(args, double));
        return true;
    case RTSHORT:
    case RTLONG:
        a.line = std::to_string(va_arg(args, int));
        return true;
    case RTENAME:
    case RTPICKS: {
        const std::int32_t* n = va_arg(args, const std::int32_t*);
        if (!n)
            return false;
        a.kind = type == RTENAME ? Answer::kEntity : Answer::kSelectionSet;
        a.name[0] = n[0];
        a.name[1] = n[1];
        return true;
    }
    case RTNONE:
        return true;   // Enter
    default:
        // The size of an unknown argument is not known, so the list cannot be read past it and the
        // caller has to stop.
        return false;
    }
}

}  // namespace

int icedCommand(int restype, ...)
{
    va_list args;
    va_start(args, restype);
    std::vector<Answer> answers;
    bool ok = true;
    // The list must end with a 0 type. All answers are gathered before anything runs, so a bad
    // argument late in the list leaves no half-run command.
    for (int type = restype; type != 0; type = va_arg(args, int)) {
        Answer a;
        if (!answerFrom(type, args, a)) {
            ok = false;
            break;
        }
        answers.push_back(a);
    }
    va_end(args);
    if (!ok)
        return RTERROR;
    return session().runFed(std::move(answers));
}

int icedCmd(const sds_resbuf* arguments)
{
    std::vector<Answer> answers;
    // Same mapping as answerFrom, read from a chain instead of varargs. An unknown type returns
    // before runFed, so nothing has run by then.
    for (const sds_resbuf* rb = arguments; rb; rb = rb->rbnext) {
        Answer a;
        switch (rb->restype) {
        case RTSTR:
            if (rb->resval.rstring && std::strcmp(rb->resval.rstring, "\\") == 0)
                a.kind = Answer::kPause;
            else
                a.line = GbkToUtf8(rb->resval.rstring ? rb->resval.rstring : "");
            break;
        case RTPOINT: case RT3DPOINT: a.line = formatPoint(rb->resval.rpoint, rb->restype == RT3DPOINT); break;
        case RTREAL: a.line = formatNumber(rb->resval.rreal); break;
        case RTANG: a.line = formatNumber(rb->resval.rreal * 180.0 / M_PI); break;
        case RTSHORT: a.line = std::to_string(rb->resval.rint); break;
        case RTLONG: a.line = std::to_string(rb->resval.rlong); break;
        case RTENAME: case RTPICKS:
            a.kind = rb->restype == RTENAME ? Answer::kEntity : Answer::kSelectionSet;
            a.name[0] = rb->resval.rlname[0];
            a.name[1] = rb->resval.rlname[1];
            break;
        case RTNONE: break;
        default: return RTERROR;
        }
        answers.push_back(a);
    }
    return session().runFed(std::move(answers));
}

int icedPostCommand(const char* line)
{
    if (!line)
        return RTERROR;
    session().postCommand(GbkToUtf8(line));
    return RTNORM;
}

// --- System variables -------------------------------------------------------

int icedGetVar(const char* name, sds_resbuf* result)
{
    return name ? getSysVar(name, result) : RTERROR;
}

int icedSetVar(const char* name, const sds_resbuf* value)
{
    return name ? setSysVar(name, value) : RTERROR;
}

// --- Coordinate systems -----------------------------------------------------

namespace {

// 0 world, 1 UCS; -1 unusable. Display and paper space are the UCS here;
// an entity's or an extrusion's own system is arbitrary-axis.
int systemOf(const sds_resbuf* rb, double zAxis[3])
{
    // zAxis is written for an entity or a direction and left alone for the numbered systems.
    // Result 2 tells toWorld and fromWorld that it holds a unit vector to build axes from.
    if (!rb)
        return -1;
    if (rb->restype == RTSHORT) {
        if (rb->resval.rint == 0) return 0;
        if (rb->resval.rint >= 1 && rb->resval.rint <= 3) return 1;
        return -1;
    }
    if (rb->restype == RTENAME) {
        // The entity's own system: arbitrary axes of its normal (the world for +Z).
        LookAt look(idOfName(rb->resval.rlname));
        const OdDbEntity* e = look.entity();
        if (!e)
            return -1;
        // Entity types not listed below keep +Z and so count as world.
        OdGeVector3d n = OdGeVector3d::kZAxis;
        if (const OdDbCircle* c = OdDbCircle::cast(e)) n = c->normal();
        else if (const OdDbArc* a = OdDbArc::cast(e)) n = a->normal();
        else if (const OdDbText* t = OdDbText::cast(e)) n = t->normal();
        else if (const OdDbPolyline* p = OdDbPolyline::cast(e)) n = p->normal();
        else if (const OdDbBlockReference* r = OdDbBlockReference::cast(e)) n = r->normal();
        else if (const OdDbPoint* pt = OdDbPoint::cast(e)) n = pt->normal();
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len == 0)
            return -1;
        zAxis[0] = n.x / len;
        zAxis[1] = n.y / len;
        zAxis[2] = n.z / len;
        // A normal along +Z, such as (0,0,5), becomes exactly 1 here, and its axes are the world's
        // own, so the conversion can be skipped.
        return zAxis[2] == 1 ? 0 : 2;
    }
    if (rb->restype == RT3DPOINT) {
        std::memcpy(zAxis, rb->resval.rpoint, 3 * sizeof(double));
        const double len = std::sqrt(zAxis[0] * zAxis[0] + zAxis[1] * zAxis[1] + zAxis[2] * zAxis[2]);
        // A zero vector has no direction, and dividing by its length would fill the axes with NaN.
        if (len == 0)
            return -1;
        for (int i = 0; i < 3; ++i)
            zAxis[i] /= len;
        return 2;
    }
    return -1;
}

// The arbitrary-axis frame of an extrusion direction.
void arbitraryAxes(const double z[3], double x[3], double y[3])
{
    // z must be a unit vector; systemOf sees to that.
    const double wy[3] = {0, 1, 0}, wz[3] = {0, 0, 1};
    // Close to the Z axis the cross product with world Z would shrink to nothing, so world Y is
    // used there. (0,0,-1) gives x (-1,0,0) and y (0,1,0); (1,0,0) gives x (0,1,0) and y (0,0,1).
    const double* a = (std::fabs(z[0]) < 1.0 / 64 && std::fabs(z[1]) < 1.0 / 64) ? wy : wz;
    x[0] = a[1] * z[2] - a[2] * z[1];
    x[1] = a[2] * z[0] - a[0] * z[2];
    x[2] = a[0] * z[1] - a[1] * z[0];
    const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int i = 0; i < 3; ++i)
        x[i] /= lx;
    // z and x are perpendicular unit vectors, so y has length 1 without being normalised.
    y[0] = z[1] * x[2] - z[2] * x[1];
    y[1] = z[2] * x[0] - z[0] * x[2];
    y[2] = z[0] * x[1] - z[1] * x[0];
}

void toWorld(int sys, const double z[3], const double in[3], double out[3], bool disp)
{
    if (sys == 0) {
        std::memcpy(out, in, 3 * sizeof(double));
    } else if (sys == 1) {
        session().ucsToWorld(in, out, disp);
    } else {
        // disp plays no part here: these axes share the world's origin, so points and
        // displacements turn alike.
        double x[3], y[3];
        arbitraryAxes(z, x, y);
        double r[3];
        for (int i = 0; i < 3; ++i)
            r[i] = in[0] * x[i] + in[1] * y[i] + in[2] * z[i];
        // Copied only once all three sums are done, so in this branch out may be the same array as
        // in.
        std::memcpy(out, r, sizeof r);
    }
}

void fromWorld(int sys, const double z[3], const double in[3], double out[3], bool disp)
{
    if (sys == 0) {
        std::memcpy(out, in, 3 * sizeof(double));
    } else if (sys == 1) {
        session().worldToUcs(in, out, disp);
    } else {
        double x[3], y[3];
        arbitraryAxes(z, x, y);
        // The axes are orthonormal, so dot products with them undo the sums in toWorld.
        const double r[3] = {in[0] * x[0] + in[1] * x[1] + in[2] * x[2], in[0] * y[0] + in[1] * y[1] + in[2] * y[2],
                             in[0] * z[0] + in[1] * z[1] + in[2] * z[2]};
        std::memcpy(out, r, sizeof r);
    }
}

}  // namespace

int icedTrans(const sds_point point, const sds_resbuf* from, const sds_resbuf* to, int disp, sds_point result)
{
    if (!point || !result)
        return RTERROR;
    // Both conversions go by way of world coordinates, so each system needs to know only its own
    // way there and back. From direction (0,0,-1) to world, (1,2,3) becomes (-1,2,-3).
    double zf[3] = {0, 0, 1}, zt[3] = {0, 0, 1};
    const int sf = systemOf(from, zf), st = systemOf(to, zt);
    if (sf < 0 || st < 0)
        return RTERROR;
    double world[3];
    toWorld(sf, zf, point, world, disp != 0);
    fromWorld(st, zt, world, result, disp != 0);
    return RTNORM;
}

// --- Temporary graphics and the main window --------------------------------

int icedGrDraw(const sds_point from, const sds_point to, int color, int highlight)
{
    if (!from || !to)
        return RTERROR;
    TempVector v;
    std::memcpy(v.from, from, sizeof v.from);
    std::memcpy(v.to, to, sizeof v.to);
    v.color = color;
    v.highlight = highlight;
    session().addTempVector(v);
    return RTNORM;
}

HWND sds_getmainhwnd()
{
    // Being static, it gives the same non-null value on every call.
    static int mainWindow;   // an address that stands for the host's main window
    return reinterpret_cast<HWND>(&mainWindow);
}
