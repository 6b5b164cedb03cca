// APPLOAD: loads a module file, or with the option U unloads one.
#include <string>

#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/ScriptText.h"
#include "host/modules/ModuleLoader.h"
#include "oddb/dxf/DxfProxies.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {

void appload() {
    char answer[512] = "";
    if (icedGetString(1, GBK("输入要加载的模块文件名或 [卸载(U)]: "), answer) != RTNORM)
        return;
    std::string typed = trim(answer);
    if (typed.empty())
        return;
    grx::ModuleLoader& loader = grx::ModuleLoader::instance();
    std::string error;
    const std::string upperTyped = upper(typed);
    if (upperTyped == "U" || upperTyped == "UNLOAD") {
        if (icedGetString(1, GBK("输入要卸载的模块文件名: "), answer) != RTNORM)
            return;
        typed = trim(answer);
        if (typed.empty())
            return;
        const std::string path = GbkToUtf8(typed);
        // The drawing's objects of the module's classes become proxies
        // first, so that nothing of them is lost with their code.
        OdDbDatabase* db = WorkingDatabase();
        if (db && loader.isLoaded(path))
            dxf::demoteToProxies(*db, loader.classesOf(path));
        if (loader.unload(path, error))
            icutPrintf(GBK("已卸载模块 %s。\n"), typed.c_str());
        else
            icutPrintf("%s\n", Utf8ToGbk(error).c_str());
        return;
    }
    const std::string path = GbkToUtf8(typed);
    if (loader.load(path, error)) {
        // Proxies of the classes it brings come alive, as on opening the drawing.
        if (OdDbDatabase* db = WorkingDatabase())
            dxf::reviveProxies(*db);
        icutPrintf(GBK("已加载模块 %s。\n"), typed.c_str());
    }
    else
        icutPrintf("%s\n", Utf8ToGbk(error).c_str());
}

}  // namespace cmd
}  // namespace ichost
