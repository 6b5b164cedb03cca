"""The renderer, the web server and the line editor are libraries beside
qvhost, loaded only by render, serve and a person at a terminal: a qvhost
whose folder lacks them still runs scripts and dumps drawings, while render
and serve name the missing library in one line and exit 1. At a terminal
without the line editor, run reads typed lines plainly and the interactive
form (whose end of input asks about unsaved changes) does not start."""
import io
import os
import shutil
import subprocess

import ezdxf
import pexpect

import qvtest

with qvtest.TempDir() as tmp:
    alone = os.path.join(tmp, "bin")
    os.mkdir(alone)
    qvhost = os.path.join(alone, "qvhost")
    shutil.copy2(qvtest.QVHOST, qvhost)   # its run path still finds the platform libraries
    doc = ezdxf.new("R2000")
    doc.modelspace().add_line((0, 0), (10, 5))
    plan = os.path.join(tmp, "plan.dxf")
    doc.saveas(plan)

    def run(args, script=""):
        p = subprocess.run([qvhost] + args, input=script.encode("utf-8"), stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=60)
        errors = [l for l in p.stderr.decode("utf-8").splitlines() if "grx" not in l]
        return p.returncode, p.stdout.decode("utf-8"), errors

    status, out, errors = run(["run", "-i", plan, "-o", os.path.join(tmp, "out.dxf")], "LINE\n0,0\n1,1\n\n")
    qvtest.check(status == 0 and os.path.exists(os.path.join(tmp, "out.dxf")),
                 "run without the parts exits 0 and saves, got %d %r" % (status, errors))
    status, out, errors = run(["dump", plan])
    qvtest.check(status == 0 and '"LINE"' in out, "dump without the parts works, got %d %r" % (status, errors))

    for args, library in [(["render", plan, "-o", os.path.join(tmp, "p.png")], "libqv_render.so"),
                          (["serve", "-i", plan, "--port", "0"], "libqvhost_serve.so")]:
        status, out, errors = run(args)
        qvtest.check(status == 1 and len(errors) == 1 and library in errors[0] and out == "",
                     "%s without %s: exit 1 with one line naming it, got %d %r" % (args[0], library, status, errors))
        qvtest.check(not os.path.exists(os.path.join(tmp, "p.png")), "no picture is written")

    def at_terminal(args, lines):
        child = pexpect.spawn(qvhost, args, encoding="utf-8", timeout=30)
        seen = io.StringIO()
        child.logfile_read = seen
        child.expect("命令: ")
        for line in lines:
            child.sendline(line)
        child.expect("命令: ")
        child.sendeof()
        child.expect(pexpect.EOF)
        child.close()
        return child.exitstatus, seen.getvalue()

    status, out = at_terminal(["run", "-o", os.path.join(tmp, "typed.dxf")], ["LINE", "0,0", "2,2", ""])
    qvtest.check(status == 0 and "libqvhost_terminal.so" in out and os.path.exists(os.path.join(tmp, "typed.dxf")),
                 "run at a terminal without the line editor reads plainly and saves, got %r %r" % (status, out[-200:]))
    child = pexpect.spawn(qvhost, [], encoding="utf-8", timeout=30)
    child.expect(pexpect.EOF)
    child.close()
    qvtest.check(child.exitstatus == 1 and "libqvhost_terminal.so" in child.before and "命令" not in child.before,
                 "the interactive form without the line editor names it and does not start, got %r %r"
                 % (child.exitstatus, child.before))

    # Beside their libraries the forms work from the copy's folder.
    for name in ("libqv_render.so", "libqvhost_serve.so", "libqvhost_terminal.so"):
        shutil.copy2(os.path.join(qvtest.BIN, name), alone)
    status, out, errors = run(["render", plan, "-o", os.path.join(tmp, "p.png")])
    qvtest.check(status == 0 and os.path.getsize(os.path.join(tmp, "p.png")) > 0,
                 "render with its library beside qvhost works, got %d %r" % (status, errors))
    child = pexpect.spawn(qvhost, [], encoding="utf-8", timeout=30)
    child.expect("命令: ")
    child.sendline("QUIT")
    child.expect(pexpect.EOF)
    child.close()
    qvtest.check(child.exitstatus == 0 and "libqvhost_terminal.so" not in child.before,
                 "the interactive form with its line editor beside qvhost starts and quits, got %r %r"
                 % (child.exitstatus, child.before))

qvtest.finish()
