"""The qvhost run and interactive forms: exit statuses, one error line for
unusable arguments, scripts from pipes, saving by rename, --modules, and the
interactive prompt."""
import os
import subprocess

import ezdxf

import e2e
from e2e import check


def statuses(w):
    drawing = w.file("good.dxf")
    ezdxf.new("R2000").saveas(drawing)
    script = w.write("ok.scr", "POINT\n1,1\n")
    # (arguments, exit status, fragment of the single error line or None)
    cases = [
        (["run", "-s", script], 0, None),
        (["run", "-i", drawing, "-s", script, "-o", w.file("o.dxf")], 0, None),
        (["run", "-s", script, "-o", w.file("upper.DXF")], 0, None),
        # A name no drawing format writes is refused before the script runs.
        (["run", "-s", script, "-o", w.file("noext")], 2, "noext"),
        (["run", "-s", script, "-o", w.file("o.dwg")], 2, "o.dwg"),
        (["run", "-s", w.path], 2, "not a file"),
        (["run", "-s", w.file("nope.scr")], 2, "nope.scr"),
        (["run", "-i", w.file("nope.dxf"), "-s", script], 2, "nope.dxf"),
        (["run", "-i", w.path, "-s", script], 2, "not a file"),
        (["run", "-s", script, "-s", script], 2, "given twice"),
        (["run", "--modules", w.nomods, "-o"], 2, "needs a value"),
        (["run", "-s", script, "--modules"], 2, "needs a value"),
        (["run", "-s", script, "--modules", w.file("nowhere")], 2, "nowhere"),
        (["run", "-s", script, "-o", w.file("x/y.dxf")], 2, "y.dxf"),
        (["run", "--window", "0,0", "1,1"], 2, "--window"),
        (["dump", drawing, "-s", script], 2, "-s"),
        (["render", drawing, "-o", w.file("p.bmp")], 2, "-o"),
        (["-i", w.file("nope.dxf")], 2, "nope.dxf"),
    ]
    for args, status, fragment in cases:
        if "--modules" not in args and args[0] in ("run", "-i", "dump", "render"):
            args = args + ["--modules", w.nomods]
        got, out, err = e2e.run(args)
        target = args[args.index("-o") + 1] if "-o" in args[:-1] else None
        saved = "qvhost: wrote %s (" % target
        lines = [l for l in err.splitlines() if not l.startswith("qvhost: module ") and
                 not (status == 0 and target and l.startswith(saved))]
        what = " ".join(os.path.basename(a) for a in args)
        check(got == status, "%s: exit %d, expected %d (%s)" % (what, got, status, err))
        if fragment is None:
            check(lines == [], "%s: nothing but module lines on stderr: %r" % (what, lines))
        else:
            check(len(lines) == 1 and lines[0].startswith("qvhost: ") and fragment in lines[0],
                  "%s: one line naming %s: %r" % (what, fragment, lines))
            check(out == "", "%s: nothing ran: %r" % (what, out))
    check(os.path.exists(w.file("upper.DXF")), "-o writes the name as given")
    check(not os.path.exists(w.file("noext")) and not os.path.exists(w.file("o.dwg")), "refused names stay unwritten")


def script_from_pipe(w):
    # A script given as a pipe: process substitution and /dev/stdin.
    out = w.file("piped.dxf")
    p = subprocess.run(["bash", "-c", '"$0" run -s <(printf "POINT\\n2,3\\n") -o "$1" --modules "$2"',
                        e2e.QVHOST, out, w.nomods], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    check(p.returncode == 0, "a script from <(...) runs: %d %r" % (p.returncode, p.stderr))
    check("指定点: 2,3" in p.stdout.decode("utf-8"), "its lines are the answers: %r" % p.stdout)
    status, text, err = e2e.run(["run", "-s", "/dev/stdin", "--modules", w.nomods], stdin_text="POINT\n4,5\n")
    check(status == 0 and "指定点: 4,5" in text, "-s /dev/stdin: %d %r %r" % (status, text, err))
    status, text, err = e2e.run(["run", "--modules", w.nomods], stdin_text="POINT\n6,7\n")
    check(status == 0 and "指定点: 6,7" in text, "no -s reads standard input: %d %r" % (status, text))


def save_by_rename(w):
    # -o over an existing drawing: a new file takes its name (its inode
    # changes), no temporary file stays, and the old content is replaced.
    target = w.file("keep.dxf")
    ezdxf.new("R2000").saveas(target)
    before = os.stat(target).st_ino
    status, _, err = e2e.run(["run", "-i", target, "-o", target, "--modules", w.nomods], stdin_text="POINT\n9,9\n")
    check(status == 0, "save over the input: %d %s" % (status, err))
    check(os.stat(target).st_ino != before, "the save renamed a new file over the old one")
    leftovers = [n for n in os.listdir(w.path) if n.startswith(".")]
    check(leftovers == [], "no temporary file is left: %r" % leftovers)
    points = [e.dxf.location for e in ezdxf.readfile(target).modelspace() if e.dxftype() == "POINT"]
    check(len(points) == 1 and tuple(points[0]) == (9, 9, 0), "the saved drawing has the new point: %r" % points)


def modules(w):
    # From the bin folder (the default) both modules load: no module lines,
    # and their commands exist.
    status, text, err = e2e.run(["run"], stdin_text="QV_LAYOUT\n")
    check(status == 0 and "qvhost: module" not in err, "modules beside qvhost load: %d %r" % (status, err))
    check("未知命令" not in text and "布置编号" in text, "QV_LAYOUT opens its dialog:\n" + text)
    # A folder without them: one line each, in load order, and the run goes on.
    status, text, err = e2e.run(["run", "--modules", w.nomods], stdin_text="QV_LAYOUT\nPOINT\n1,1\n")
    lines = err.splitlines()
    check(status == 0, "the run goes on without modules: %d" % status)
    check(len(lines) == 2 and "slabtag.grx" in lines[0] and "quarvel.grx" in lines[1],
          "one line per missing module: %r" % lines)
    check("未知命令“QV_LAYOUT”" in text and "指定点: 1,1" in text, "their commands are unknown, the rest runs")
    # A broken module file: one line naming it, the other module still loads.
    broken = os.path.join(w.path, "broken")
    os.makedirs(broken)
    with open(os.path.join(broken, "slabtag.grx"), "w") as f:
        f.write("not a shared object")
    status, text, err = e2e.run(["run", "--modules", broken], stdin_text="POINT\n1,1\n")
    lines = err.splitlines()
    check(status == 0 and len(lines) == 2 and "slabtag.grx" in lines[0], "a broken module is one line: %r" % lines)


def interactive(w):
    drawing = w.file("i.dxf")
    ezdxf.new("R2000").saveas(drawing)
    for args in (["--modules", w.nomods], ["-i", drawing, "--modules", w.nomods]):
        status, text, err = e2e.run(args, stdin_text="POINT\n1,2\n")
        check(status == 0, "%r: exit 0 at the end of input: %d" % (args, status))
        check(text.startswith("命令: POINT\n指定点: 1,2\n命令: "), "%r: the prompt 命令: \n%s" % (args, text))


def main():
    with e2e.Work() as w:
        statuses(w)
        script_from_pipe(w)
        save_by_rename(w)
        modules(w)
        interactive(w)
    e2e.finish()


if __name__ == "__main__":
    main()
