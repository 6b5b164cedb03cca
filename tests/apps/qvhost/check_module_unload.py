#!/usr/bin/python3
"""Labels are never lost with their module: unloading Slabtag (APPLOAD, U)
turns every label of the open drawing into a proxy (MOVE then refuses it),
saved with its record and its graphics, which name the label's layer; loading
Slabtag later with APPLOAD revives every label proxy of the open drawing (MOVE
then moves it), as opening the file with the module does."""
import os

import ezdxf

import qvtest
from qvtest import check

REFUSED = "无法移动"
LABEL_FIELDS = ("prefix", "numberText", "suffix", "position", "planerWidth", "planerHeight", "area", "textHeight")


run = qvtest.run_in


def labels(records, kind):
    return sorted((r for r in records if r["type"] == kind), key=lambda r: r["handle"])


def make_drawing(tmp):
    """Two slabs, each labelled, the labels then put on the layer LBL by ezdxf."""
    src = os.path.join(tmp, "slabs.dxf")
    doc = ezdxf.new("R2000")
    doc.layers.add("LBL", color=3)
    for x in (0, 700):
        doc.modelspace().add_lwpolyline([(x, 0), (x + 600, 0), (x + 600, 600), (x, 600)], close=True)
    doc.saveas(src)
    made = os.path.join(tmp, "made.dxf")
    run(tmp, ["run", "-i", src, "-o", made],
        "ql\n~click 1\nmove 300,300\n300,300\nmove 1000,300\n1000,300\n*cancel*\n")
    doc = ezdxf.readfile(made)
    proxies = doc.modelspace().query("ACAD_PROXY_ENTITY")
    check(len(proxies) == 2, "two labels placed: %d" % len(proxies))
    for p in proxies:
        p.dxf.layer = "LBL"
    doc.saveas(made)
    return made


def main():
    with qvtest.TempDir() as tmp:
        empty = qvtest.empty_modules_dir(tmp)
        made = make_drawing(tmp)
        before = labels(qvtest.dump(made, qvtest.BIN), "ACSLABTAG")
        check(len(before) == 2 and all(r["layer"] == "LBL" for r in before), "two labels on LBL: %r" % before)

        # Unloaded: proxies in the open drawing, saved as such.
        unloaded = os.path.join(tmp, "unloaded.dxf")
        transcript = run(tmp, ["run", "-i", made, "-o", unloaded], "APPLOAD\nU\nslabtag.grx\nMOVE\nALL\n\n0,0\n10,0\n")
        check("2 个对象是模块未加载的自定义对象" in transcript and REFUSED in transcript,
              "after the unload MOVE refuses the two labels as proxies:\n" + transcript)
        doc = ezdxf.readfile(unloaded)
        proxies = doc.modelspace().query("ACAD_PROXY_ENTITY")
        check(len(proxies) == 2, "two proxies saved: %d" % len(proxies))
        check("ACSLABTAG" in [c.dxf.name for c in doc.classes], "the label class is listed")
        for p in proxies:
            drawn = list(p.virtual_entities())
            check(drawn and all(e.dxf.layer == "LBL" for e in drawn),
                  "the proxy graphics name the label's layer: %r" % [e.dxf.layer for e in drawn])
            check(any(e.dxftype() == "TEXT" for e in drawn), "the proxy graphics hold the label's text")
        after = labels(qvtest.dump(unloaded, qvtest.BIN), "ACSLABTAG")
        check([[r.get(f) for f in LABEL_FIELDS] for r in after] == [[r.get(f) for f in LABEL_FIELDS] for r in before],
              "the saved records revive as the labels were: %r / %r" % (after, before))
        check([r["handle"] for r in after] == [r["handle"] for r in before], "under their handles")

        # Opened without the module, then loaded: the proxies revive in the open drawing.
        loaded = os.path.join(tmp, "loaded.dxf")
        slabtag = os.path.join(qvtest.BIN, "slabtag.grx")
        transcript = run(tmp, ["run", "-i", made, "-o", loaded, "--modules", empty],
                         "MOVE\nALL\n\n0,0\n10,0\nAPPLOAD\n%s\nMOVE\nALL\n\n0,0\n0,20\n" % slabtag)
        check(transcript.count(REFUSED) == 1, "MOVE refuses the proxies once, before the load:\n" + transcript)
        moved = labels(qvtest.dump(loaded, qvtest.BIN), "ACSLABTAG")
        check(len(moved) == 2, "two labels: %r" % moved)
        for was, now in zip(before, moved):
            check(now["position"] == [was["position"][0], was["position"][1] + 20, was["position"][2]],
                  "the revived label moved: %r from %r" % (now["position"], was["position"]))
    qvtest.finish()


if __name__ == "__main__":
    main()
