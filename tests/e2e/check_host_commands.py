"""The host's own commands from scripts: what each one draws or changes, and a
clear message with the prompt again for answers it cannot take."""
import math
import os

import ezdxf

import e2e
from e2e import check, entities, near


def drawing_commands(w):
    # (script, type, field checks)
    cases = [
        (["LINE", "0,0", "10,0", "10,5", ""], "LINE", [{"start": [0, 0, 0], "end": [10, 0, 0]},
                                                       {"start": [10, 0, 0], "end": [10, 5, 0]}]),
        (["LINE", "0,0", "10,0", "U", "0,7", ""], "LINE", [{"start": [0, 0, 0], "end": [0, 7, 0]}]),
        (["LINE", "0,0", "4,0", "4,3", "C"], "LINE", [{"end": [4, 0, 0]}, {"end": [4, 3, 0]},
                                                      {"start": [4, 3, 0], "end": [0, 0, 0]}]),
        (["PLINE", "0,0", "10,0", "U", "20,0", "20,10", "C"], "LWPOLYLINE",
         [{"closed": True, "vertices": [[0, 0, 0], [20, 0, 0], [20, 10, 0]]}]),
        (["PLINE", "0,0", "10,0", "A", "20,10", "L", "30,10", ""], "LWPOLYLINE",
         [{"closed": False, "vertices": [[0, 0, 0], [10, 0, math.tan(math.pi / 8)], [20, 10, 0], [30, 10, 0]]}]),
        (["CIRCLE", "1,1", "2.5"], "CIRCLE", [{"center": [1, 1, 0], "radius": 2.5}]),
        (["CIRCLE", "1,1", "D", "3"], "CIRCLE", [{"radius": 1.5}]),
        (["CIRCLE", "0,0", "@3,4"], "CIRCLE", [{"radius": 5}]),
        (["ARC", "0,0", "5,5", "10,0"], "ARC", [{"center": [5, 0, 0], "radius": 5, "startAngle": 0,
                                                "endAngle": math.pi}]),
        (["ARC", "C", "0,0", "5,0", "0,5"], "ARC", [{"center": [0, 0, 0], "radius": 5, "startAngle": 0,
                                                     "endAngle": math.pi / 2}]),
        (["POINT", "1,2,3"], "POINT", [{"position": [1, 2, 3]}]),
        (["TEXT", "2,3", "4", "30", "石材 12"], "TEXT", [{"text": "石材 12", "position": [2, 3, 0], "height": 4,
                                                        "rotation": math.radians(30), "horzMode": 0}]),
        (["TEXT", "J", "MC", "10,10", "3", "0", "x"], "TEXT", [{"alignment": [10, 10, 0], "horzMode": 1,
                                                               "vertMode": 2}]),
        (["TEXT", "J", "M", "10,10", "3", "0", "x"], "TEXT", [{"alignment": [10, 10, 0], "horzMode": 4,
                                                              "vertMode": 0}]),
        (["TEXT", "J", "TR", "10,10", "3", "0", "x"], "TEXT", [{"alignment": [10, 10, 0], "horzMode": 2,
                                                               "vertMode": 3}]),
        (["TEXT", "0,0", "2", "0", ""], "TEXT", []),                       # no text: nothing drawn
        (["UCS", "Z", "90", "LINE", "0,0", "1,0", ""], "LINE", [{"end": [0, 1, 0]}]),
        (["UCS", "O", "5,5", "CIRCLE", "0,0", "1"], "CIRCLE", [{"center": [5, 5, 0]}]),
        (["UCS", "3", "10,10", "10,20", "0,10", "POINT", "1,0"], "POINT", [{"position": [10, 11, 0]}]),
    ]
    for script, kind, expected in cases:
        transcript, records = w.build(script)
        got = entities(records, kind)
        ok = len(got) == len(expected)
        for g, e in zip(got, expected):
            for key, value in e.items():
                ok = ok and (near(g[key], value, 1e-9) if not isinstance(value, (str, bool)) else g[key] == value)
        check(ok, "%r: %s %r, expected %r\n%s" % (script, kind, got, expected, transcript))


