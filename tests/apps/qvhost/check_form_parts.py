"""The renderer and the web server are libraries beside qvhost, loaded only by
render and serve: a qvhost whose folder lacks them still runs scripts and
dumps drawings, while render and serve name the missing library in one line
and exit 1."""
import os
import shutil
import subprocess

import ezdxf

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

    # Beside their libraries both forms work from the copy's folder.
    for name in ("libqv_render.so", "libqvhost_serve.so"):
        shutil.copy2(os.path.join(qvtest.BIN, name), alone)
    status, out, errors = run(["render", plan, "-o", os.path.join(tmp, "p.png")])
    qvtest.check(status == 0 and os.path.getsize(os.path.join(tmp, "p.png")) > 0,
                 "render with its library beside qvhost works, got %d %r" % (status, errors))

qvtest.finish()
