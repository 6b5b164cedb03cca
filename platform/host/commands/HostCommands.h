#pragma once
// The host's own commands: LINE, PLINE, ARC, CIRCLE, TEXT, POINT, LAYER,
// INSERT, MOVE, ERASE, UNDO, UCS, SETVAR, OPEN, SAVE, SAVEAS, APPLOAD, COPY,
// ROTATE, SCALE, MIRROR, HELP (also "?"), QUIT and EXIT.
// They are registered in the command stack under kHostCommandGroup when the
// host library loads; registerHostCommands puts them back after a removal.

namespace ichost {

extern const char* const kHostCommandGroup;

void registerHostCommands();

namespace cmd {
void line();
void pline();
void arc();
void circle();
void text();
void point();
void layer();
void insert();
void move();
void erase();
void undo();
void ucs();
void setvar();
void open();
void save();
void saveas();
void appload();
void copy();
void rotate();
void scale();
void mirror();
void help();
void quit();  // QUIT and EXIT

// Before the drawing's unsaved changes would be dropped: asks whether to save
// them and saves when told to. True when the caller may go on (nothing
// unsaved, saved, or the user said no), false to keep the drawing (cancelled,
// or the save failed).
bool SaveOrDiscardChanges();
}  // namespace cmd

}  // namespace ichost