def bad_answers(w):
    # (script, fragment of the transcript: the message, then the prompt again)
    cases = [
        (["NOSUCH"], "未知命令“NOSUCH”。\n命令: "),
        (["LINE", "x", "0,0", "*cancel*"], "指定第一点: x\n需要点。\n指定第一点: 0,0"),
        (["CIRCLE", "0,0", "0", "-1", "r", "1"], "值不能为零。\n指定圆的半径或 [直径(D)]: -1\n值必须为正。\n"
                                                "指定圆的半径或 [直径(D)]: r\n需要数值。\n指定圆的半径或 [直径(D)]: 1"),
        (["TEXT", "0,0", "-2", "2", "x", "0", "t"], "指定高度 <2.5>: -2\n值必须为正。\n指定高度 <2.5>: 2\n"
                                                   "指定文字的旋转角度 <0>: x\n需要数值。"),
        (["TEXT", "S", "NOSTYLE", "*cancel*"], "找不到文字样式“NOSTYLE”。\n指定文字的起点或 [对正(J)/样式(S)]: "),
        (["SETVAR", "ORTHOMODE", "1.5", "1"], "输入 ORTHOMODE 的新值 <0>: 1.5\n需要整数值。\n输入 ORTHOMODE 的新值 <0>: 1"),
        (["SETVAR", "NOSUCHVAR"], "未知变量名“NOSUCHVAR”。\n命令: "),
        (["UNDO", "X", "M"], "无效的选项关键字。\n输入选项 [标记(M)/后退(B)]: M"),
        (["LAYER", "S", "NOLAYER", ""], "找不到图层“NOLAYER”。\n输入选项"),
        (["INSERT", w.file("missing.dxf")], "找不到块或文件“%s”。\n命令: " % w.file("missing.dxf")),
        (["OPEN", w.file("missing.dxf")], "无法打开图形: %s" % w.file("missing.dxf")),
        (["SAVEAS", w.file("no/folder/x.dxf")], "保存失败: "),
        (["APPLOAD", w.file("missing.grx")], "missing.grx"),
        (["ERASE", "Q", ""], "*无效选择*\n"),
        (["ERASE", "W 0,0", ""], "窗口需要两个角点: W x1,y1 x2,y2\n"),
        (["ERASE", "F 0,0", ""], "栏选需要至少两个点"),
    ]
    for script, fragment in cases:
        status, transcript, err = w.script(script)
        check(status == 0, "%r: exit 0, got %d" % (script, status))
        check(fragment in transcript, "%r: expected %r in\n%s" % (script, fragment, transcript))


def layers(w):
    out = w.file("layers.dxf")
    status, transcript, err = w.script(["LAYER", "N", "A,B", "C", "2", "A", "LO", "B", "OFF", "B", "M", "新层", "",
                                        "LINE", "0,0", "1,0", "", "LAYER", "S", "B", "", "CIRCLE", "0,0", "1",
                                        "ERASE", "ALL", ""], out=out)
    check(status == 0, "layer script: %d %s" % (status, err))
    doc = ezdxf.readfile(out)
    check(doc.layers.get("A").color == 2, "LAYER C gives A colour 2")
    check(doc.layers.get("B").is_locked() and doc.layers.get("B").is_off(), "B locked and off")
    check(doc.layers.has_entry("新层"), "LAYER M makes 新层")
    left = [(e.dxftype(), e.dxf.layer) for e in doc.modelspace()]
    check(left == [("CIRCLE", "B")], "ERASE leaves the entity on the locked layer only: %r" % left)
    check("1 个对象无法删除" in transcript, "and says so:\n" + transcript)


