// qvhost --help: every form, its options, the script lines in brief, the exit
// statuses and the environment.
#include "QvHost.h"

namespace qvhost {

// Puts the long help behind the synopsis from UsageText, so the forms' syntax is kept in one
// place. Everything else is written out by hand and has to be changed together with the code it
// describes: the width range of 16 to 20000, the port 0, the picture extensions and the form each
// option belongs to are all enforced by ParseArguments, and the "~" lines share their names with
// the list in CompletionsFor. The defaults quoted here, such as width 1600, are plain text too and
// do not follow a change made elsewhere.
std::string HelpText() {
    // UsageText returns a std::string ending in a newline, so the first "\n" makes the blank line
    // before "Forms:". All the quoted pieces after the plus sign are joined by the compiler into
    // one literal, so there is a single addition at run time. A new line of help therefore needs
    // its own "\n" at the end and no operator or comma between the pieces. The prompt is quoted in
    // Chinese characters, so the source has to be compiled as UTF-8 for it to print correctly.
    return UsageText() +
           "\n"
           "Forms:\n"
           "  run      opens IN.dxf (or a new drawing), loads slabtag.grx and quarvel.grx, types SCRIPT\n"
           "           (or standard input) as the user, saves to OUT.dxf when -o is given and prints the\n"
           "           command-line transcript in UTF-8 on standard output.\n"
           "  (none)   the interactive command line, prompt \"命令: \"; at a terminal lines are edited and\n"
           "           remembered (~/.qvhost_history): arrows, Home/End, Ctrl-Left/Right by word, Up/Down\n"
           "           through history, Tab completes command names and the prompt's keywords. Ctrl-C or\n"
           "           Escape cancels the running command; QUIT, EXIT or Ctrl-D at \"命令: \" ends, asking\n"
           "           first whether to save unsaved changes. HELP lists the commands.\n"
           "  dump     one JSON object per line for each model-space entity, then each group.\n"
           "  render   draws the model space into a PNG, SVG or PDF picture (by the extension of -o).\n"
           "  serve    a web page on 127.0.0.1 that works one qvhost session from the browser.\n"
           "\n"
           "Options:\n"
           "  -i IN.dxf         the drawing to open (run, interactive, serve)\n"
           "  -s SCRIPT         the script to type (run; standard input without it)\n"
           "  -o OUT            run: the drawing to save (.dxf); render: the picture (.png, .svg, .pdf)\n"
           "  --modules DIR     load slabtag.grx and quarvel.grx from DIR instead of beside qvhost\n"
           "  --window X1,Y1 X2,Y2  render: the part of the drawing to draw (default: its extents)\n"
           "  --width PIXELS    render: the picture's width, 16 to 20000 (default 1600)\n"
           "  --port N          serve: the port (0: any free one)\n"
           "  --host ADDR       serve: the address to listen on (default 127.0.0.1)\n"
           "  -h, --help        this text\n"
           "\n"
           "Script lines (one answer a line, as typed and ended with Enter):\n"
           "  ; comment          an empty line is Enter          *cancel* is Escape\n"
           "  LINE, qg, _.MOVE   a command by global or local name, any case; NAME REST runs NAME and\n"
           "                     answers its first question with REST (HELP LINE)\n"
           "  x,y  x,y,z  @dx,dy points (in the current UCS; @ relative to the last point)\n"
           "  W x1,y1 x2,y2  C x1,y1 x2,y2  F x1,y1 ...  ALL  L  P  R  A   selections; Enter ends one\n"
           "  move x,y           moves the cursor during a drag; a point clicks\n"
           "  dblclick x,y       double-clicks the entity there;  grip x,y  picks its grip\n"
           "  ~set ID TEXT  ~select ID TEXT|#N  ~check ID 0|1  ~click ID (1 OK, 2 Cancel)  ~tab ID N\n"
           "  ~rows ID N,M  ~cell ID ROW COL TEXT  ~rclick ID ROW COL  ~menu CMD  ~wheel ID N  ~spin ID N\n"
           "  ~show  ~snapshot FILE.png      work the open dialog; a message box takes ~click N\n"
           "  The end of the input answers every further prompt as Escape and every dialog as Cancel.\n"
           "\n"
           "Exit status:\n"
           "  0  the input ran to its end (or QUIT/EXIT ended it)\n"
           "  1  the run went through but saving -o failed\n"
           "  2  unusable arguments or unreadable files (one line on standard error says which)\n"
           "\n"
           "Environment:\n"
           "  QUARVEL_SYSDIR     the folder of Config.ini and the table templates (QuarvelTables/);\n"
           "                     without it, the folder of libsharekit.so\n"
           "  HOME               where ~/.qvhost_history is kept\n";
}

}  // namespace qvhost
