"""Drawings that qvhost writes are read by ezdxf: its audit finds nothing to
report or mend, and what the script made is there with its values."""
import math
import os
import shutil

import ezdxf

import e2e
from e2e import check


def audit(path, what):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(not auditor.errors and not auditor.fixes, "%s: audit %r %r" % (
        what, [e.message for e in auditor.errors], [f.message for f in auditor.fixes]))
    return doc


def main():
    with e2e.Work() as w:
        # Every kind of thing the host commands make, on a fixture with blocks,
        # attributes, a group, extended data and a text style.
        fixture = w.file("in.dxf")
        doc = ezdxf.new("R2000")
        doc.layers.new("轮廓线", dxfattribs={"color": 1})
        doc.styles.new("窄体", dxfattribs={"font": "txt", "width": 0.8})
        doc.appids.new("APP1")
        msp = doc.modelspace()
        line = msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "轮廓线"})
        line.set_xdata("APP1", [(1000, "中文"), (1040, 0.5), (1005, line.dxf.handle)])
        block = doc.blocks.new("TB")
        block.add_line((0, 0), (4, 0))
        block.add_attdef("NO", (1, 0), "1", dxfattribs={"height": 2.5, "prompt": "编号"})
        ref = msp.add_blockref("TB", (50, 50))
        ref.add_attrib("NO", "A-1", (51, 50), dxfattribs={"height": 2.5})
        text = msp.add_text("石材", dxfattribs={"height": 3, "style": "窄体"})
        doc.groups.new("G1").extend([line, text])
        doc.saveas(fixture)

        part = w.file("part.dxf")
        p = ezdxf.new("R2000")
        p.modelspace().add_circle((0, 0), 1)
        p.modelspace().add_text("件", dxfattribs={"height": 1})
        p.saveas(part)

        out = w.file("out.dxf")
        script = ["LAYER", "M", "新层", "C", "3", "新层", "",
                  "LINE", "0,10", "@20,0", "@0,5", "C",
                  "PLINE", "0,0", "10,0", "A", "20,10", "L", "30,10", "C",
                  "ARC", "0,0", "5,5", "10,0", "CIRCLE", "5,5", "2.5", "POINT", "1,2,3",
                  "TEXT", "J", "MC", "10,10", "3", "45", "中文 text",
                  "SETVAR", "ATTREQ", "1", "INSERT", "TB", "200,0", "0.5", "", "90", "B-7",
                  "INSERT", part, "0,100", "", "", "",
                  "MOVE", "W -1,9 21,16", "", "0,0", "0,5",
                  "UCS", "Z", "30", "LINE", "0,0", "10,0", "", "ERASE", "5,0", ""]
        status, transcript, err = w.script(script, inp=fixture, out=out)
        check(status == 0, "the script runs: %d %s" % (status, err))
        doc = audit(out, "host commands")
        msp = doc.modelspace()
        kinds = sorted(e.dxftype() for e in msp)
        check(kinds == sorted(["LINE", "INSERT", "TEXT", "LINE", "LINE", "LINE", "LWPOLYLINE", "ARC", "CIRCLE",
                               "POINT", "TEXT", "INSERT", "INSERT"]), "entities: %r" % kinds)
        check(doc.layers.get("新层").color == 3, "the new layer and its colour")
        first = msp.query("LINE")[0]
        check(first.dxf.handle == line.dxf.handle and first.get_xdata("APP1")[0] == (1000, "中文"),
              "the fixture line keeps its handle and extended data")
        # (ezdxf keeps a group's members in an order of its own)
        members = sorted(e.dxf.handle for e in doc.groups.get("G1"))
        check(members == sorted([line.dxf.handle, text.dxf.handle]), "the group: %r" % members)
        b7 = [r for r in msp.query("INSERT") if r.dxf.name == "TB" and r.dxf.insert[0] == 200]
        check(len(b7) == 1 and [(a.dxf.tag, a.dxf.text) for a in b7[0].attribs] == [("NO", "B-7")]
              and abs(b7[0].dxf.rotation - 90) < 1e-9 and b7[0].dxf.xscale == 0.5, "the TB reference")
        check(doc.blocks.get("part") is not None and
              sorted(e.dxftype() for e in doc.blocks.get("part")) == ["CIRCLE", "TEXT"], "the block from the file")
        moved = [l for l in msp.query("LINE") if l.dxf.layer == "新层" and abs(l.dxf.start[1] - 15) < 1e-9]
        check(len(moved) == 2, "the window moved two lines of the closed triangle up by 5: %r" %
              [(tuple(l.dxf.start), tuple(l.dxf.end)) for l in msp.query("LINE")])
        texts = [t for t in msp.query("TEXT") if t.dxf.text == "中文 text"]
        check(len(texts) == 1 and texts[0].dxf.halign == 1 and texts[0].dxf.valign == 2
              and abs(texts[0].dxf.rotation - 45) < 1e-9, "the justified text")
        check(doc.styles.get("窄体") is not None and msp.query("TEXT")[0].dxf.style == "窄体", "the text style")
        check(doc.header.get("$DWGCODEPAGE") == "ANSI_936", "code page ANSI_936")

        # Slab labels with their module, saved and read again without it: a
        # proxy with its class listed, written back unchanged.
        sysdir = w.file("system")
        os.makedirs(sysdir)
        shutil.copy(os.path.join(e2e.SOURCE, "examples", "Config.ini"), sysdir)
        slab = ezdxf.new("R2000")
        slab.layers.new("轮廓线")
        for x in (0, 603):
            slab.modelspace().add_lwpolyline([(x, 0), (x + 600, 0), (x + 600, 600), (x, 600)], close=True,
                                             dxfattribs={"layer": "轮廓线"})
        slab_path = w.file("slab.dxf")
        slab.saveas(slab_path)
        labelled = w.file("labelled.dxf")
        status, transcript, err = w.script(["QL", "~click 1", "300,300", "903,300", "*cancel*"], inp=slab_path,
                                           out=labelled, modules=e2e.BIN, env={"QUARVEL_SYSDIR": sysdir + "/"})
        check(status == 0 and err.startswith("qvhost: wrote %s (" % labelled) and err.count("\n") == 1,
              "labels made, the save told on stderr: %d %r" % (status, err))
        doc = audit(labelled, "labels")
        proxies = [e for e in doc.modelspace() if e.dxftype() == "ACAD_PROXY_ENTITY"]
        check(len(proxies) == 2, "two labels as proxies: %r" % [e.dxftype() for e in doc.modelspace()])
        check("ACSLABTAG" in [c.dxf.name for c in doc.classes], "the label class listed")
        again = w.file("again.dxf")
        status, _, err = e2e.run(["run", "-i", labelled, "-o", again, "--modules", w.nomods])
        check(status == 0, "saved without the module: %d" % status)
        audit(again, "labels kept as proxies")
        with_module = [r for r in w.dump(again, e2e.BIN) if r["type"] == "ACSLABTAG"]
        check(sorted(r["numberText"] for r in with_module) == ["1", "2"] and
              sorted(r["position"][0] for r in with_module) == [300, 903], "the labels come back whole: %r" % with_module)
    e2e.finish()


if __name__ == "__main__":
    main()
