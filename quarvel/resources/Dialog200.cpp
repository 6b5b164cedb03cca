// Template 200: the number layout dialog. The groups "布板信息" and
// "磨边信息" form the strip right of x = 277, cut off in placement mode.
#include "quarvel/resources/QvResources.h"

namespace {

// Builds the description of a 381 by 162 dialog as one value: window styles, font, then the
// controls column by column. Numbering and placement groups fill the left column, text options the
// middle one, and sheet and edge figures the strip on the right. Edit boxes, lists, buttons and
// check boxes carry ids of their own, while labels and group boxes share IDC_STATIC. The value
// goes to the registration at the end of the file, which calls the function once as the module
// loads.
CDialogResource Template200()
{
    // Serves lists 220 and 222. CBS_SORT orders entries by text, so an entry's position shifts as
    // others are added. The alignment list 223 leaves CBS_SORT out: its nine entries keep the
    // order written, row by row from the top, so position 4 is 正中.
    const DWORD list = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
    // CBS_HASSTRINGS makes the owner-drawn list keep its item texts; without it, asking for an
    // item's text would give back the item data.
    const DWORD colorList = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;
    // Sizes are in dialog units, which follow the font, so another font rescales the whole layout.
    // The middle column ends at 132 + 140 = 272 and the strip ends at 277 + 97 = 374, which leaves
    // a margin of 7. A control of the first two columns that reached past 277 would be cut with
    // the strip.
    return CDialogResource{
        200, "布置编号", 0, 0, 381, 162, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "宋体", 9,
        {
            {"GROUPBOX", "编号", IDC_STATIC, 7, 7, 120, 92},
            {"LTEXT", "起始编号:", IDC_STATIC, 13, 21, 38, 8},
            {"EDITTEXT", "", 210, 55, 19, 66, 12, ES_AUTOHSCROLL},
            {"LTEXT", "编号增量:", IDC_STATIC, 13, 37, 38, 8},
            {"EDITTEXT", "", 211, 55, 35, 66, 12, ES_AUTOHSCROLL},
            {"LTEXT", "前缀:", IDC_STATIC, 13, 53, 38, 8},
            {"EDITTEXT", "", 212, 55, 51, 66, 12, ES_AUTOHSCROLL},
            {"LTEXT", "后缀:", IDC_STATIC, 13, 69, 38, 8},
            {"EDITTEXT", "", 213, 55, 67, 66, 12, ES_AUTOHSCROLL},
            {"CHECKBOX", "使用字母编号", 214, 13, 84, 100, 10},
            {"CHECKBOX", "绘制箭头", 215, 13, 84, 100, 10},

            {"GROUPBOX", "布置方式", IDC_STATIC, 7, 102, 120, 53},
            {"RADIOBUTTON", "单点布置", 250, 13, 114, 100, 10, WS_GROUP},
            {"RADIOBUTTON", "直线布置", 251, 13, 127, 100, 10},
            {"RADIOBUTTON", "弧线布置", 252, 13, 140, 100, 10},

            {"GROUPBOX", "文字选项", IDC_STATIC, 132, 7, 140, 130},
            {"LTEXT", "图层:", IDC_STATIC, 138, 21, 24, 8},
            {"COMBOBOX", "", 220, 166, 19, 100, 120, list},
            {"LTEXT", "颜色:", IDC_STATIC, 138, 37, 24, 8},
            {"COMBOBOX", "", 221, 166, 35, 100, 120, colorList},
            {"LTEXT", "样式:", IDC_STATIC, 138, 53, 24, 8},
            {"COMBOBOX", "", 222, 166, 51, 100, 120, list},
            {"LTEXT", "对齐:", IDC_STATIC, 138, 69, 24, 8},
            {"COMBOBOX", "", 223, 166, 67, 100, 120, CBS_DROPDOWNLIST | WS_VSCROLL, 0,
             {"左上", "中上", "右上", "左中", "正中", "右中", "左下", "中下", "右下"}},
            {"LTEXT", "高度:", IDC_STATIC, 138, 85, 24, 8},
            {"EDITTEXT", "", 224, 166, 83, 34, 12, ES_AUTOHSCROLL},
            {"LTEXT", "宽比:", IDC_STATIC, 205, 85, 24, 8},
            {"EDITTEXT", "", 225, 232, 83, 34, 12, ES_AUTOHSCROLL},
            {"LTEXT", "倾斜:", IDC_STATIC, 138, 101, 24, 8},
            {"EDITTEXT", "", 227, 166, 99, 34, 12, ES_AUTOHSCROLL},
            {"LTEXT", "旋转:", IDC_STATIC, 205, 101, 24, 8},
            {"EDITTEXT", "", 226, 232, 99, 34, 12, ES_AUTOHSCROLL},
            {"PUSHBUTTON", "拾取样式", 230, 138, 116, 40, 14},
            {"PUSHBUTTON", "拾取角度", 231, 182, 116, 40, 14},
            {"CHECKBOX", "随生成方向", 232, 226, 118, 44, 10},

            {"DEFPUSHBUTTON", "确定", IDOK, 160, 142, 50, 14},
            {"PUSHBUTTON", "取消", IDCANCEL, 218, 142, 50, 14},

            {"GROUPBOX", "布板信息", IDC_STATIC, 277, 7, 97, 72},
            {"LTEXT", "板缝间距:", IDC_STATIC, 283, 21, 38, 8},
            {"EDITTEXT", "", 240, 323, 19, 45, 12, ES_AUTOHSCROLL},
            {"LTEXT", "长度:", IDC_STATIC, 283, 36, 38, 8},
            {"EDITTEXT", "", 241, 323, 34, 45, 12, ES_AUTOHSCROLL},
            {"LTEXT", "宽度:", IDC_STATIC, 283, 51, 38, 8},
            {"EDITTEXT", "", 242, 323, 49, 45, 12, ES_AUTOHSCROLL},
            {"LTEXT", "面积:", IDC_STATIC, 283, 66, 38, 8},
            {"EDITTEXT", "", 243, 323, 64, 45, 12, ES_AUTOHSCROLL},

            {"GROUPBOX", "磨边信息", IDC_STATIC, 277, 82, 97, 73},
            {"LTEXT", "上:", IDC_STATIC, 283, 95, 14, 8},
            {"EDITTEXT", "", 245, 297, 93, 28, 12, ES_AUTOHSCROLL},
            {"LTEXT", "下:", IDC_STATIC, 329, 95, 14, 8},
            {"EDITTEXT", "", 246, 343, 93, 28, 12, ES_AUTOHSCROLL},
            {"LTEXT", "左:", IDC_STATIC, 283, 111, 14, 8},
            {"EDITTEXT", "", 247, 297, 109, 28, 12, ES_AUTOHSCROLL},
            {"LTEXT", "右:", IDC_STATIC, 329, 111, 14, 8},
            {"EDITTEXT", "", 248, 343, 109, 28, 12, ES_AUTOHSCROLL},
            {"CHECKBOX", "更新布板信息", 249, 283, 130, 85, 10},
        }};
}

}  // namespace

// The macro pastes the function's name into that of a constant, Template200Registered_, so it
// takes a plain function name declared above.
QV_DIALOG_RESOURCE(Template200)
