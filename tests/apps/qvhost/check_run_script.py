"""qvhost run end to end: a script on a DXF fixture made with ezdxf, checked
through the transcript, the dump and ezdxf reading the saved drawing."""
import math
import os

import ezdxf

import qvtest
from qvtest import check

SCRIPT = """; builds on the fixture
LAYER
M
磨边线

LINE
0,10
@20,0

CIRCLE
5,5
2.5
SETVAR
ATTREQ
1
INSERT
TB
200,0
0.5

90
B-7
UNDO
M
LINE
0,0
1,1

UNDO
B
MOVE
W -1,9 21,11

0,0
0,5
UCS
Z
90
POINT
1,0
"""

LAYER_AND_LINE_TRANSCRIPT = (
    "命令: LAYER\n"
    "输入选项 [生成(M)/设置(S)/新建(N)/开(ON)/关(OFF)/颜色(C)/锁定(LO)/解锁(U)]: M\n"
    "输入新图层名（成为当前图层）: 磨边线\n"
    "输入选项 [生成(M)/设置(S)/新建(N)/开(ON)/关(OFF)/颜色(C)/锁定(LO)/解锁(U)]: \n"
    "命令: LINE\n"
    "指定第一点: 0,10\n"
    "指定下一点或 [放弃(U)]: @20,0\n"
    "指定下一点或 [放弃(U)]: \n"
    "命令: CIRCLE\n"
    "指定圆的圆心: 5,5\n"
    "指定圆的半径或 [直径(D)]: 2.5\n")

INSERT_TRANSCRIPT = (
    "命令: INSERT\n"
    "输入块名或文件名: TB\n"
    "指定插入点: 200,0\n"
    "输入 X 比例因子 <1>: 0.5\n"
    "输入 Y 比例因子 <使用 X 比例因子>: \n"
    "指定旋转角度 <0>: 90\n"
    "编号 <1>: B-7\n")


def make_fixture(path):
    doc = ezdxf.new("R2000")
    doc.layers.new("OUTLINE", dxfattribs={"color": 1})
    doc.appids.new("QV_XDATA_POINT")
    msp = doc.modelspace()
    line = msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "OUTLINE"})
    line.set_xdata("QV_XDATA_POINT", [(1000, "tag"), (1040, 0.1), (1070, 7)])
    block = doc.blocks.new("TB")
    block.add_line((0, 0), (4, 0))
    block.add_attdef("NO", (1, 0), "1", dxfattribs={"height": 2.5, "prompt": "编号"})
    ref = msp.add_blockref("TB", (50, 50), dxfattribs={"xscale": 2, "yscale": 2, "zscale": 2})
    ref.add_attrib("NO", "A-1", (52, 50), dxfattribs={"height": 5})
    msp.add_lwpolyline([(0, 0, 0), (10, 0, 1), (10, 10, 0)], format="xyb", close=True)
    text = msp.add_text("石材", dxfattribs={"height": 3, "insert": (5, 5)})
    group = doc.groups.new("G1")
    group.extend([line, text])
    doc.saveas(path)
    return line.dxf.handle, text.dxf.handle


