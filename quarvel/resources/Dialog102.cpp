// Template 102: the environment constants and table parameters page.
#include "quarvel/resources/QvResources.h"

namespace {

// Builds a child page with two groups, drawing constants above and statistics table settings
// below. Each field follows its caption in the list, and the list order is also the order in which
// Tab visits the fields.
CDialogResource Template102()
{
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL;
    // This style only lets text scroll past the width of the box. It does not limit typing to
    // digits, so decimals can be entered and whoever reads the field has to check the text.
    const DWORD number = ES_AUTOHSCROLL;
    // Captions and group frames share IDC_STATIC because they are not looked up, while each field
    // has its own number.
    return CDialogResource{
        102, "", 0, 0, 293, 157, WS_CHILD | DS_CONTROL | DS_SETFONT, "宋体", 9,
        {
            {"GROUPBOX", "环境常量", IDC_STATIC, 7, 4, 279, 66},
            {"LTEXT", "图纸比例:", IDC_STATIC, 15, 19, 40, 8},
            {"EDITTEXT", "", 131, 58, 17, 70, 12, number},
            {"LTEXT", "最大板宽:", IDC_STATIC, 150, 19, 40, 8},
            {"EDITTEXT", "", 132, 193, 17, 70, 12, number},
            {"LTEXT", "最大板缝:", IDC_STATIC, 15, 35, 40, 8},
            {"EDITTEXT", "", 133, 58, 33, 70, 12, number},
            {"LTEXT", "交点容差:", IDC_STATIC, 150, 35, 40, 8},
            {"EDITTEXT", "", 134, 193, 33, 70, 12, number},
            {"LTEXT", "板边留缝:", IDC_STATIC, 15, 51, 40, 8},
            {"EDITTEXT", "", 135, 58, 49, 70, 12, number},
            {"GROUPBOX", "统计表参数", IDC_STATIC, 7, 76, 279, 74},
            {"LTEXT", "标题文字:", IDC_STATIC, 15, 91, 40, 8},
            {"EDITTEXT", "", 136, 58, 89, 205, 12, ES_AUTOHSCROLL},
            {"LTEXT", "表头:", IDC_STATIC, 15, 107, 40, 8},
            {"COMBOBOX", "", 137, 58, 105, 70, 100, list},
            {"LTEXT", "表体:", IDC_STATIC, 150, 107, 40, 8},
            {"COMBOBOX", "", 138, 193, 105, 70, 100, list},
            {"LTEXT", "合计:", IDC_STATIC, 15, 123, 40, 8},
            {"COMBOBOX", "", 139, 58, 121, 70, 100, list},
            {"LTEXT", "行高:", IDC_STATIC, 150, 123, 40, 8},
            {"EDITTEXT", "", 140, 193, 121, 70, 12, number},
        }};
}

}  // namespace

QV_DIALOG_RESOURCE(Template102)
