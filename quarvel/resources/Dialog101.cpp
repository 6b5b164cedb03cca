// Template 101: a line-filter page of the settings dialog.
#include "quarvel/resources/QvResources.h"

namespace {

// Builds a child page for choosing lines by layer, colour and linetype. Each of the three has a
// drop-down and a box that lifts the restriction, and a report list below is served by the buttons
// beside it.
CDialogResource Template101()
{
    // With CBS_SORT an item's index follows the alphabet, not the order of adding. The colour list
    // 122 leaves it out and so keeps the order it is filled in.
    const DWORD sortedList = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
    return CDialogResource{
        101, "", 0, 0, 293, 157, WS_CHILD | DS_CONTROL | DS_SETFONT, "宋体", 9,
        {
            {"LTEXT", "图层:", IDC_STATIC, 7, 9, 24, 8},
            {"COMBOBOX", "", 111, 34, 7, 100, 120, sortedList},
            {"CHECKBOX", "不限图层", 114, 142, 8, 60, 10},
            {"LTEXT", "颜色:", IDC_STATIC, 7, 26, 24, 8},
            {"COMBOBOX", "", 112, 34, 24, 100, 120, sortedList},
            {"CHECKBOX", "不限颜色", 115, 142, 25, 60, 10},
            {"LTEXT", "线型:", IDC_STATIC, 7, 43, 24, 8},
            {"COMBOBOX", "", 113, 34, 41, 100, 120, sortedList},
            {"CHECKBOX", "不限线型", 116, 142, 42, 60, 10},
            {"PUSHBUTTON", "添加", 117, 236, 7, 50, 14},
            {"PUSHBUTTON", "删除", 118, 236, 25, 50, 14},
            {"LISTCTRL", "", 110, 7, 60, 222, 90, LVS_REPORT | LVS_SHOWSELALWAYS},
            {"PUSHBUTTON", "图中拾取", 119, 236, 60, 50, 14},
            {"PUSHBUTTON", "高亮显示", 120, 236, 78, 50, 14},
            {"LTEXT", "颜色:", IDC_STATIC, 236, 98, 50, 8},
            {"COMBOBOX", "", 122, 236, 108, 50, 120, CBS_DROPDOWNLIST | WS_VSCROLL},
        }};
}

}  // namespace

QV_DIALOG_RESOURCE(Template101)
