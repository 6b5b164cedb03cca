#include "host/commands/HostCommands.h"

#include "host/IcEdCommandStack.h"

namespace ichost {

const char* const kHostCommandGroup = "ICAD_HOST";

void registerHostCommands() {
    struct Entry {
        const char* name;
        IcRxFunctionPtr function;
    };
    static const Entry table[] = {
        {"LINE", cmd::line},     {"PLINE", cmd::pline},   {"ARC", cmd::arc},
        {"CIRCLE", cmd::circle}, {"TEXT", cmd::text},     {"POINT", cmd::point},
        {"LAYER", cmd::layer},   {"INSERT", cmd::insert}, {"MOVE", cmd::move},
        {"ERASE", cmd::erase},   {"UNDO", cmd::undo},     {"UCS", cmd::ucs},
        {"SETVAR", cmd::setvar}, {"OPEN", cmd::open},     {"SAVE", cmd::save},
        {"SAVEAS", cmd::saveas}, {"APPLOAD", cmd::appload}, {"COPY", cmd::copy},
        {"ROTATE", cmd::rotate}, {"SCALE", cmd::scale},   {"MIRROR", cmd::mirror},
    };
    IcEdCommandStack* stack = odedRegCmds();
    for (const Entry& e : table)
        stack->addCommand(kHostCommandGroup, e.name, e.name, ICRX_CMD_MODAL, e.function);
}

namespace {
// The commands are there as soon as the host library is.
struct Registrar {
    Registrar() { registerHostCommands(); }
} g_registrar;
}  // namespace

}  // namespace ichost
