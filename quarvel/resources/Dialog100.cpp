// Template 100: the settings tab dialog.
#include "quarvel/resources/QvResources.h"

namespace {

// Builds the settings window: a captioned modal popup with a tab control above the two buttons,
// where OK is the default that Enter presses.
CDialogResource Template100()
{
    return CDialogResource{
        100, "初始设置", 0, 0, 309, 188, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "宋体", 9,
        {
            {"TABCTRL", "", 105, 7, 7, 295, 155},
            {"DEFPUSHBUTTON", "确定", IDOK, 196, 167, 50, 14},
            {"PUSHBUTTON", "取消", IDCANCEL, 252, 167, 50, 14},
        }};
}

}  // namespace

QV_DIALOG_RESOURCE(Template100)
