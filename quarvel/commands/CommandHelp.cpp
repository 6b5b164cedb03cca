/*
 * Converts each row's UTF-8 texts to GBK and attaches them to the command of that global name in
 * the Quarvel group. Module loading calls this after the commands are added.
 */
#include "quarvel/commands/CommandHelp.h"

#include "host/IcEdCommandStack.h"
#include "quarvel/commands/CommandTable.h"
#include "win/Codepage.h"

namespace {

// UTF-8: one line, then the prompts and dialogs in the order they come.
struct SCommandHelp {
    const char* globalName;
    const char* summary;
    const char* prompts;
};

// Line breaks separate successive prompts, and the blank after a colon belongs to the prompt.
const SCommandHelp kHelp[] = {
    {"QV_CONFIG", "设置：环境常数、统计表参数、轮廓线与磨边线的过滤条件", "[dialog \"初始设置\"]"},
    {"QV_LAYOUT", "布置编号：逐点放置，或沿一条直线依次编号", "[dialog \"布置编号\"]\n指定点: "},
    {"QV_DELETE", "删除编号，并补上编号中留下的空缺", "请选择需要删除的编号\n选择对象: "},
    {"QV_NUMEDIT", "编辑选中的编号（布置编号对话框的编辑模式）",
     "请选择需要编辑的编号\n选择对象: \n[dialog \"布置编号\"]"},
    {"QV_SUMMARY", "统计选中的编号，画出统计表", "请选择需要进行统计的编号\n选择对象: \n[dialog \"统计表生成\"]"},
    {"QV_TBEDIT", "重新打开已画出的统计表进行编辑", "请选择需要编辑的表格\n选择对象: \n[dialog \"统计表生成\"]"},
    {"QV_EXPORT", "把统计表输出为 XLSX 或 CSV 文件", "请选择需要进行统计的编号\n选择对象: \n输出文件名<退出>: "},
};

}  // namespace

void DescribeQuarvelCommands()
{
    // The converted strings are temporaries, alive only until the describeCommand call returns.
    for (const SCommandHelp& h : kHelp)
        odedRegCmds()->describeCommand(kQuarvelCommandGroup, h.globalName, Utf8ToGbk(h.summary).c_str(),
                                       Utf8ToGbk(h.prompts).c_str());
}