def insert(w):
    block_file = w.file("part.dxf")
    doc = ezdxf.new("R2000")
    doc.header["$INSBASE"] = (1, 0, 0)
    msp = doc.modelspace()
    msp.add_line((1, 0), (3, 0))
    msp.add_circle((2, 1), 0.5)
    doc.saveas(block_file)
    transcript, records = w.build(["INSERT", block_file, "10,10", "2", "", "90",
                                   "INSERT", "part", "0,0", "", "3", ""])
    refs = entities(records, "INSERT")
    check(len(refs) == 2, "two references: %r" % refs)
    if len(refs) == 2:
        check(refs[0]["name"] == "part" and refs[0]["position"] == [10, 10, 0] and refs[0]["scale"] == [2, 2, 2]
              and near(refs[0]["rotation"], math.pi / 2), "file inserted as block 'part': %r" % refs[0])
        check(refs[1]["name"] == "part" and refs[1]["scale"] == [1, 3, 1], "by name, Y scale 3: %r" % refs[1])
    transcript, _ = w.build(["INSERT", block_file, "0,0", "0", "1", "", ""])
    check("值不能为零。" in transcript, "a zero scale is refused:\n" + transcript)
    out = w.file("built.dxf")
    blk = ezdxf.readfile(out).blocks.get("part")
    check(blk is not None and sorted(e.dxftype() for e in blk) == ["CIRCLE", "LINE"] and
          tuple(blk.block.dxf.base_point) == (1, 0, 0), "the block holds the file's model space and base")


def files(w):
    first = w.file("first.dxf")
    doc = ezdxf.new("R2000")
    doc.modelspace().add_point((1, 1))
    doc.saveas(first)
    # OPEN replaces the drawing; SAVE writes it back to its file, SAVEAS to a
    # new one (".dxf" added to a name without extension).
    status, transcript, err = w.script(["OPEN", first, "POINT", "2,2", "SAVE", "SAVEAS", w.file("second"),
                                        "POINT", "3,3", "SAVE"])
    check(status == 0, "file script: %d %s" % (status, err))
    check("图形已保存到 %s。" % first in transcript and "图形已保存到 %s。" % w.file("second.dxf") in transcript,
          "saves are reported:\n" + transcript)
    pts = lambda path: [tuple(e.dxf.location)[:2] for e in ezdxf.readfile(path).modelspace()]
    check(pts(first) == [(1, 1), (2, 2)], "SAVE wrote the opened file: %r" % pts(first))
    check(pts(w.file("second.dxf")) == [(1, 1), (2, 2), (3, 3)], "SAVE after SAVEAS writes the new name")
    # A new drawing without a name: SAVE asks for one.
    status, transcript, err = w.script(["POINT", "0,0", "SAVE", w.file("third.dxf")])
    check("输入文件名: " in transcript and os.path.exists(w.file("third.dxf")), "SAVE asks a name:\n" + transcript)


def undo(w):
    cases = [
        (["POINT", "1,1", "UNDO", "M", "POINT", "2,2", "POINT", "3,3", "UNDO", "B"], [[1, 1, 0]]),
        (["POINT", "1,1", "UNDO", "B"], []),
        (["UNDO", "M", "POINT", "1,1", "UNDO", "M", "POINT", "2,2", "UNDO", "B", "UNDO", "B"], []),
        (["UNDO", "M", "POINT", "1,1", "UNDO", "M", "POINT", "2,2", "UNDO", "B"], [[1, 1, 0]]),
        (["POINT", "1,1", "UNDO", "M", "MOVE", "ALL", "", "0,0", "5,0", "UNDO", "B"], [[1, 1, 0]]),
        (["POINT", "1,1", "UNDO", "M", "ERASE", "ALL", "", "UNDO", "B"], [[1, 1, 0]]),
    ]
    for script, positions in cases:
        transcript, records = w.build(script)
        got = [p["position"] for p in entities(records, "POINT")]
        check(got == positions, "%r: points %r, expected %r" % (script, got, positions))


