"""The end of a run loses nothing: the program ends without freeing the
drawing or running its static destructors, yet a long transcript reaches a
pipe and a file whole and the saved drawing holds every entity."""
import os
import subprocess

import qvtest
from qvtest import check

COUNT = 3000
SCRIPT = "".join("LINE\n%d,0\n%d,1\n\n" % (i, i) for i in range(COUNT))

with qvtest.TempDir() as tmp:
    out = os.path.join(tmp, "out.dxf")
    script = os.path.join(tmp, "lines.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write(SCRIPT)

    # Standard output as a pipe, then as a file (fully buffered).
    status, text, err = qvtest.run(["run", "-s", script, "-o", out])
    check(status == 0, "run exits 0, got %d: %s" % (status, err))
    check(text.count("指定第一点") == COUNT, "every prompt reaches the pipe: %d of %d"
          % (text.count("指定第一点"), COUNT))
    check(text.endswith("%d,1\n指定下一点或 [放弃(U)]: \n命令: \n" % (COUNT - 1)), "the pipe gets the last prompt: %r" % text[-60:])
    check("wrote %s (%d entities)" % (out, COUNT) in err, "the save is noted: %r" % err[-200:])
    lines = [e for e in qvtest.dump(out, qvtest.BIN) if e["type"] == "LINE"]
    check(len(lines) == COUNT, "the saved drawing holds every line: %d" % len(lines))

    transcript = os.path.join(tmp, "transcript.txt")
    with open(transcript, "wb") as sink:
        p = subprocess.run([qvtest.QVHOST, "run", "-s", script], stdout=sink, stderr=subprocess.PIPE, timeout=120)
    with open(transcript, encoding="utf-8") as f:
        whole = f.read()
    check(p.returncode == 0 and whole == text.replace("\r\n", "\n"),
          "a file gets the same transcript as the pipe (%d and %d bytes)" % (len(whole), len(text)))

qvtest.finish()
