// The command table. Each command's row names its entry function, declared
// in a header of the area that implements it; a command joins the module by
// its include and its row here, kept in this order:
//   QV_CONFIG qg, QV_LAYOUT ql, QV_DELETE qd, QV_NUMEDIT qe, QV_SUMMARY qs, QV_TBEDIT qt,
// then the commands added since: QV_AUTONUM qa, QV_EXPORT qx.
#include "quarvel/commands/CommandTable.h"

#include <iterator>

#include "quarvel/commands/QuarvelCommands.h"
#include "quarvel/layout/LayoutCommands.h"
#include "quarvel/layout/NumberDelete.h"
#include "quarvel/summary/ExportCommand.h"
#include "quarvel/summary/SummaryCommands.h"

const char kQuarvelCommandGroup[] = "IArxQuarvel";

namespace {

const SQuarvelCommand kCommands[] = {
    {"QV_CONFIG", "qg", &QvConfig},
    {"QV_LAYOUT", "ql", &QV_LAYOUT},
    {"QV_DELETE", "qd", &QV_DELETE},
    {"QV_NUMEDIT", "qe", &QV_NUMEDIT},
    {"QV_SUMMARY", "qs", &QV_SUMMARY},
    {"QV_TBEDIT", "qt", &QV_TBEDIT},
    {"QV_AUTONUM", "qa", &QV_AUTONUM},
    {"QV_EXPORT", "qx", &QV_EXPORT},
};

}  // namespace

const SQuarvelCommand* QuarvelCommands() { return kCommands; }
std::size_t QuarvelCommandCount() { return std::size(kCommands); }