def editing(w):
    # (script, the points or the line's end afterwards): snaps, grips, COPY, ROTATE, SCALE, MIRROR
    line = ["LINE", "0,0", "10,0", ""]
    cases = [
        (line + ["POINT", "_end", "9,1"], "POINT", [[10, 0, 0]]),
        (line + ["POINT", "_MID", "50,50", "_mid", "6,1"], "POINT", [[5, 0, 0]]),
        (line + ["SETVAR", "OSMODE", "3", "POINT", "6,1", "POINT", "_non", "6,1"], "POINT", [[5, 0, 0], [6, 1, 0]]),
        (line + ["grip 10,0", "move 3,3", "@0,5"], "LINE", [[10, 5, 0]]),
        (line + ["grip 10,0", "move 3,3", "*cancel*"], "LINE", [[10, 0, 0]]),
        (["POINT", "10,0", "ROTATE", "ALL", "", "0,0", "90"], "POINT", [[0, 10, 0]]),
        (["POINT", "10,0", "ROTATE", "ALL", "", "0,0", "R", "0", "-90"], "POINT", [[0, -10, 0]]),
        (["POINT", "10,0", "SCALE", "ALL", "", "0,0", "R", "5", "10"], "POINT", [[20, 0, 0]]),
        (["POINT", "10,0", "MIRROR", "ALL", "", "0,5", "1,5", ""], "POINT", [[10, 0, 0], [10, 10, 0]]),
        (["POINT", "10,0", "MIRROR", "ALL", "", "0,5", "1,5", "Y"], "POINT", [[10, 10, 0]]),
        (["POINT", "10,0", "COPY", "ALL", "", "0,0", "1,1", "2,2", ""], "POINT", [[10, 0, 0], [11, 1, 0], [12, 2, 0]]),
        (["POINT", "10,0", "UNDO", "M", "ROTATE", "ALL", "", "0,0", "90", "UNDO", "B"], "POINT", [[10, 0, 0]]),
    ]
    for script, kind, expected in cases:
        transcript, records = w.build(script)
        got = [r["position"] if kind == "POINT" else r["end"] for r in entities(records, kind)]
        ok = len(got) == len(expected) and all(near(g, e, 1e-9) for g, e in zip(got, expected))
        check(ok, "%r: %r, expected %r\n%s" % (script, got, expected, transcript))


def setvar_and_ortho(w):
    # ORTHOMODE 1: the second point of a line goes onto the horizontal or vertical.
    transcript, records = w.build(["SETVAR", "ORTHOMODE", "1", "LINE", "0,0", "10,3", "@1,9", ""])
    got = [(l["start"], l["end"]) for l in entities(records, "LINE")]
    check(got == [([0, 0, 0], [10, 0, 0]), ([10, 0, 0], [10, 9, 0])], "ortho lines: %r" % got)
    transcript, _ = w.build(["SETVAR", "ORTHOMODE", "1", "SETVAR", "orthomode", ""])
    check("输入 ORTHOMODE 的新值 <1>: " in transcript, "SETVAR shows the current value:\n" + transcript)


def appload(w):
    module = os.path.join(e2e.BIN, "test_mod_plain.grx")
    status, transcript, err = w.script(["APPLOAD", module, "APPLOAD", "U", module, "APPLOAD", "U", module])
    check("已加载模块 %s。" % module in transcript and "已卸载模块 %s。" % module in transcript,
          "load and unload:\n" + transcript)
    check(transcript.count("模块 %s 未加载。" % module) == 1 and "not loaded" not in transcript,
          "a second unload is refused, in Chinese:\n" + transcript)
    # Unloading Quarvel removes its commands.
    quarvel = os.path.join(e2e.BIN, "quarvel.grx")
    status, transcript, err = e2e.run(["run"], stdin_text="APPLOAD\nU\n%s\nQV_LAYOUT\n" % quarvel)
    check("未知命令“QV_LAYOUT”" in transcript, "quarvel's commands go with it:\n" + transcript)


def main():
    with e2e.Work() as w:
        drawing_commands(w)
        bad_answers(w)
        layers(w)
        insert(w)
        files(w)
        undo(w)
        editing(w)
        setvar_and_ortho(w)
        appload(w)
    e2e.finish()


if __name__ == "__main__":
    main()
