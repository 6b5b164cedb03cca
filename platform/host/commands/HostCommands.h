#pragma once
// The host's own commands: LINE, PLINE, ARC, CIRCLE, TEXT, POINT, LAYER,
// INSERT, MOVE, ERASE, UNDO, UCS, SETVAR, OPEN, SAVE, SAVEAS, APPLOAD, COPY,
// ROTATE, SCALE, MIRROR.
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
}  // namespace cmd

}  // namespace ichost
