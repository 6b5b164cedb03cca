// OPEN, SAVE and SAVEAS: drawings are DXF files.
#include <string>

#include "host/commands/HostCommands.h"
#include "host/commands/HostDrawing.h"
#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/ScriptText.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

// A name without an extension gets ".dxf".
std::string WithExtension(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    const std::string::size_type dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return path + ".dxf";
    return path;
}

void SaveTo(const std::string& pathUtf8) {
    std::string error;
    if (HostDrawing::save(nullptr, pathUtf8, error)) {
        HostDrawing::setPath(pathUtf8);
        icutPrintf(GBK("图形已保存到 %s。\n"), Utf8ToGbk(pathUtf8).c_str());
    } else {
        icutPrintf(GBK("保存失败: %s\n"), Utf8ToGbk(error).c_str());
    }
}

}  // namespace

void open() {
    char typed[512] = "";
    if (icedGetString(1, GBK("输入要打开的图形文件名: "), typed) != RTNORM)
        return;
    const std::string path = GbkToUtf8(trim(typed));
    if (path.empty())
        return;
    std::string error;
    if (!HostDrawing::open(path, error))
        icutPrintf(GBK("无法打开图形: %s\n"), Utf8ToGbk(error).c_str());
}

void saveas() {
    const std::string current = HostDrawing::path();
    const std::string prompt = current.empty() ? Utf8ToGbk("输入文件名: ")
                                               : Utf8ToGbk("输入文件名 <" + current + ">: ");
    char typed[512] = "";
    if (icedGetString(1, prompt.c_str(), typed) != RTNORM)
        return;
    std::string path = GbkToUtf8(trim(typed));
    if (path.empty())
        path = current;
    if (path.empty())
        return;
    SaveTo(WithExtension(path));
}

void save() {
    const std::string current = HostDrawing::path();
    if (current.empty()) {
        saveas();
        return;
    }
    SaveTo(current);
}

}  // namespace cmd
}  // namespace ichost
