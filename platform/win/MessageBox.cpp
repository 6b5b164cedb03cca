/*
 * Shows a message box as text and turns the reader's answer into a button id. The style bits in
 * type choose the button list, and that one list then drives the printed choices, the check of
 * each answer and the fallback at end of input. Caption and text are converted from GBK before
 * they are written, while the button labels are plain ASCII. The call blocks in its read loop
 * until an answer is accepted or input ends.
 */
#include "win/MessageBox.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "win/Codepage.h"
#include "win/UserIo.h"

namespace {

struct Button {
    int id;
    const char* label;
};

// An unknown type falls back to the lone OK button, so the list is never empty, which
// endOfInputAnswer relies on.
std::vector<Button> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
        case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        default: return {{IDOK, "OK"}};
    }
}

bool has(const std::vector<Button>& buttons, int id) {
    for (const Button& b : buttons)
        if (b.id == id) return true;
    return false;
}

// The first id of this order that the box has wins: a Yes/No box gives IDNO, Abort/Retry/Ignore
// gives IDABORT.
int endOfInputAnswer(const std::vector<Button>& buttons) {
    for (int id : {IDCANCEL, IDNO, IDABORT, IDOK})
        if (has(buttons, id)) return id;
    return buttons.front().id;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The button pushed by "~click N", or 0 when line is not such a line for this box.
int clicked(const std::string& line, const std::vector<Button>& buttons) {
    const std::string verb = "~click";
    if (line.size() <= verb.size() || line.compare(0, verb.size(), verb) != 0) return 0;
    std::string rest = trimmed(line.substr(verb.size()));
    if (rest.empty() || (line[verb.size()] != ' ' && line[verb.size()] != '\t')) return 0;
    char* end = nullptr;
    long id = std::strtol(rest.c_str(), &end, 10);
    // The number must fill the rest of the line, so "~click 1 2" is refused: strtol stops at the
    // blank.
    if (*end != '\0' || !has(buttons, static_cast<int>(id))) return 0;
    return static_cast<int>(id);
}

const char* iconName(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return "error";
        case MB_ICONQUESTION: return "question";
        case MB_ICONEXCLAMATION: return "warning";
        case MB_ICONASTERISK: return "information";
        default: return nullptr;
    }
}

}  // namespace

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    win::UserIo& io = win::GetUserIo();
    const std::vector<Button> buttons = buttonsOf(type);

    std::string box = "** " + GbkToUtf8(caption ? caption : "Error") + " **";
    if (const char* icon = iconName(type)) box += std::string(" (") + icon + ")";
    box += "\n" + GbkToUtf8(text ? text : "") + "\n";
    std::string choices;
    for (const Button& b : buttons) {
        if (!choices.empty()) choices += " ";
        choices += "[" + std::to_string(b.id) + " " + b.label + "]";
    }
    win::StartFreshLine();
    io.write(box + choices + "\n");

    std::string line;
    while (io.readLine(line)) {
        // Tested on the line as read, so a ';' after leading blanks is not a comment and gets the
        // refusal note.
        if (!line.empty() && line[0] == ';') continue;  // a script comment
        io.write(line + "\n");                           // echoed like every answer
        std::string answer = trimmed(line);
        if (int id = clicked(answer, buttons)) return id;
        if (answer == "*cancel*") {
            if (has(buttons, IDCANCEL)) return IDCANCEL;
            // The only box with a single button is the OK box. On a box with neither case, such as
            // Yes/No, the cancel line is refused and reading goes on.
            if (buttons.size() == 1) return IDOK;
        }
        io.write("Answer the message box with ~click N: " + choices + "\n");
    }
    return endOfInputAnswer(buttons);
}
