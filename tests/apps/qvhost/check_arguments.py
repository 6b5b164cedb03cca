"""qvhost with arguments it cannot use: exit status 2, one clear line on
standard error, nothing run."""
import os

import ezdxf

import qvtest
from qvtest import check


def main():
    with qvtest.TempDir() as tmp:
        good = os.path.join(tmp, "good.dxf")
        ezdxf.new("R2000").saveas(good)
        garbage = os.path.join(tmp, "garbage.dxf")
        with open(garbage, "w") as f:
            f.write("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n")
        script = os.path.join(tmp, "s.scr")
        with open(script, "w") as f:
            f.write("POINT\n1,1\n")
        missing = os.path.join(tmp, "missing.dxf")
        modules = qvtest.empty_modules_dir(tmp)
        cases = [
            (["bogus"], "unexpected argument"),
            (["run", "-x"], "unexpected argument"),
            (["run", "-i"], "needs a value"),
            (["run", "-i", good, "-i", good], "given twice"),
            (["run", "-i", missing], "missing.dxf"),
            (["run", "-s", os.path.join(tmp, "missing.scr")], "missing.scr"),
            (["run", "-s", os.path.join(tmp, "missing.scr")], "No such file"),   # and why
            (["run", "-s", script, "-o", os.path.join(tmp, "no", "such", "out.dxf")], "folder does not exist"),
            (["run", "-s", script, "-o", tmp], "is a folder"),
            (["run", "-s", script, "--modules", os.path.join(tmp, "nowhere")], "does not exist"),
            (["run", "-i", garbage, "-s", script, "--modules", modules], "garbage.dxf"),
            (["-o", os.path.join(tmp, "x.dxf")], "-o"),
            (["-s", script], "unexpected argument"),
            (["dump"], "needs a drawing file"),
            (["dump", missing], "missing.dxf"),
            (["dump", good, good], "unexpected argument"),
            (["dump", tmp], "not a file"),
            (["dump", garbage, "--modules", modules], "garbage.dxf"),
            (["render", good], "needs -o"),
            # Each refusal says what was wrong, not only that something was.
            (["render", good, "-o", os.path.join(tmp, "x.jpg")], "unknown picture type '.jpg'"),
            (["render", good, "-o", os.path.join(tmp, "x")], "has no extension"),
            (["dump", good, "-s", script], "-s belongs to run, not to dump"),
            (["render", good, good], "render takes one drawing file"),
            (["run", good], "run takes the drawing as -i"),
            (["-s", script], "-s belongs to run"),
            (["run", "--window", "0,0", "1,1"], "--window belongs to render"),
            (["run", "--bogus"], "no such option"),
        ]
        for args, fragment in cases:
            status, out, err = qvtest.run(args)
            # A drawing is read after the modules load; the empty module folder
            # gives one line per missing module before the drawing's own line.
            reads_drawing = garbage in args
            all_lines = err.splitlines()
            module_lines = [l for l in all_lines if l.startswith("qvhost: module ")]
            lines = [l for l in all_lines if not l.startswith("qvhost: module ")]
            what = " ".join(os.path.basename(a) for a in args)
            check(status == 2, "%s: exit status 2, got %d" % (what, status))
            check(len(module_lines) == (2 if reads_drawing else 0), "%s: module lines %r" % (what, module_lines))
            check(len(lines) == 1, "%s: one line on standard error, got %r" % (what, lines))
            check(bool(lines) and lines[0].startswith("qvhost: ") and fragment in lines[0],
                  "%s: the line names the problem (%s): %r" % (what, fragment, lines))
            check(out == "", "%s: nothing ran: %r" % (what, out))

        status, out, err = qvtest.run(["--help"])
        check(status == 0 and out.startswith("usage: qvhost run") and err == "", "--help prints the usage")
        # Every form, option, the script lines, the exit statuses and the settings folder.
        for topic in ["run ", "dump ", "render ", "serve ", "-i IN.dxf", "-s SCRIPT", "-o OUT", "--modules DIR",
                      "--window", "--width", "--port", "--host", "*cancel*", "move x,y", "~click", "~show",
                      "Exit status", "  0 ", "  1 ", "  2 ", "QUARVEL_SYSDIR", "Ctrl-C", "Ctrl-D", "HELP"]:
            check(topic in out, "--help describes %r" % topic)
    qvtest.finish()


if __name__ == "__main__":
    main()