def near(a, b, tol=1e-9):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def main():
    with qvtest.TempDir() as tmp:
        fixture = os.path.join(tmp, "in.dxf")
        line_handle, text_handle = make_fixture(fixture)
        script = os.path.join(tmp, "build.scr")
        with open(script, "w", encoding="utf-8") as f:
            f.write(SCRIPT)
        out = os.path.join(tmp, "out.dxf")
        modules = qvtest.empty_modules_dir(tmp)

        status, transcript, err = qvtest.run(["run", "-i", fixture, "-s", script, "-o", out, "--modules", modules])
        check(status == 0, "run exits 0, got %d (%s)" % (status, err))
        check(LAYER_AND_LINE_TRANSCRIPT in transcript, "transcript of LAYER, LINE and CIRCLE:\n" + transcript)
        check(INSERT_TRANSCRIPT in transcript, "transcript of INSERT with ATTREQ 1:\n" + transcript)
        check("builds on the fixture" not in transcript, "comments are not echoed")
        check(transcript.count("命令: ") >= 11, "a command prompt for each command")
        # The modules are missing from the empty folder: one line each, and the run went on.
        err_lines = err.splitlines()
        check(len(err_lines) == 3, "two module lines and the save on standard error: %r" % err_lines)
        check(all(l.startswith("qvhost: module ") for l in err_lines[:2]), "module lines: %r" % err_lines)
        written = len(ezdxf.readfile(out).modelspace())
        check(err_lines[2:] == ["qvhost: wrote %s (%d entities)" % (out, written)],
              "the save names its file and the entities ezdxf finds in it: %r" % err_lines)
        check(any("slabtag.grx" in l for l in err_lines[:1]) and any("quarvel.grx" in l for l in err_lines[1:]),
              "slabtag first, then quarvel: %r" % err_lines)

        # The saved drawing, read by ezdxf.
        doc = ezdxf.readfile(out)
        msp = doc.modelspace()
        lines = [e for e in msp if e.dxftype() == "LINE"]
        check(len(lines) == 2, "the fixture line and the script's moved line; the undone line is gone: %d" % len(lines))
        moved = [e for e in lines if e.dxf.layer == "磨边线"]
        check(len(moved) == 1 and near(moved[0].dxf.start, (0, 15, 0)) and near(moved[0].dxf.end, (20, 15, 0)),
              "the script's line moved by (0,5) onto its layer")
        circles = [e for e in msp if e.dxftype() == "CIRCLE"]
        check(len(circles) == 1 and near(circles[0].dxf.center, (5, 5, 0)) and circles[0].dxf.radius == 2.5,
              "the circle stayed: it was not inside the window")
        inserts = [e for e in msp if e.dxftype() == "INSERT"]
        check(len(inserts) == 2, "two block references: %d" % len(inserts))
        new_ref = [e for e in inserts if near(e.dxf.insert, (200, 0, 0))]
        check(len(new_ref) == 1, "the inserted reference at 200,0")
        if new_ref:
            r = new_ref[0]
            check(r.dxf.xscale == 0.5 and r.dxf.yscale == 0.5, "X scale and the same Y scale")
            check(abs(r.dxf.rotation - 90) < 1e-9, "rotation 90 degrees: %r" % r.dxf.rotation)
            attribs = {a.dxf.tag: a.dxf.text for a in r.attribs}
            check(attribs == {"NO": "B-7"}, "attribute typed while ATTREQ was 1: %r" % attribs)
        points = [e for e in msp if e.dxftype() == "POINT"]
        check(len(points) == 1 and near(points[0].dxf.location, (0, 1, 0)),
              "the point typed at 1,0 in the UCS turned by 90 degrees lies at 0,1")

        # The dump of the saved drawing.
        records = qvtest.dump(out, modules)
        types = [r["type"] for r in records]
        check(types == ["LINE", "INSERT", "LWPOLYLINE", "TEXT", "LINE", "CIRCLE", "INSERT", "POINT", "GROUP"],
              "dump order: %r" % types)
        for r in records:
            if r["type"] != "GROUP":
                for key in ("handle", "type", "layer", "color", "linetype", "xdata"):
                    check(key in r, "%s has %s" % (r["type"], key))
        by_type = {}
        for r in records:
            by_type.setdefault(r["type"], []).append(r)
        first = by_type["LINE"][0]
        check(first["handle"] == line_handle, "handles survive: %r %r" % (first["handle"], line_handle))
        check(first["layer"] == "OUTLINE" and first["start"] == [0, 0, 0] and first["end"] == [100, 0, 0],
              "fixture line: %r" % first)
        check(first["xdata"] == [[1001, "QV_XDATA_POINT"], [1000, "tag"], [1040, 0.1], [1070, 7]],
              "extended data with the application name: %r" % first["xdata"])
        pl = by_type["LWPOLYLINE"][0]
        check(pl["closed"] is True and pl["vertices"] == [[0, 0, 0], [10, 0, 1], [10, 10, 0]], "polyline: %r" % pl)
        text = by_type["TEXT"][0]
        check(text["text"] == "石材" and text["height"] == 3 and text["position"] == [5, 5, 0], "text: %r" % text)
        for key in ("alignment", "rotation", "widthFactor", "oblique", "style", "horzMode", "vertMode"):
            check(key in text, "TEXT has %s" % key)
        ref = [r for r in by_type["INSERT"] if r["position"] == [200, 0, 0]]
        check(len(ref) == 1, "dumped reference")
        if ref:
            check(ref[0]["name"] == "TB" and ref[0]["scale"] == [0.5, 0.5, 0.5], "reference: %r" % ref[0])
            check(abs(ref[0]["rotation"] - math.pi / 2) < 1e-12, "rotation in radians")
            a = ref[0]["attribs"]
            check(len(a) == 1 and a[0]["tag"] == "NO" and a[0]["text"] == "B-7", "attribs: %r" % a)
            if a:
                for key in ("position", "alignment", "horzMode", "vertMode", "widthFactor", "height"):
                    check(key in a[0], "attrib has %s" % key)
        circle = by_type["CIRCLE"][0]
        check(circle["center"] == [5, 5, 0] and circle["radius"] == 2.5 and circle["layer"] == "磨边线",
              "circle: %r" % circle)
        group = by_type["GROUP"][0]
        check(group == {"type": "GROUP", "name": "G1", "anonymous": False, "members": [line_handle, text_handle]},
              "group: %r" % group)

        # Numbers print in their shortest exact form.
        status, raw, _ = qvtest.run(["dump", out, "--modules", modules])
        check("[1040,0.1]" in raw, "0.1 prints as 0.1")

        # A script saved by a Windows editor: byte order mark and CR LF line ends.
        windows = os.path.join(tmp, "windows.scr")
        with open(windows, "wb") as f:
            f.write("\ufeffPOINT\r\n3,4\r\n".encode("utf-8"))
        status, transcript, err = qvtest.run(["run", "-s", windows, "--modules", modules])
        check(status == 0 and "命令: POINT\n指定点: 3,4\n" in transcript, "BOM and CR LF: %r" % transcript)

        # The interactive form reads standard input the same way.
        status, transcript, err = qvtest.run(["-i", out, "--modules", modules], stdin_text="POINT\n7,8\n")
        check(status == 0, "interactive exits 0 at the end of input")
        check("命令: POINT\n指定点: 7,8\n" in transcript, "interactive transcript: " + transcript)
    qvtest.finish()


if __name__ == "__main__":
    main()
