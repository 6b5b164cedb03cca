#pragma once
// The user's lines as the toolkit's loops read them: script comments (";")
// are skipped, each line is echoed to the transcript once, and a loop that
// cannot use a line may give it back to the loop below it.
#include <string>

bool AfxReadUserLine(std::string& utf8Line);
void AfxUnreadUserLine(const std::string& utf8Line);
// Writes a note of the toolkit to the transcript on a line of its own.
void AfxWriteNote(const std::string& utf8Note);
// Runs a dialog line that only looks at the innermost modal dialog (~show,
// ~snapshot), so an open popup menu stays open; false for any other line.
bool AfxRunLookingLine(const std::string& utf8Line);
