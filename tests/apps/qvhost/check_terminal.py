"""The interactive qvhost at a terminal, driven through a pseudo-terminal:
line editing, history across sessions, Tab, the keys that cancel, HELP,
and the ways out (QUIT, EXIT, Ctrl-D) with and without unsaved changes."""
import os
import shutil

import ezdxf
import pexpect

import qvtest
from qvtest import check

SOURCE = os.environ.get("QV_SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..", "..")
PROMPT = "命令: "
LEFT, HOME, END, CTRL_LEFT, UP = "\x1b[D", "\x1b[H", "\x1b[F", "\x1b[1;5D", "\x1b[A"
ESCAPE, CTRL_C, CTRL_D = "\x1b", "\x03", "\x04"
SAVE_QUESTION = "是否保存对图形的修改? [是(Y)/否(N)/取消(C)] <Y>:"


class Terminal:
    """One qvhost on a pseudo-terminal; every step waits for what it expects."""

    def __init__(self, home, args=(), sysdir=None):
        env = dict(os.environ, HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
        if sysdir:
            env["QUARVEL_SYSDIR"] = sysdir + "/"
        self.child = pexpect.spawn(qvtest.QVHOST, list(args), env=env, encoding="utf-8", timeout=20,
                                   dimensions=(50, 200))
        self.seen = ""

    def expect(self, text, what):
        try:
            self.child.expect_exact(text)
            self.seen += self.child.before + text
            return True
        except (pexpect.TIMEOUT, pexpect.EOF):
            shown = self.seen + str(self.child.before)
            check(False, "%s: expected %r, the terminal's last lines:\n%s" % (what, text, shown[-1200:]))
            return False

    def send(self, keys):
        self.child.send(keys)

    def line(self, text):
        self.child.send(text + "\r")

    def exit_status(self, what):
        try:
            self.child.expect(pexpect.EOF)
        except pexpect.TIMEOUT:
            check(False, "%s: qvhost still runs:\n%s" % (what, (self.seen + str(self.child.before))[-1200:]))
            self.child.terminate(force=True)
            return None
        self.seen += self.child.before
        self.child.close()
        return self.child.exitstatus

    def alive_after(self, what):
        """The host goes on: a command runs after what was cancelled."""
        self.line("POINT")
        ok = self.expect("指定点: ", what + ", then POINT")
        self.send(ESCAPE)
        return ok and self.expect(PROMPT, what + ", Escape at POINT")


def check_editing(home):
    # Each row: keys typed at the command prompt, and the prompt of the command they name.
    cases = [
        ("LIE" + LEFT + "N" + END + "\r", "指定第一点: ", "Left arrow, insert, End"),
        ("INE" + HOME + "L\r", "指定第一点: ", "Home"),
        ("CIRCLE" + CTRL_LEFT + "_.\r", "指定圆的圆心: ", "word back on Ctrl-Left"),
        ("POINTX\x08\r", "指定点: ", "Backspace"),
        ("PXOINT" + HOME + "\x1b[C" + CTRL_D + "\r", "指定点: ", "Ctrl-D in a line deletes under the cursor"),
    ]
    t = Terminal(home)
    t.expect(PROMPT, "start")
    for keys, prompt, what in cases:
        t.send(keys)
        if t.expect(prompt, what):
            t.send(ESCAPE)
            t.expect("*取消*", what + ": a lone Escape cancels")
            t.expect(PROMPT, what + ": back at the command prompt")
    check("未知命令" not in t.seen, "no edited line reached the host as an unknown command:\n" + t.seen)
    t.line("QUIT")
    check(t.exit_status("QUIT") == 0, "QUIT without changes ends at once, status 0")
    check(SAVE_QUESTION not in t.seen, "and asks nothing:\n" + t.seen)


def check_history(home):
    history = os.path.join(home, ".qvhost_history")
    if os.path.exists(history):
        os.remove(history)
    first = Terminal(home)
    first.expect(PROMPT, "first session")
    first.line("HELP CIRCLE")
    first.expect("指定圆的半径或 [直径(D)]: ", "HELP CIRCLE shows its prompts")
    first.line("EXIT")
    check(first.exit_status("EXIT") == 0, "EXIT ends the first session")
    check(os.path.exists(history), "the lines are kept in ~/.qvhost_history")

    second = Terminal(home)
    second.expect(PROMPT, "second session")
    second.send(UP)         # EXIT
    second.send(UP)         # HELP CIRCLE
    second.send("\r")
    second.expect("指定圆的圆心: ", "Up twice brings back HELP CIRCLE from the last session")
    second.expect(PROMPT, "after HELP")
    second.send(UP + "\r")  # this session's own last line
    second.expect("指定圆的圆心: ", "Up brings back the line just run")
    second.expect(PROMPT, "after the repeated HELP")
    second.line("QUIT")
    second.exit_status("second session")


def check_tab(home, sysdir):
    t = Terminal(home, sysdir=sysdir)
    t.expect(PROMPT, "start")
    t.send("CIRC\t\r")      # one command starts so
    t.expect("指定圆的圆心: ", "Tab completes CIRC to CIRCLE")
    t.send(ESCAPE)
    t.expect(PROMPT, "after CIRCLE")
    t.send("HEL\tPLI\t\r")  # after HELP a command name completes too
    t.expect("PLINE: ", "Tab completes HELP and the name after it")
    t.expect(PROMPT, "after HELP PLINE")
    t.send("qs\t")          # a module's local name; no other command starts so
    t.send(CTRL_C)
    t.expect(PROMPT, "Ctrl-C drops a line being typed at the command prompt")
    t.line("LINE")
    t.line("0,0")
    t.line("10,0")
    t.send("Un\t")          # the prompt's own keyword
    t.expect("do ", "Tab completes Un to the keyword Undo")
    t.send("\r")
    t.expect("指定下一点或 [放弃(U)]: ", "Undo takes back the segment")
    t.send("Un\t\r")
    t.expect("已无可放弃的线段", "a second Undo finds none left")
    t.send(ESCAPE)
    t.expect(PROMPT, "after LINE")
    t.line("qg")
    t.expect("[dialog \"初始设置\"]", "QV_CONFIG opens its dialog")
    t.expect("~show", "the dialog's hint names ~show")
    t.send("~sh\t\r")
    t.expect("button", "~show lists the dialog's controls")
    t.line("~click 2")
    t.expect("[dialog \"初始设置\" closed: Cancel]", "~click 2 cancels the dialog")
    t.expect(PROMPT, "after the dialog")
    t.line("QUIT")
    t.expect(SAVE_QUESTION, "the line drawn before is an unsaved change")
    t.line("N")
    check(t.exit_status("QUIT N") == 0, "QUIT, N ends the host")


def check_cancel(home, sysdir):
    # Each row: what starts the command, the question it reaches, what to press there.
    cases = [
        (["LINE"], "指定第一点: ", CTRL_C, "Ctrl-C at a point prompt"),
        (["LINE", "0,0"], "指定下一点或 [放弃(U)]: ", ESCAPE, "Escape in the middle of LINE"),
        (["MOVE", "ALL", "", "0,0"], "指定第二个点或 <使用第一个点作为位移>: ", CTRL_C, "Ctrl-C in a drag"),
        (["MOVE", "ALL", "", "0,0", "move 5,5"], "指定第二个点或 <使用第一个点作为位移>: ", ESCAPE,
         "Escape in a drag after the cursor moved"),
    ]
    drawing = os.path.join(home, "one_point.dxf")
    doc = ezdxf.new("R2000")
    doc.modelspace().add_point((1, 1))
    doc.saveas(drawing)
    t = Terminal(home, ["-i", drawing], sysdir=sysdir)
    t.expect(PROMPT, "start on a drawing")
    for lines, question, key, what in cases:
        for l in lines:
            t.line(l)
        if not t.expect(question, what + ": the question"):
            continue
        t.send(key)
        t.expect("*取消*", what + ": cancelled as *cancel* is")
        t.expect(PROMPT, what + ": back at the command prompt")
        t.alive_after(what)
    # A dialog: Ctrl-C answers it as Cancel.
    t.line("qg")
    t.expect("[dialog \"初始设置\"]", "the settings dialog opens")
    t.send(CTRL_C)
    t.expect("[dialog \"初始设置\" closed: Cancel]", "Ctrl-C in a dialog cancels it")
    t.expect(PROMPT, "after the dialog")
    t.alive_after("Ctrl-C in a dialog")
    # Nothing moved: the drags were cancelled. Ctrl-D ends without a question.
    t.send(CTRL_D)
    check(t.exit_status("Ctrl-D") == 0, "Ctrl-D at the command prompt ends the host")
    check(SAVE_QUESTION not in t.seen, "without a question when nothing changed:\n" + t.seen)
    check("命令: QUIT" in t.seen and "^D" not in t.seen, "the terminal shows QUIT for Ctrl-D:\n" + t.seen[-300:])
    points = [e.dxf.location for e in ezdxf.readfile(drawing).modelspace().query("POINT")]
    check(len(points) == 1 and tuple(points[0])[:2] == (1, 1), "the drawing is as it was: %s" % points)


def check_help(home):
    t = Terminal(home)
    t.expect(PROMPT, "start")
    t.line("HELP")
    # Host commands and the module's group with global and local names.
    for row in ["LINE", "SAVEAS", "APPLOAD", "QUIT", "EXIT", "slabtag.grx", "IArxQuarvel", "QV_CONFIG   qg",
                "QV_SUMMARY  qs"]:
        t.expect(row, "HELP lists " + row)
    t.expect(PROMPT, "after HELP")
    t.line("?")
    t.expect("QV_TBEDIT", "? lists like HELP")
    t.expect(PROMPT, "after ?")
    t.line("help ql")
    t.expect("QV_LAYOUT (ql)", "HELP with a local name shows that command")
    t.expect("布置编号", "with its dialog")
    t.expect(PROMPT, "after HELP ql")
    t.line("HELP NOSUCH")
    t.expect("未知命令“NOSUCH”", "HELP of an unknown name says so")
    t.expect(PROMPT, "after HELP NOSUCH")
    t.line("QUIT")
    t.exit_status("HELP session")


def check_quit_with_changes(home):
    saved = os.path.join(home, "saved.dxf")
    other = os.path.join(home, "other.dxf")
    ezdxf.new("R2000").saveas(other)
    for path in [saved]:
        if os.path.exists(path):
            os.remove(path)

    # Cancel keeps the host; Yes on a new drawing asks for the name and saves.
    t = Terminal(home)
    t.expect(PROMPT, "start")
    t.line("POINT")
    t.line("3,4")
    t.line("QUIT")
    t.expect(SAVE_QUESTION, "QUIT with an unsaved point asks")
    t.line("C")
    t.expect(PROMPT, "C keeps the host")
    t.line("OPEN")
    t.line(other)
    t.expect(SAVE_QUESTION, "OPEN asks before dropping the changes")
    t.send(CTRL_C)
    t.expect(PROMPT, "Ctrl-C at OPEN's question keeps the drawing")
    t.line("EXIT")
    t.expect(SAVE_QUESTION, "EXIT asks too")
    t.line("")
    t.expect("输入文件名: ", "Yes (Enter) on a drawing without a file asks for a name")
    t.line(saved)
    check(t.exit_status("saved at EXIT") == 0, "the host ends after saving")
    check("wrote %s (1 entities)" % saved in t.seen, "the save is told with path and entity count:\n" + t.seen)
    points = [tuple(e.dxf.location)[:2] for e in ezdxf.readfile(saved).modelspace().query("POINT")]
    check(points == [(3, 4)], "the saved drawing holds the point: %s" % points)

    # A drawing with its file: Ctrl-D asks; Y saves to that file; OPEN says what it opened.
    t = Terminal(home, ["-i", saved])
    t.expect(PROMPT, "start on the saved drawing")
    t.line("OPEN")
    t.line(saved)
    t.expect("已打开图形 %s（1 个实体）" % saved, "OPEN names the file and its entity count")
    t.line("ERASE")
    t.line("ALL")
    t.line("")
    t.send(CTRL_D)
    t.expect(SAVE_QUESTION, "Ctrl-D with an erased point asks")
    t.line("Y")
    check(t.exit_status("Ctrl-D, Y") == 0, "Y saves and ends")
    check(len(ezdxf.readfile(saved).modelspace().query("POINT")) == 0, "Y saved into the drawing's own file")

    # No drops the changes and leaves the file as it was.
    before = open(other, "rb").read()
    t = Terminal(home, ["-i", other])
    t.expect(PROMPT, "start on another drawing")
    t.line("POINT")
    t.line("1,2")
    t.line("QUIT")
    t.expect(SAVE_QUESTION, "QUIT asks")
    t.line("N")
    check(t.exit_status("QUIT N") == 0, "N ends the host")
    check(open(other, "rb").read() == before, "N leaves the file untouched")


def check_run_from_terminal(home):
    t = Terminal(home, ["run"])
    t.expect(PROMPT, "run at a terminal prompts")   # typed before, the terminal itself would echo it
    t.line("POINT")
    t.expect("指定点: ", "run reads the terminal")
    t.line("2,2")
    t.expect(PROMPT, "after POINT")
    t.send(CTRL_D)
    check(t.exit_status("run, Ctrl-D") == 0, "the end of the typing ends run, status 0")
    shown = t.seen.replace("\r", "")
    check(shown.count("POINT") == 1 and shown.count("2,2") == 1,
          "run at a terminal shows each typed line once:\n" + shown)


def check_progress(home):
    """A picture of more than 200,000 entities shows its progress on a terminal's stderr,
    and not when stderr is a file or the drawing is small."""
    big = os.path.join(home, "many_points.dxf")
    with open(big, "w") as f:
        f.write("  0\nSECTION\n  2\nENTITIES\n")
        for i in range(200001):
            f.write("  0\nPOINT\n  8\n0\n 10\n%d\n 20\n%d\n 30\n0\n" % (i % 1000, i // 1000))
        f.write("  0\nENDSEC\n  0\nEOF\n")
    small = os.path.join(home, "one_point.dxf")
    picture = os.path.join(home, "many.png")
    modules = qvtest.empty_modules_dir(home)
    # Each row: the drawing, whether the terminal shows its progress.
    for drawing, shown in [(big, True), (small, False)]:
        t = Terminal(home, ["render", drawing, "-o", picture, "--width", "64", "--modules", modules])
        status = t.exit_status("render " + os.path.basename(drawing))
        check(status == 0, "render %s exits 0" % drawing)
        check(("qvhost: rendering 100%" in t.seen) == shown and ("rendering 0%" in t.seen) == shown,
              "render %s on a terminal: progress %s:\n%s" % (drawing, "shown" if shown else "not shown", t.seen[-400:]))
    status, _, err = qvtest.run(["render", big, "-o", picture, "--width", "64", "--modules", modules])
    check(status == 0 and "rendering" not in err, "stderr to a file gets no progress line: %r" % err[-300:])


def main():
    with qvtest.TempDir() as home:
        sysdir = os.path.join(home, "system")
        os.makedirs(sysdir)
        shutil.copy(os.path.join(SOURCE, "examples", "Config.ini"), sysdir)
        check_editing(home)
        check_history(home)
        check_tab(home, sysdir)
        check_cancel(home, sysdir)
        check_help(home)
        check_quit_with_changes(home)
        check_run_from_terminal(home)
        check_progress(home)
    qvtest.finish()


if __name__ == "__main__":
    main()
