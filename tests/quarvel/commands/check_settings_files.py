"""Hand-edited settings files (GBK, CRLF line ends) in qvhost: values outside
a box's range are moved into it when the dialog shows them, so neither the
settings file nor a placed label ever gets one; reals are read as decimal
numbers only; a byte order mark and a broken section header do not hide
sections."""
import json
import os
import subprocess
import sys
import tempfile

import ezdxf

BIN = os.environ.get("QV_BIN") or os.path.join(os.path.dirname(__file__), "..", "..", "..", "build", "bin")
QVHOST = os.path.join(BIN, "qvhost")
failures = []

OUTLINE = "[OUTLINE]\nCount=1\nLayer_0=SLAB\nColor_0=不限\nLineType_0=不限\nColorIndex_0=-1\n"
BOM = b"\xef\xbb\xbf"


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def make_plan(path):
    """One 600 x 600 slab."""
    doc = ezdxf.new("R2000")
    doc.layers.add("SLAB")
    pts = [(0, 0), (600, 0), (600, 600), (0, 600)]
    for i in range(4):
        doc.modelspace().add_line(pts[i], pts[(i + 1) % 4], dxfattribs={"layer": "SLAB"})
    doc.saveas(path)


def write_settings(sysdir, text, mark=b""):
    with open(os.path.join(sysdir, "Config.ini"), "wb") as f:
        f.write(mark + text.replace("\n", "\r\n").encode("gbk"))


def read_settings(sysdir):
    """({section: {key: value}}, section names in file order, raw bytes)."""
    with open(os.path.join(sysdir, "Config.ini"), "rb") as f:
        raw = f.read()
    sections, order, current = {}, [], None
    text = raw[len(BOM):] if raw.startswith(BOM) else raw
    for line in text.decode("gbk").splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            order.append(line[1:-1])
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current.setdefault(key, value)
    return sections, order, raw


