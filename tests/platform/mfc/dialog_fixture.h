/*
 * Stands in for the user and supplies the dialog that the tests open. DialogTest installs its
 * ScriptIo and registers template 900 before a test runs; the toolkit then takes its input from
 * the queued lines through readLine and adds its output to transcript, which tests search with
 * count. An exhausted queue reads as the end of input.
 */
#pragma once
// Scripted user and a small template module for the dialog toolkit tests.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "mfc/afx.h"

namespace dialogtest {

class ScriptIo : public win::UserIo {
public:
    explicit ScriptIo(std::vector<std::string> lines = {}) : lines_(lines.begin(), lines.end()) {}
    bool readLine(std::string& line) override {
        if (lines_.empty()) return false;
        line = lines_.front();
        lines_.pop_front();
        return true;
    }
    void write(const std::string& text) override { transcript += text; }
    void add(const std::string& line) { lines_.push_back(line); }
    size_t left() const { return lines_.size(); }
    std::string transcript;

private:
    std::deque<std::string> lines_;
};

// Moves on by one character after a match, so overlapping matches count: "aa" occurs twice in
// "aaa".
inline size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// A module handle of the tests' own (any distinct address will do).
inline HINSTANCE testModule() {
    static int marker;
    return reinterpret_cast<HINSTANCE>(&marker);
}

// Template 900: the controls of every kind that the tests drive.
inline const CDialogResource& fieldsTemplate() {
    // The two values after a control's size are styles added and styles removed: 910 adds none and
    // loses WS_VISIBLE, which hides it. WS_GROUP on 906 and again on 909 limits the radio group to
    // 906, 907 and 908.
    static const CDialogResource res = {
        900, "字段", 0, 0, 200, 120, WS_POPUP | WS_CAPTION | DS_MODALFRAME, "宋体", 9,
        {
            {"LTEXT", "名称:", IDC_STATIC, 5, 5, 30, 8},
            {"EDITTEXT", "", 901, 40, 5, 60, 12},
            {"EDITTEXT", "", 902, 40, 20, 60, 12},
            {"EDITTEXT", "", 903, 40, 35, 60, 12},
            {"COMBOBOX", "", 904, 40, 50, 60, 60, CBS_DROPDOWNLIST, 0, {"右下", "左下", "右上", "左上"}},
            {"CHECKBOX", "绘制箭头", 905, 110, 5, 60, 10},
            {"RADIOBUTTON", "单点布置", 906, 110, 20, 60, 10, WS_GROUP},
            {"RADIOBUTTON", "直线布置", 907, 110, 32, 60, 10},
            {"RADIOBUTTON", "弧线布置", 908, 110, 44, 60, 10},
            {"PUSHBUTTON", "拾取", 909, 110, 60, 40, 14, WS_GROUP},
            {"EDITTEXT", "", 910, 150, 80, 40, 12, 0, WS_VISIBLE},
            {"DEFPUSHBUTTON", "确定", IDOK, 40, 100, 50, 14},
            {"PUSHBUTTON", "取消", IDCANCEL, 100, 100, 50, 14},
        }};
    return res;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = win::SetUserIo(&io);
        AfxRegisterDialogResource(testModule(), fieldsTemplate());
    }
    // The earlier UserIo goes back first, since io dies with the test. Messages still queued are
    // then delivered here instead of during the next test.
    void TearDown() override {
        win::SetUserIo(previous_);
        AfxPumpMessages();
    }
    // Appends to the queue, so lines left over from an earlier call are read first.
    void script(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) io.add(l);
    }
    ScriptIo io;

private:
    win::UserIo* previous_ = nullptr;
};

// CString text is GBK here, while the expected literals are compared as UTF-8.
inline std::string utf8(const CString& s) { return GbkToUtf8(s.str()); }

}  // namespace dialogtest
