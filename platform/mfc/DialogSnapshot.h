#pragma once
// Pictures of dialogs: a dialog drawn as it stands, from its window tree
// (made from its template) and the controls' current state, written as a PNG.
//
// The picture is the dialog's frame round its client area: a border of
// kSnapshotBorder pixels and, for a dialog with WS_CAPTION, a title bar of
// kSnapshotCaptionHeight pixels above the client area. Inside it every
// control keeps its pixel rectangle (dialog units converted as the toolkit
// does), so a control at client (x, y) is at picture
// (x + kSnapshotBorder, y + kSnapshotBorder + title bar height).
// Hidden windows (and everything inside them) are left out; disabled ones
// are greyed.
#include <string>

#include "mfc/CWnd.h"

constexpr int kSnapshotBorder = 3;
constexpr int kSnapshotCaptionHeight = 24;

// Writes the picture of dialog to file (a UTF-8 path ending in ".png"). The
// script line "~snapshot FILE.png" calls it. False with a note in error when
// there is no such window, the name is not a PNG file's or the file cannot
// be written; no partial file is left behind.
bool AfxSnapshotDialog(CWnd* dialog, const std::string& file, std::string& error);