def run(sysdir, script, source=None, out=None):
    env = dict(os.environ, QUARVEL_SYSDIR=sysdir + "/")
    path = os.path.join(sysdir, "script.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    args = [QVHOST, "run", "-s", path]
    if source:
        args += ["-i", source]
    if out:
        args += ["-o", out]
    p = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    check(p.returncode == 0, "qvhost run exit status %d: %s" % (p.returncode, p.stderr.decode("utf-8", "replace")))
    return p.stdout.decode("utf-8")


def shown(transcript, control):
    """The value ~show printed for a control identifier (the last ~show)."""
    value = None
    for line in transcript.splitlines():
        words = line.split()
        if len(words) >= 3 and words[0] == str(control) and words[2].startswith("value="):
            value = line.split("value=", 1)[1].split('"')[1]
    return value


def labels(path):
    p = subprocess.run([QVHOST, "dump", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    check(p.returncode == 0, "qvhost dump exit status %d" % p.returncode)
    rows = [json.loads(l) for l in p.stdout.decode("utf-8").splitlines() if l.strip()]
    return [r for r in rows if r.get("type") == "ACSLABTAG"]


def fresh(tmp, name):
    sysdir = os.path.join(tmp, name)
    os.makedirs(sysdir)
    return sysdir


# Values outside the boxes' ranges: what the boxes show, what OK writes and
# what a label placed with them gets.
RANGE_CASES = [
    {"what": "environment page: a scale that is no number and a negative gap",
     "settings": "[ENVIONMENT]\nPaperScale=abc\nDefGap=-3\nMaxGap=5000\n",
     "script": "qg\n~tab 105 2\n~show\n~click 1\n",
     "shown": {131: "1", 135: "0", 133: "1000"},
     "written": {("ENVIONMENT", "PaperScale"): "1.0000", ("ENVIONMENT", "DefGap"): "0.0000",
                 ("ENVIONMENT", "MaxGap"): "1000.0000"}},
    {"what": "table row height below its range",
     "settings": "[TABLE]\nHeight=-5\n",
     "script": "qg\n~tab 105 2\n~show\n~click 1\n",
     "shown": {140: "0.01"},
     "written": {("TABLE", "Height"): "0.0100"}},
    {"what": "layout dialog: height no number, width factor and angle out of range",
     "settings": OUTLINE + "[STYLE]\nHeight=abc\nWFactor=-3\nAngle=999\nLean=75\n",
     "script": "ql\n~show\n~click 1\nmove 300,300\n300,300\n*cancel*\n",
     "shown": {224: "3.5", 225: "0.1", 226: "360", 227: "60"},
     "written": {("STYLE", "Height"): "3.5000", ("STYLE", "WFactor"): "0.1000", ("STYLE", "Angle"): "360.0000",
                 ("STYLE", "Lean"): "60.0000"},
     "label": {"textHeight": 3.5, "widthFactor": 0.1, "angle": 0, "lean": 60}},
    {"what": "layout dialog: numbers beyond their ranges",
     "settings": OUTLINE + "[NUMBER]\nNumber=0\nIncrease=20000\n[STYLE]\nHeight=20000\n",
     "script": "ql\n~show\n~click 1\nmove 300,300\n300,300\n*cancel*\n",
     "shown": {210: "1", 211: "10000", 224: "3.5"},
     "written": {("NUMBER", "Increase"): "10000", ("STYLE", "Height"): "3.5000"},
     "label": {"numberText": "1", "textHeight": 3.5}},
]

# Reals are decimal numbers: the longest leading one, 0 when there is none.
REAL_CASES = [
    {"what": "hexadecimal", "env": "DefGap=0x10\nMaxGap=0x10\n", "shown": {135: "0", 133: "0"}, "gap": 0},
    {"what": "nan and inf", "env": "DefGap=nan\nMaxGap=inf\n", "shown": {135: "0", 133: "0"}, "gap": 0},
    {"what": "a decimal number before other text", "env": "DefGap=2.5e1mm\nMaxGap=12abc\n",
     "shown": {135: "25", 133: "12"}, "gap": 25},
    {"what": "an overflow is held at the largest value", "env": "DefGap=1e400\nMaxWidth=-1e400\n",
     "shown": {135: "1000", 132: "0.01"}, "gap": None},
]

# Damage that used to hide a section.
DAMAGE_CASES = [
    {"what": "a UTF-8 byte order mark before the first section",
     "mark": BOM, "settings": "[ENVIONMENT]\nPaperScale=5\n[TABLE]\nTitle=石材表\n",
     "shown": {131: "5", 136: "石材表"}},
    {"what": "a section header without its closing bracket",
     "mark": b"", "settings": "[ENVIONMENT]\nPaperScale=7\n[TABLE\nTitle=坏表\n[TABLE]\nTitle=石材表\n",
     "shown": {131: "7", 136: "石材表"}},
    {"what": "a mark and a broken header together",
     "mark": BOM, "settings": "[TABLE\nTitle=坏表\n[ENVIONMENT]\nPaperScale=9\n",
     "shown": {131: "9", 136: ""}},
]


def range_cases(tmp, plan):
    for n, c in enumerate(RANGE_CASES):
        sysdir = fresh(tmp, "range%d" % n)
        write_settings(sysdir, c["settings"])
        out = os.path.join(sysdir, "out.dxf")
        transcript = run(sysdir, c["script"], plan, out)
        for control, value in c["shown"].items():
            check(shown(transcript, control) == value, "%s: box %d shows %r, want %r"
                  % (c["what"], control, shown(transcript, control), value))
        ini, _, _ = read_settings(sysdir)
        for (section, key), value in c["written"].items():
            got = ini.get(section, {}).get(key)
            check(got == value, "%s: %s %s written %r, want %r" % (c["what"], section, key, got, value))
        if "label" in c:
            got = labels(out)
            check(len(got) == 1, "%s: one label placed, got %d" % (c["what"], len(got)))
            for key, value in c["label"].items():
                if got:
                    check(got[0][key] == value, "%s: label %s %r, want %r" % (c["what"], key, got[0][key], value))


def real_cases(tmp, plan):
    for n, c in enumerate(REAL_CASES):
        sysdir = fresh(tmp, "real%d" % n)
        write_settings(sysdir, OUTLINE + "[ENVIONMENT]\n" + c["env"])
        out = os.path.join(sysdir, "out.dxf")
        # Placement reads the settings as the module loaded them; the
        # dialog afterwards shows what the boxes make of them.
        # A label measured with an unbounded gap holds numbers no file can: its
        # drawing is not saved, so only what the boxes show is checked.
        transcript = run(sysdir, "ql\n~click 1\nmove 300,300\n300,300\n*cancel*\nqg\n~tab 105 2\n~show\n~click 2\n",
                         plan, out if c["gap"] is not None else None)
        for control, value in c["shown"].items():
            check(shown(transcript, control) == value, "%s: box %d shows %r, want %r"
                  % (c["what"], control, shown(transcript, control), value))
        if c["gap"] is not None:
            got = labels(out)
            check(len(got) == 1, "%s: one label placed" % c["what"])
            if got:
                check(got[0]["planerEdge"] == c["gap"] and got[0]["planerWidth"] == 600 - 2 * c["gap"],
                      "%s: edge %r, width %r" % (c["what"], got[0]["planerEdge"], got[0]["planerWidth"]))


def damage_cases(tmp):
    for n, c in enumerate(DAMAGE_CASES):
        sysdir = fresh(tmp, "damage%d" % n)
        write_settings(sysdir, c["settings"], c["mark"])
        transcript = run(sysdir, "qg\n~tab 105 2\n~show\n~set 134 3\n~click 1\n")
        for control, value in c["shown"].items():
            check(shown(transcript, control) == value, "%s: box %d shows %r, want %r"
                  % (c["what"], control, shown(transcript, control), value))
        ini, order, raw = read_settings(sysdir)
        check(order.count("ENVIONMENT") == 1 and order.count("TABLE") == 1,
              "%s: one section of each name after OK, got %r" % (c["what"], order))
        check(ini.get("ENVIONMENT", {}).get("Error") == "3.0000", "%s: the typed value is written" % c["what"])
        check(raw.startswith(BOM) == bool(c["mark"]), "%s: the mark is kept as it was" % c["what"])


def main():
    tmp = tempfile.mkdtemp(prefix="qv-settings-files-")
    plan = os.path.join(tmp, "plan.dxf")
    make_plan(plan)
    range_cases(tmp, plan)
    real_cases(tmp, plan)
    damage_cases(tmp)
    if failures:
        print("%d failures" % len(failures), file=sys.stderr)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
