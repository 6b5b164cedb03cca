"""QV_CONFIG end to end in qvhost: dialog lines edit the settings file, a
pick adds the picked line's fields as a row, a highlight leaves the saved
drawing's colours as they were, Cancel writes nothing."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

BIN = os.environ.get("QV_BIN") or os.path.join(os.path.dirname(__file__), "..", "..", "..", "build", "bin")
QVHOST = os.path.join(BIN, "qvhost")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def run(sysdir, script, args=()):
    env = dict(os.environ, QUARVEL_SYSDIR=sysdir + "/")
    with open(os.path.join(sysdir, "script.txt"), "w", encoding="utf-8") as f:
        f.write(script)
    p = subprocess.run([QVHOST, "run", "-s", os.path.join(sysdir, "script.txt")] + list(args), env=env,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def settings(sysdir):
    """The settings file as {section: {key: value}}, or None when there is none."""
    path = os.path.join(sysdir, "Config.ini")
    if not os.path.exists(path):
        return None
    sections, current = {}, None
    with open(path, "rb") as f:
        for raw in f.read().decode("gbk").splitlines():
            line = raw.strip()
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], {})
            elif "=" in line and current is not None:
                key, value = line.split("=", 1)
                current[key] = value
    return sections


DRAW = "LAYER\nM\n石材\n\nLINE\n0,0\n100,0\n\n"

CASES = [
    {
        "what": "edit the environment and a filter row, then OK",
        "script": DRAW + "qg\n~select 111 石材\n~check 115 1\n~check 116 1\n~click 117\n~tab 105 2\n~set 131 50\n"
                  "~set 132 2500.5\n~set 136 石材统计\n~click 1\n",
        "expect": {
            "OUTLINE": {"Count": "1", "Layer_0": "石材", "Color_0": "不限", "LineType_0": "不限",
                        "ColorIndex_0": "-1", "HighColor": "6"},
            "ZIGZAG": {"Count": "0"},
            "ENVIONMENT": {"PaperScale": "50.0000", "MaxWidth": "2500.5000", "MaxGap": "50.0000"},
            "TABLE": {"Title": "石材统计", "Height": "400.0000"},
        },
        "transcript": ['[dialog "初始设置" closed: OK]'],
    },
    {
        "what": "values outside the ranges are moved onto the bounds",
        "script": "qg\n~tab 105 2\n~set 131 0\n~set 133 5000\n~set 140 -3\n~click 1\n",
        "expect": {"ENVIONMENT": {"PaperScale": "1.0000", "MaxGap": "1000.0000"},
                   "TABLE": {"Height": "0.0100"}},
        "transcript": [],
    },
    {
        "what": "a pick on the edge-grinding page adds the line's own fields",
        "script": DRAW + "qg\n~tab 105 1\n~click 119\n50,0\n~click 119\n50,0\n~click 1\n",
        "expect": {"ZIGZAG": {"Count": "1", "Layer_0": "石材", "Color_0": "ByLayer", "LineType_0": "ByLayer",
                              "ColorIndex_0": "256"},
                   "OUTLINE": {"Count": "0"}},
        "transcript": ["请选择实体:"],
    },
    {
        "what": "Enter inside a page confirms the dialog",
        "script": "qg\n~tab 105 2\n~set 136 abc\n\n",
        "expect": {"TABLE": {"Title": "abc"}},
        "transcript": ['[dialog "初始设置" closed: OK]'],
    },
    {
        "what": "Cancel writes nothing",
        "script": DRAW + "qg\n~check 114 1\n~click 117\n~tab 105 2\n~set 131 7\n~click 2\n",
        "expect": None,
        "transcript": ['[dialog "初始设置" closed: Cancel]'],
    },
]

for case in CASES:
    sysdir = tempfile.mkdtemp(prefix="qv_config_check_")
    try:
        status, out, err = run(sysdir, case["script"])
        check(status == 0, "%s: qvhost exits 0, got %d: %s" % (case["what"], status, err))
        for piece in case["transcript"]:
            check(piece in out, "%s: transcript holds %r:\n%s" % (case["what"], piece, out))
        found = settings(sysdir)
        if case["expect"] is None:
            check(found is None, "%s: no settings file, got %r" % (case["what"], found))
            continue
        check(found is not None, "%s: the settings file exists" % case["what"])
        for section, keys in case["expect"].items():
            for key, value in keys.items():
                got = (found or {}).get(section, {}).get(key)
                check(got == value, "%s: [%s] %s = %r, got %r" % (case["what"], section, key, value, got))
    finally:
        shutil.rmtree(sysdir, ignore_errors=True)

# The highlight colours the filter's lines only while it waits: the drawing
# saved afterwards keeps every colour.
sysdir = tempfile.mkdtemp(prefix="qv_config_check_")
try:
    out_dxf = os.path.join(sysdir, "out.dxf")
    script = ("LAYER\nM\n石材\n\nLINE\n0,0\n100,0\n\nLAYER\nM\n0\n\nLINE\n0,10\n100,10\n\n"
              "qg\n~select 111 石材\n~check 115 1\n~check 116 1\n~click 117\n~click 120\n\n~click 2\n")
    status, out, err = run(sysdir, script, ["-o", out_dxf])
    check(status == 0, "highlight: qvhost exits 0, got %d: %s" % (status, err))
    check("点击鼠标或空格后返回..." in out, "highlight: the wait prompt is shown:\n" + out)
    p = subprocess.run([QVHOST, "dump", out_dxf], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    lines = [json.loads(l) for l in p.stdout.decode("utf-8").splitlines() if l.strip()]
    colors = sorted((e["layer"], e["color"]) for e in lines if e.get("type") == "LINE")
    check(colors == [("0", 256), ("石材", 256)], "highlight: colours back to by layer, got %r" % (colors,))
    check(settings(sysdir) is None, "highlight then Cancel: no settings file")
finally:
    shutil.rmtree(sysdir, ignore_errors=True)

if failures:
    print("%d check(s) failed" % len(failures), file=sys.stderr)
    sys.exit(1)
print("all checks passed")
