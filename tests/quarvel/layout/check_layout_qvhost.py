"""The layout commands end to end in qvhost on a small floor plan made with
ezdxf: labels placed one point at a time and along a line, each with its
measurements; the next number saved; a double click on a label; editing and
deleting labels. The saved drawings are read back with ezdxf too."""
import json
import os
import subprocess
import sys
import tempfile

import ezdxf

BIN = os.environ.get("QV_BIN") or os.path.join(os.path.dirname(__file__), "..", "..", "..", "build", "bin")
QVHOST = os.path.join(BIN, "qvhost")
failures = []

# Three slabs on layer SLAB: 0..100 x 0..100, 110..210 x 0..80, 220..300 x 0..60.
SLABS = [(0, 0, 100, 100), (110, 0, 210, 80), (220, 0, 300, 60)]
SETTINGS = """[OUTLINE]
Count=1
Layer_0=SLAB
Color_0=不限
LineType_0=不限
ColorIndex_0=-1
HighColor=6
[ZIGZAG]
Count=1
Layer_0=GRIND
Color_0=不限
LineType_0=不限
ColorIndex_0=-1
HighColor=6
[ENVIONMENT]
PaperScale=1
MaxWidth=300
MaxGap=20
Error=0.5
DefGap=0
"""


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def make_plan(path):
    doc = ezdxf.new("R2000")
    doc.layers.add("SLAB")
    doc.layers.add("GRIND")
    msp = doc.modelspace()
    for x0, y0, x1, y1 in SLABS:
        for a, b in (((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))):
            msp.add_line(a, b, dxfattribs={"layer": "SLAB"})
    # The first slab's bottom edge is ground.
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "GRIND"})
    doc.saveas(path)


def settings(sysdir):
    sections, current = {}, None
    with open(os.path.join(sysdir, "Config.ini"), "rb") as f:
        for raw in f.read().decode("gbk").splitlines():
            line = raw.strip()
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], {})
            elif "=" in line and current is not None:
                key, value = line.split("=", 1)
                current[key] = value
    return sections


def run(sysdir, script, source, out):
    env = dict(os.environ, QUARVEL_SYSDIR=sysdir + "/")
    path = os.path.join(sysdir, "script.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    p = subprocess.run([QVHOST, "run", "-i", source, "-s", path, "-o", out], env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=120)
    check(p.returncode == 0, "qvhost run exit status %d: %s" % (p.returncode, p.stderr.decode("utf-8", "replace")))
    return p.stdout.decode("utf-8")


def labels(path):
    p = subprocess.run([QVHOST, "dump", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    check(p.returncode == 0, "qvhost dump exit status %d" % p.returncode)
    rows = [json.loads(l) for l in p.stdout.decode("utf-8").splitlines() if l.strip()]
    return [r for r in rows if r.get("type") == "ACSLABTAG"]


def fresh(tmp, name):
    sysdir = os.path.join(tmp, name)
    os.makedirs(sysdir)
    with open(os.path.join(sysdir, "Config.ini"), "wb") as f:
        f.write(SETTINGS.replace("\n", "\r\n").encode("gbk"))
    return sysdir


def main():
    tmp = tempfile.mkdtemp(prefix="qv-layout-")
    plan = os.path.join(tmp, "plan.dxf")
    make_plan(plan)

    # One point at a time: three labels, Escape ends.
    sysdir = fresh(tmp, "single")
    placed = os.path.join(sysdir, "out.dxf")
    transcript = run(sysdir, "ql\n~set 224 5\n~click 1\nmove 40,50\n50,50\nmove 150,40\n160,40\nmove 250,30\n"
                             "260,30\n*cancel*\ndblclick 50,50\n", plan, placed)
    got = labels(placed)
    check([l["numberText"] for l in got] == ["1", "2", "3"], "single: numbers %r" % [l["numberText"] for l in got])
    expected = [((50, 50), 100, 100), ((160, 40), 100, 80), ((260, 30), 80, 60)]
    for l, (at, w, h) in zip(got, expected):
        check(l["position"][:2] == list(at), "single: position %r" % l["position"])
        check(abs(l["planerWidth"] - w) < 1e-9 and abs(l["planerHeight"] - h) < 1e-9,
              "single: %r measured %r x %r" % (at, l["planerWidth"], l["planerHeight"]))
        check(abs(l["area"] - w * h) < 1e-9, "single: area %r" % l["area"])
        check(l["textHeight"] == 5, "single: text height %r" % l["textHeight"])
    if got:
        check(got[0]["zzDown"] != 0 and got[0]["zzUp"] == 0, "single: ground bottom edge %r/%r"
              % (got[0]["zzDown"], got[0]["zzUp"]))
    ini = settings(sysdir)
    check(ini.get("NUMBER", {}).get("Number") == "4", "single: next number %r" % ini.get("NUMBER"))
    check(ini.get("STYLE", {}).get("Height", "").startswith("5"), "single: style saved %r" % ini.get("STYLE"))
    after = transcript[transcript.find("dblclick"):]
    lines = after.splitlines()
    check(len(lines) > 2 and lines[1] == "A" and "SUPEREDIT_BG" in lines[2],
          "single: double click prints A and runs the posted command: %r" % after[:300])
    doc = ezdxf.readfile(placed)
    check(len(doc.modelspace().query("ACAD_PROXY_ENTITY")) == 3, "single: ezdxf sees three labels as proxies")

    # Along a line: the same three slabs numbered in one run, from 10.
    sysdir = fresh(tmp, "line")
    ran = os.path.join(sysdir, "out.dxf")
    run(sysdir, "ql\n~set 210 10\n~click 251\n~click 1\n50,50\nmove 150,50\n250,50\n", plan, ran)
    got = labels(ran)
    check([l["numberText"] for l in got] == ["10", "11", "12"], "line: numbers %r" % [l["numberText"] for l in got])
    check([round(l["position"][0]) for l in got] == [50, 160, 260], "line: positions %r"
          % [l["position"] for l in got])
    check([l["planerWidth"] for l in got] == [100, 100, 80], "line: widths %r" % [l["planerWidth"] for l in got])
    check(not [r for r in subprocess.run([QVHOST, "dump", ran], stdout=subprocess.PIPE).stdout.decode().splitlines()
               if '"color": 250' in r], "line: the temporary line is gone")
    check(settings(sysdir).get("NUMBER", {}).get("Number") == "13", "line: next number")

    # Editing: several labels moved by 10, then one given 42; deleting the second.
    sysdir = fresh(tmp, "edit")
    edited = os.path.join(sysdir, "edited.dxf")
    run(sysdir, "qe\nW -10,-10 310,110\n\n~set 211 10\n~click 1\n"
                "qe\nW 250,20 299,50\n\n~set 210 42\n~click 1\n", placed, edited)
    got = labels(edited)
    check([l["numberText"] for l in got] == ["11", "12", "42"], "edit: numbers %r" % [l["numberText"] for l in got])
    check([l["planerWidth"] for l in got] == [100, 100, 80], "edit: measurements kept")
    check(settings(sysdir).get("NUMBER", {}).get("Number") is None, "edit: the settings file is untouched")
    deleted = os.path.join(sysdir, "deleted.dxf")
    run(sysdir, "qd\nW 150,30 205,75\n\n", edited, deleted)
    got = labels(deleted)
    check([l["numberText"] for l in got] == ["11", "41"], "delete: numbers %r" % [l["numberText"] for l in got])

    if failures:
        print("%d failures" % len(failures), file=sys.stderr)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
