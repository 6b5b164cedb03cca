#pragma once
// Message boxes on the command line. The box is written to the transcript
// (UTF-8) as its caption, its text and its buttons, e.g.
//
//   ** 警告 **
//   多编号编辑中...
//   [1 OK] [2 Cancel]
//
// then answer lines are read from the user and echoed: "~click N" pushes button N of
// the box; "*cancel*" (Escape) answers IDCANCEL on a box with a Cancel button
// and IDOK on an OK-only box; lines starting with ';' are comments and
// skipped; any other line is refused with a short note and
// the next line is read. At the end of input the box answers IDCANCEL when it
// has a Cancel button, else IDNO when it has a No button, else IDABORT on an
// Abort/Retry/Ignore box, else IDOK.
#include "win/Types.h"

// text and caption are GBK; caption nullptr gives "Error" as on Windows.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
