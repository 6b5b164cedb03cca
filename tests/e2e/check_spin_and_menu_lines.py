"""Dialog lines in qvhost scripts: ~spin presses the spin button of a box N
times (negative down), within the box's range; ~show and ~snapshot look at
the dialog while a row menu stays open, so ~menu still answers it."""
import os
import re
import shutil

import ezdxf

import e2e
from e2e import check

SETTINGS = ("[OUTLINE]\nCount=1\nLayer_0=SLAB\nColor_0=不限\nLineType_0=不限\nColorIndex_0=-1\n"
            "[NUMBER]\nNumber=5\nIncrease=1\n")

# Three labels: A twice, then B; the summary's body grid has rows A and B.
LABELS = ("ql\n~set 212 A\n~click 1\nmove 100,100\n100,100\nmove 200,100\n200,100\n*cancel*\n"
          "ql\n~set 212 B\n~click 1\nmove 300,300\n300,300\n*cancel*\n")

SPIN_CASES = [
    {"what": "up and down", "lines": ["~spin 210 3", "~spin 211 -2"], "values": {210: "8", 211: "-1"}},
    {"what": "down to the lower bound and no further", "lines": ["~spin 210 -9"], "values": {210: "1"}},
    {"what": "a box without a spin", "lines": ["~spin 212 1"], "values": {210: "5"},
     "note": "no spin button has 212 as its buddy"},
    {"what": "no number of presses", "lines": ["~spin 210 x"], "values": {210: "5"},
     "note": "~spin needs the spin's edit box and a number of presses"},
    {"what": "a disabled spin (several labels edited)", "labels": True,
     "open": "qe\nALL\n\n", "lines": ["~spin 210 1", "~spin 211 2"], "values": {211: "2"},
     "note": "spin -1 is disabled"},
]

MENU_CASES = [
    {"what": "~show between the right click and the menu", "between": ["~show"], "first": "B"},
    {"what": "~snapshot between the right click and the menu", "between": ["~snapshot {dir}/grid.png"],
     "first": "B", "png": True},
    {"what": "both, then the menu", "between": ["~show", "~snapshot {dir}/grid.png", "~show"], "first": "B"},
    {"what": "another line closes the menu", "between": ["~set 311 x"], "first": "A",
     "note": "no popup menu is open"},
]


def shown_values(transcript):
    """Edit values of the last ~show of the layout dialog."""
    values = {}
    for m in re.finditer(r'^\s*(\d+) edit value="([^"]*)"', transcript, re.M):
        values[int(m.group(1))] = m.group(2)
    return values


def body_rows(transcript):
    """The product names of the body grid's rows in the last ~show."""
    shows = transcript.split("-1 #1 grid")
    last = shows[-1].split("-1 #2 grid")[0]
    return re.findall(r'row \d+\*?: "\d+" "([^"]*)"', last)


def main():
    with e2e.Work() as w:
        doc = ezdxf.new("R2000")
        doc.layers.add("SLAB")
        pts = [(0, 0), (600, 0), (600, 600), (0, 600)]
        for i in range(4):
            doc.modelspace().add_line(pts[i], pts[(i + 1) % 4], dxfattribs={"layer": "SLAB"})
        plan = w.file("plan.dxf")
        doc.saveas(plan)
        shutil.copytree(os.path.join(e2e.BIN, "QuarvelTables"), w.file("QuarvelTables"))
        labelled = w.file("labelled.dxf")

        def run(script, source=plan, out=None):
            with open(w.file("Config.ini"), "wb") as f:
                f.write(SETTINGS.replace("\n", "\r\n").encode("gbk"))
            args = ["run", "-i", source] + (["-o", out] if out else [])
            status, transcript, err = e2e.run(args, script, env={"QUARVEL_SYSDIR": w.path + "/"})
            check(status == 0, "exit status %d: %s" % (status, err))
            return transcript

        run(LABELS, out=labelled)

        for c in SPIN_CASES:
            source = labelled if c.get("labels") else plan
            transcript = run(c.get("open", "ql\n") + "\n".join(c["lines"] + ["~show", "~click 2"]) + "\n", source)
            got = shown_values(transcript)
            for control, value in c["values"].items():
                check(got.get(control) == value, "%s: box %d shows %r, want %r" % (c["what"], control,
                                                                                  got.get(control), value))
            if "note" in c:
                check("[dialog] " + c["note"] in transcript, "%s: says %r:\n%s" % (c["what"], c["note"], transcript))
            check(re.search(r"-1 spin value=\S+ buddy=210 ", transcript) is not None,
                  "%s: ~show names the spin's buddy" % c["what"])

        for c in MENU_CASES:
            png = w.file("grid.png")
            if os.path.exists(png):
                os.remove(png)
            lines = ["~rclick #1 1 0"] + [l.format(dir=w.path) for l in c["between"]] + ["~menu 5306", "~show",
                                                                                           "~click 2"]
            transcript = run("qs\nALL\n\n" + "\n".join(lines) + "\n", labelled)
            rows = body_rows(transcript)
            check(rows[:1] == [c["first"]], "%s: first body row %r, want %r:\n%s" % (c["what"], rows, c["first"],
                                                                                    transcript))
            if "note" in c:
                check("[dialog] " + c["note"] in transcript, "%s: says %r" % (c["what"], c["note"]))
            else:
                check("no popup menu is open" not in transcript, "%s: the menu stayed open" % c["what"])
            if c.get("png"):
                check(os.path.getsize(png) > 0 if os.path.exists(png) else False, "%s: the snapshot is written"
                      % c["what"])
    e2e.finish()


if __name__ == "__main__":
    main()
