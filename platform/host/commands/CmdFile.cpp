// OPEN, SAVE, SAVEAS, QUIT and EXIT: drawings are DXF files.
#include <iostream>
#include <string>

#include "host/commands/HostCommands.h"
#include "host/Session.h"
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
    // A dot counts as an extension only after the last slash and with text behind it. "v1.2/plan"
    // has its dot at 2 and its slash at 4, so it becomes "v1.2/plan.dxf", while "plan.dwg" is
    // kept.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return path + ".dxf";
    return path;
}

// Common end of SAVE and SAVEAS. The result travels up through SaveDrawing to
// SaveOrDiscardChanges, where false stops an OPEN or QUIT.
bool SaveTo(const std::string& pathUtf8) {
    std::string error;
    if (!HostDrawing::save(nullptr, pathUtf8, error)) {
        icutPrintf(GBK("保存失败: %s\n"), Utf8ToGbk(error).c_str());
        return false;
    }
    // The drawing takes the new name after the write has succeeded, so a failed SAVEAS leaves the
    // old path in place for the next SAVE.
    HostDrawing::setPath(pathUtf8);
    icutPrintf(GBK("图形已保存到 %s。\n"), Utf8ToGbk(pathUtf8).c_str());
    std::cerr << "qvhost: " << HostDrawing::writtenNote(pathUtf8) << std::endl;
    return true;
}

// SAVEAS: asks for the name, the drawing's own file by default.
bool SaveAsAsked() {
    const std::string current = HostDrawing::path();
    const std::string prompt = current.empty() ? Utf8ToGbk("输入文件名: ")
                                               : Utf8ToGbk("输入文件名 <" + current + ">: ");
    char typed[512] = "";
    if (icedGetString(1, prompt.c_str(), typed) != RTNORM)
        return false;
    std::string path = GbkToUtf8(trim(typed));
    // Enter accepts the name offered in the prompt. A drawing without a path has nothing to offer,
    // so an empty answer then counts as not saved.
    if (path.empty())
        path = current;
    if (path.empty())
        return false;
    return SaveTo(WithExtension(path));
}

// SAVE: the drawing's own file, or a name asked for when it has none.
bool SaveDrawing() {
    const std::string current = HostDrawing::path();
    return current.empty() ? SaveAsAsked() : SaveTo(current);
}

}  // namespace

// True means the caller may drop the current drawing: it was unmodified, the user said No, or the
// save succeeded. Cancel, a failed save and an abandoned file name prompt all give false.
bool SaveOrDiscardChanges() {
    if (!HostDrawing::isModified())
        return true;
    icedInitGet(0, "Yes No Cancel");
    char keyword[512] = "";
    const int rc = icedGetKword(GBK("\n是否保存对图形的修改? [是(Y)/否(N)/取消(C)] <Y>: "), keyword);
    if (rc == RTCAN || (rc == RTNORM && std::string(keyword) == "Cancel"))
        return false;
    if (rc == RTNORM && std::string(keyword) == "No")
        return true;
    // Answers other than Cancel and No end here, so Enter takes the <Y> default and saves.
    return SaveDrawing();
}

void open() {
    char typed[512] = "";
    if (icedGetString(1, GBK("输入要打开的图形文件名: "), typed) != RTNORM)
        return;
    const std::string path = GbkToUtf8(trim(typed));
    if (path.empty())
        return;
    // Asked after the file name is known, so an abandoned or empty name ends OPEN without raising
    // the question of saving.
    if (!SaveOrDiscardChanges())
        return;
    std::string error;
    if (!HostDrawing::open(path, error)) {
        icutPrintf(GBK("无法打开图形: %s\n"), Utf8ToGbk(error).c_str());
        return;
    }
    icutPrintf(GBK("已打开图形 %s（%u 个实体）。\n"), Utf8ToGbk(path).c_str(),
               static_cast<unsigned>(HostDrawing::entityCount()));
}

void saveas() { SaveAsAsked(); }

void save() { SaveDrawing(); }

void quit() {
    if (SaveOrDiscardChanges())
        session().requestEnd();
}

}  // namespace cmd
}  // namespace ichost
