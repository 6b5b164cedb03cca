/*
 * Enters the host's commands, with their HELP texts, in the command stack. One table holds a row
 * per command, and registerHostCommands walks it, adding each command and then its description. A
 * static object at the end makes that call while the library is being loaded, so no start-up code
 * has to; calling the function again later registers the same rows.
 */
#include "host/commands/HostCommands.h"

#include "host/IcEdCommandStack.h"
#include "win/Codepage.h"

namespace ichost {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its file.
const char* const kHostCommandGroup = "ICAD_HOST";

namespace {

// A command of the host with its HELP texts (UTF-8): one line, then its
// prompts, one a line, in the order it asks them.
struct Entry {
    const char* name;
    // The second name given to the stack. It differs from name in the HELP row alone, where it is
    // "?".
    const char* local;
    IcRxFunctionPtr function;
    const char* summary;
    // A second copy of texts that the command functions hold themselves: a prompt changed in
    // cmd::rotate, say, has to be changed here too.
    const char* prompts;
};

// A new command needs a row here and its function declared in HostCommands.h. Prompts that depend
// on an earlier answer are listed as well, such as ROTATE's two reference angles.
const Entry kCommands[] = {
    {"LINE", "LINE", cmd::line, "画直线段，一段接一段",
     "指定第一点: \n指定下一点或 [放弃(U)]: \n指定下一点或 [闭合(C)/放弃(U)]: "},
    {"PLINE", "PLINE", cmd::pline, "画多段线（直线段和圆弧段）",
     "指定起点: \n指定下一个点或 [圆弧(A)/放弃(U)]: \n指定下一个点或 [圆弧(A)/闭合(C)/放弃(U)]: \n"
     "指定圆弧的端点或 [直线(L)/放弃(U)]: \n指定圆弧的端点或 [闭合(CL)/直线(L)/放弃(U)]: "},
    {"ARC", "ARC", cmd::arc, "画圆弧：三点，或圆心、起点和端点（或包含角）",
     "指定圆弧的起点或 [圆心(C)]: \n指定圆弧的第二个点: \n指定圆弧的端点: \n指定圆弧的圆心: \n"
     "指定圆弧的起点: \n指定圆弧的端点或 [角度(A)]: \n指定包含角: "},
    {"CIRCLE", "CIRCLE", cmd::circle, "画圆：圆心和半径（或直径）",
     "指定圆的圆心: \n指定圆的半径或 [直径(D)]: \n指定圆的直径: "},
    {"TEXT", "TEXT", cmd::text, "写一行文字",
     "指定文字的起点或 [对正(J)/样式(S)]: \n指定文字的旋转角度 <0>: \n输入文字: "},
    {"POINT", "POINT", cmd::point, "画点", "指定点: "},
    {"LAYER", "LAYER", cmd::layer, "图层：生成、设置当前、新建、开关、颜色、锁定",
     "输入选项 [生成(M)/设置(S)/新建(N)/开(ON)/关(OFF)/颜色(C)/锁定(LO)/解锁(U)]: "},
    {"INSERT", "INSERT", cmd::insert, "插入块或图形文件",
     "输入块名或文件名: \n指定插入点: \n输入 X 比例因子 <1>: \n输入 Y 比例因子 <使用 X 比例因子>: \n"
     "指定旋转角度 <0>: "},
    {"MOVE", "MOVE", cmd::move, "移动选中的对象", "选择对象: \n指定基点: \n指定第二个点或 <使用第一个点作为位移>: "},
    {"ERASE", "ERASE", cmd::erase, "删除选中的对象", "选择对象: "},
    {"UNDO", "UNDO", cmd::undo, "放弃上一个命令，或标记(M)后退(B)", "输入选项 [标记(M)/后退(B)]: "},
    {"UCS", "UCS", cmd::ucs, "设置用户坐标系",
     "指定 UCS 的原点或 [原点(O)/三点(3)/世界(W)/Z] <世界>: \n指定新原点 <0,0,0>: \n"
     "在正 X 轴范围上指定点: \n在 UCS XY 平面的正 Y 轴范围上指定点: \n指定绕 Z 轴的旋转角度 <90>: "},
    {"SETVAR", "SETVAR", cmd::setvar, "查看或设置系统变量", "输入变量名: \n输入 变量名 的新值 <当前值>: "},
    {"OPEN", "OPEN", cmd::open, "打开图形文件（.dxf），先问是否保存未保存的修改",
     "输入要打开的图形文件名: \n是否保存对图形的修改? [是(Y)/否(N)/取消(C)] <Y>: "},
    {"SAVE", "SAVE", cmd::save, "保存图形到它的文件（没有文件时询问文件名）", "输入文件名: "},
    {"SAVEAS", "SAVEAS", cmd::saveas, "以新文件名保存图形", "输入文件名 <当前文件>: "},
    {"APPLOAD", "APPLOAD", cmd::appload, "加载或卸载模块（.grx）",
     "输入要加载的模块文件名或 [卸载(U)]: \n输入要卸载的模块文件名: "},
    {"COPY", "COPY", cmd::copy, "复制选中的对象，可复制多份",
     "选择对象: \n指定基点: \n指定第二个点或 <使用第一个点作为位移>: \n指定第二个点或 <退出>: "},
    {"ROTATE", "ROTATE", cmd::rotate, "绕基点旋转选中的对象",
     "选择对象: \n指定基点: \n指定旋转角度，或 [参照(R)] <0>: \n指定参照角 <0>: \n指定新角度 <0>: "},
    {"SCALE", "SCALE", cmd::scale, "以基点缩放选中的对象",
     "选择对象: \n指定基点: \n指定比例因子或 [参照(R)]: \n指定参照长度 <1>: \n指定新的长度: "},
    {"MIRROR", "MIRROR", cmd::mirror, "以一条直线镜像选中的对象",
     "选择对象: \n指定镜像线的第一点: \n指定镜像线的第二点: \n要删除源对象吗？[是(Y)/否(N)] <否>: "},
    {"HELP", "?", cmd::help, "列出命令；HELP 命令名 显示该命令的提示", "输入命令名 <全部>: "},
    {"QUIT", "QUIT", cmd::quit, "退出（有未保存的修改时先问是否保存）",
     "是否保存对图形的修改? [是(Y)/否(N)/取消(C)] <Y>: "},
    {"EXIT", "EXIT", cmd::quit, "退出，同 QUIT", "是否保存对图形的修改? [是(Y)/否(N)/取消(C)] <Y>: "},
};

}  // namespace

void registerHostCommands() {
    IcEdCommandStack* stack = odedRegCmds();
    for (const Entry& e : kCommands) {
        // Added before it is described, since the description is attached by group and name.
        stack->addCommand(kHostCommandGroup, e.name, e.local, ICRX_CMD_MODAL, e.function);
        // The table's texts are UTF-8 and the stack is given GBK. The converted strings last until
        // the end of this statement.
        stack->describeCommand(kHostCommandGroup, e.name, Utf8ToGbk(e.summary).c_str(),
                               Utf8ToGbk(e.prompts).c_str());
    }
}

namespace {
// The commands are there as soon as the host library is.
struct Registrar {
    // Runs during static initialization. The table holds nothing but literals and function
    // addresses, so it is ready by then.
    Registrar() { registerHostCommands(); }
} g_registrar;
}  // namespace

}  // namespace ichost
