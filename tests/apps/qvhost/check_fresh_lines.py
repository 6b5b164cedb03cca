"""The host's own transcript lines (dialog notes, echoed dialog lines, prompts,
message boxes) start on a fresh line after a message that ended without a
line feed; the messages themselves are printed as they are."""
import os
import shutil
import subprocess

import ezdxf

import qvtest
from qvtest import check

SETTINGS = "[OUTLINE]\nCount=1\nLayer_0=SLAB\nColor_0=不限\nLineType_0=不限\nColorIndex_0=-1\n"

# Each case: the script, the templates left out of the table folder, and
# pairs of lines that must follow each other in the transcript.
CASES = [
    {"what": "a run that finds no slab, then the dialog's close",
     "script": "ql\n~click 251\n~click 1\n5000,5000\n", "drop": [],
     "pairs": [("没有失败出正确的板区域", '[dialog "布置编号" closed: OK]')]},
    {"what": "a missing title template, then the dialog's close",
     "script": "ql\n~click 250\n~click 1\nmove 300,300\n300,300\n*cancel*\nqs\nALL\n\n~click 1\n",
     "drop": ["HEAD_T.dxf"],
     "pairs": [("表头文件没有找到,表格无法生成", '[dialog "统计表生成" closed: OK]')]},
]


def make_plan(path):
    doc = ezdxf.new("R2000")
    doc.layers.add("SLAB")
    pts = [(0, 0), (600, 0), (600, 600), (0, 600)]
    for i in range(4):
        doc.modelspace().add_line(pts[i], pts[(i + 1) % 4], dxfattribs={"layer": "SLAB"})
    doc.saveas(path)


def main():
    with qvtest.TempDir() as tmp:
        plan = os.path.join(tmp, "plan.dxf")
        make_plan(plan)
        for n, c in enumerate(CASES):
            sysdir = os.path.join(tmp, "sys%d" % n)
            shutil.copytree(os.path.join(qvtest.BIN, "QuarvelTables"), os.path.join(sysdir, "QuarvelTables"))
            for name in c["drop"]:
                os.remove(os.path.join(sysdir, "QuarvelTables", name))
            with open(os.path.join(sysdir, "Config.ini"), "wb") as f:
                f.write(SETTINGS.replace("\n", "\r\n").encode("gbk"))
            p = subprocess.run([qvtest.QVHOST, "run", "-i", plan], input=c["script"].encode("utf-8"),
                               env=dict(os.environ, QUARVEL_SYSDIR=sysdir + "/"), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=120)
            check(p.returncode == 0, "%s: exit status %d" % (c["what"], p.returncode))
            lines = p.stdout.decode("utf-8").splitlines()
            for first, second in c["pairs"]:
                found = any(lines[i].endswith(first) and lines[i + 1] == second for i in range(len(lines) - 1))
                check(found, "%s: %r ends a line and %r follows:\n%s" % (c["what"], first, second,
                                                                          "\n".join(lines)))
            # No host line is glued to the end of another line.
            for line in lines:
                for own in ("[dialog", "命令: ", "** qvhost **"):
                    check(own not in line or line.startswith(own) or line.startswith("[dialog"),
                          "%s: %r starts its line: %r" % (c["what"], own, line))
    qvtest.finish()


if __name__ == "__main__":
    main()
