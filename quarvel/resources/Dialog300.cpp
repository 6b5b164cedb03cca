// Template 300: the summary dialog, with the places of its two grids.
#include "quarvel/resources/QvResources.h"

namespace {

// Describes a dialog with a row of table options on top, two empty full-width labels that mark
// where the grids go, and the buttons below; the registration at the end hands it to the module.
CDialogResource Template300()
{
    // No CBS_SORT here, so the base point list 314 keeps its written order: position 0 is 右下 and
    // position 3 is 左上.
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    return CDialogResource{
        300, "统计表生成", 0, 0, 390, 215, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "宋体", 9,
        {
            {"LTEXT", "标题名称:", IDC_STATIC, 7, 10, 37, 8},
            {"EDITTEXT", "", 311, 46, 7, 93, 14, ES_AUTOHSCROLL},
            {"LTEXT", "表体高度:", IDC_STATIC, 145, 10, 37, 8},
            {"EDITTEXT", "", 312, 184, 7, 37, 14, ES_AUTOHSCROLL},
            {"LTEXT", "图层:", IDC_STATIC, 228, 10, 21, 8},
            {"COMBOBOX", "", 313, 251, 7, 48, 63, list},
            {"LTEXT", "拖动基点:", IDC_STATIC, 305, 10, 37, 8},
            {"COMBOBOX", "", 314, 343, 7, 40, 74, list, 0, {"右下", "左下", "右上", "左上"}},
            {"LTEXT", "", 320, 7, 27, 376, 117, 0, WS_VISIBLE},
            {"LTEXT", "合计栏:", IDC_STATIC, 7, 150, 29, 8},
            {"LTEXT", "", 321, 7, 162, 376, 28, 0, WS_VISIBLE},
            {"DEFPUSHBUTTON", "生成表格", IDOK, 107, 194, 50, 14},
            {"PUSHBUTTON", "取消", IDCANCEL, 170, 194, 50, 14},
            {"PUSHBUTTON", "查看图纸", 330, 233, 194, 50, 14},
        }};
}

}  // namespace

QV_DIALOG_RESOURCE(Template300)
