// SETVAR: name, then a new value of the variable's own kind; Enter keeps it.
#include <string>

#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/ScriptText.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

// Gives the text that the prompt shows between < and > as the current value. A null string and a
// kind without a case both come out as empty text.
std::string ValueText(const sds_resbuf& v) {
    switch (v.restype) {
    case RTSHORT: return std::to_string(v.resval.rint);
    case RTLONG: return std::to_string(v.resval.rlong);
    case RTREAL: return formatNumber(v.resval.rreal);
    case RTSTR: return v.resval.rstring ? v.resval.rstring : "";
    case RTPOINT: return formatPoint(v.resval.rpoint, false);
    case RT3DPOINT: return formatPoint(v.resval.rpoint, true);
    default: return std::string();
    }
}

}  // namespace

void setvar() {
    char name[512] = "";
    if (icedGetString(0, GBK("输入变量名: "), name) != RTNORM || name[0] == '\0')
        return;
    // The upper-case form is used for the lookup, the prompt and the final set, while the message
    // for an unknown name repeats what was typed.
    const std::string upperName = upper(name);
    sds_resbuf current{};
    if (icedGetVar(upperName.c_str(), &current) != RTNORM) {
        icutPrintf(GBK("未知变量名“%s”。\n"), name);
        return;
    }
    // The text is copied out first, because the string that icedGetVar hands over is freed right
    // after.
    const std::string shown = ValueText(current);
    if (current.restype == RTSTR)
        icad_free(current.resval.rstring);
    const std::string prompt = Utf8ToGbk("输入 ") + upperName + Utf8ToGbk(" 的新值 <") + shown + ">: ";

    sds_resbuf value{};
    // The new value carries the type read from the variable, and the same type picks which
    // question is asked.
    value.restype = current.restype;
    char text[512] = "";
    // A kind with no case below keeps RTERROR and so leaves without setting anything.
    int st = RTERROR;
    switch (current.restype) {
    case RTSHORT:
    case RTLONG: {
        int i = 0;
        st = icedGetInt(prompt.c_str(), &i);
        if (current.restype == RTSHORT)
            value.resval.rint = static_cast<short>(i);
        else
            value.resval.rlong = i;
        break;
    }
    case RTREAL:
        st = icedGetReal(prompt.c_str(), &value.resval.rreal);
        break;
    case RTSTR:
        // The 1 lets the answer contain spaces; the name above is read with 0.
        st = icedGetString(1, prompt.c_str(), text);
        // Enter arrives here as a normal but empty answer. It is turned into RTNONE so that it
        // keeps the value, as it does for the other kinds.
        if (st == RTNORM && text[0] == '\0')
            st = RTNONE;
        // Points into the local buffer, which outlives the icedSetVar call below, so this string
        // is not freed.
        value.resval.rstring = text;
        break;
    case RTPOINT:
    case RT3DPOINT:
        st = icedGetPoint(nullptr, prompt.c_str(), value.resval.rpoint);
        break;
    default:
        break;
    }
    if (st != RTNORM)
        return;  // Enter keeps the value; Escape leaves it too
    if (icedSetVar(upperName.c_str(), &value) != RTNORM)
        icutPrintf(GBK("变量 %s 不能设为该值（只读或类型不符）。\n"), upperName.c_str());
}

}  // namespace cmd
}  // namespace ichost
