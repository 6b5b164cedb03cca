"""Script lines as a user types them: comments, Enter, Escape, command names,
points (typed, 3D, relative, in a turned coordinate system), selection answers,
cursor moves during a drag, and the end of the input."""
import ezdxf

import e2e
from e2e import check, entities, near


def command_names(w):
    # Any case, with "_" and "." prefixes: each name runs POINT once.
    for name in ["POINT", "point", "Point", "_POINT", ".point", "_.Point", "._POINT"]:
        transcript, records = w.build([name, "1,2"])
        pts = entities(records, "POINT")
        check(len(pts) == 1 and pts[0]["position"] == [1, 2, 0], "%s makes a point: %r" % (name, records))
    transcript, records = w.build(["_.NOSUCH", "POINT", "3,4"])
    check("未知命令“_.NOSUCH”。\n命令: POINT" in transcript, "an unknown command is named, the next runs:\n" + transcript)
    check(len(entities(records, "POINT")) == 1, "and the next command made its point")


def comments_enter_escape(w):
    transcript, records = w.build([
        "; a comment line is skipped, not an answer",
        "LINE", "0,0", ";another", "10,0", "", "LINE", "0,5", "10,5", "*cancel*", "LINE", "0,9", "*cancel*"])
    check("comment" not in transcript and "another" not in transcript, "comments are not echoed:\n" + transcript)
    lines = entities(records, "LINE")
    check([(l["start"], l["end"]) for l in lines] == [([0, 0, 0], [10, 0, 0]), ([0, 5, 0], [10, 5, 0])],
          "Enter ends LINE, Escape keeps the drawn segment and drops the open one: %r" % lines)
    check(transcript.count("*取消*") == 2, "Escape shows *取消*:\n" + transcript)


def points(w):
    # (answers after POINT's first point, expected world positions of all points)
    cases = [
        (["POINT", "1.5,-2"], [[1.5, -2, 0]]),
        (["POINT", "1,2,3"], [[1, 2, 3]]),
        (["POINT", " 4 , 5 "], [[4, 5, 0]]),
        (["POINT", "1e1,2E-1"], [[10, 0.2, 0]]),
        (["POINT", "10,0", "POINT", "@1,2"], [[10, 0, 0], [11, 2, 0]]),
        (["POINT", "10,0,1", "POINT", "@1,2,3"], [[10, 0, 1], [11, 2, 4]]),
        (["POINT", "5,5", "POINT", "@"], [[5, 5, 0], [5, 5, 0]]),
        # A turned UCS: typed points are in it, and @ is relative to the last
        # point where it lies, whatever UCS it was typed in.
        (["UCS", "Z", "90", "POINT", "1,0"], [[0, 1, 0]]),
        (["POINT", "10,0", "UCS", "Z", "90", "POINT", "@1,0"], [[10, 0, 0], [10, 1, 0]]),
        (["UCS", "Z", "90", "POINT", "2,0", "UCS", "W", "POINT", "@1,0"], [[0, 2, 0], [1, 2, 0]]),
        # The typed origin is the last point; @ then counts from it.
        (["POINT", "3,4", "UCS", "O", "100,0", "POINT", "@1,1"], [[3, 4, 0], [101, 1, 0]]),
        (["UCS", "O", "100,0", "POINT", "1,1"], [[101, 1, 0]]),
    ]
    for answers, expected in cases:
        transcript, records = w.build(answers)
        got = [p["position"] for p in entities(records, "POINT")]
        check(len(got) == len(expected) and all(near(a, b) for a, b in zip(got, expected)),
              "%r: points %r, expected %r" % (answers, got, expected))
    # A point that does not parse is refused and asked again.
    for bad in ["abc", "1,", "1,2,3,4", ",2", "1;2", "nan,1", "1e999,0"]:
        transcript, records = w.build(["POINT", bad, "7,8"])
        check("指定点: %s\n需要点。\n指定点: 7,8\n" % bad in transcript, "%r refused and asked again:\n%s" % (bad, transcript))
        check([p["position"] for p in entities(records, "POINT")] == [[7, 8, 0]], "%r: then 7,8 taken" % bad)


def selection(w):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    a = msp.add_line((0, 0), (10, 0)).dxf.handle
    b = msp.add_line((0, 20), (10, 20)).dxf.handle
    c = msp.add_circle((50, 50), 5).dxf.handle
    d = msp.add_point((100, 100)).dxf.handle
    fixture = w.file("sel.dxf")
    doc.saveas(fixture)
    everything = {a, b, c, d}
    # (answers to ERASE's "选择对象", handles erased)
    cases = [
        (["5,0"], {a}),                                  # a pick on the line
        (["5,20.5"], {b}),                               # within the pick box
        (["30,30"], set()),                              # nothing there
        (["W -1,-1 11,21"], {a, b}),                     # window: wholly inside
        (["W -1,-1 5,21"], set()),                       # window: half inside is out
        (["C -1,-1 5,21"], {a, b}),                      # crossing: touching is in
        (["C 11,21 -1,-1"], {a, b}),                     # corners in either order
        (["W -1,-1 @12,22"], {a, b}),                    # second corner relative to the first
        (["W", "-1,-1", "11,1"], {a}),                   # corners asked one per line
        (["F 5,-5 5,25"], {a, b}),                       # fence through both lines
        (["F", "45,40", "55,60", ""], {c}),              # fence points one per line
        (["ALL"], everything),
        (["all"], everything),
        (["L"], {d}),                                    # the last entity
        (["ALL", "R", "5,0", "W 40,40 60,60"], {b, d}),  # remove mode
        (["ALL", "R", "5,0", "A", "5,0"], everything),   # add mode again
        (["W -1,-1 11,21", "5,0"], {a, b}),              # a second pick adds nothing new
        (["XYZ", "5,0"], {a}),                           # a bad answer is refused
        (["W", "*cancel*", "ALL"], set()),               # Escape at a corner ends the command
    ]
    for answers, erased in cases:
        transcript, records = w.build(["ERASE"] + answers + [""], inp=fixture)
        left = {r["handle"] for r in entities(records)}
        check(left == everything - erased, "ERASE %r: left %r, expected %r\n%s" %
              (answers, sorted(left), sorted(everything - erased), transcript))
    transcript, _ = w.build(["ERASE", "XYZ", ""], inp=fixture)
    check("*无效选择*" in transcript, "a bad selection answer is named:\n" + transcript)
    # P: the previous selection set of an earlier command.
    transcript, records = w.build(["MOVE", "W -1,-1 11,21", "", "0,0", "0,1", "ERASE", "P", ""], inp=fixture)
    check({r["handle"] for r in entities(records)} == {c, d}, "P takes MOVE's set: %r" % records)
    # Escape during a selection ends the command unchanged.
    transcript, records = w.build(["ERASE", "ALL", "*cancel*"], inp=fixture)
    check(len(entities(records)) == 4, "Escape at the selection erases nothing")


def picks(w):
    # A point picks what is drawn under it: text by its box, a block reference
    # by its block's lines, curves by their outline (not by their inside).
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_text("WIDE TEXT HERE", dxfattribs={"height": 10, "insert": (0, 0)})
    doc.blocks.new("B").add_line((0, 0), (50, 0))
    msp.add_blockref("B", (0, 100))
    msp.add_circle((200, 0), 20)
    msp.add_lwpolyline([(300, 0), (400, 0), (400, 100)])
    msp.add_arc((500, 0), 20, 0, 90)
    fixture = w.file("pick.dxf")
    doc.saveas(fixture)
    cases = [("40,5", "TEXT"), ("25,100", "INSERT"), ("200,0", None), ("220,0", "CIRCLE"), ("350,0", "LWPOLYLINE"),
             ("400,50", "LWPOLYLINE"), ("350,50", None), ("514.14,14.14", "ARC"), ("480,0", None)]
    for point, kind in cases:
        transcript, records = w.build(["ERASE", point, ""], inp=fixture)
        before = ["TEXT", "INSERT", "CIRCLE", "LWPOLYLINE", "ARC"]
        left = [r["type"] for r in entities(records)]
        check(left == [t for t in before if t != kind], "a pick at %s takes %s: left %r" % (point, kind, left))


def drag(w):
    # MOVE drags the set: cursor moves redraw, the point clicks; @ is relative
    # to the base point, not to where the cursor was moved.
    cases = [
        (["move 5,5", "move 1,1", "3,4"], [3, 4, 0]),
        (["move 50,50", "@3,4"], [3, 4, 0]),
        ([""], [0, 0, 0]),  # Enter: the base point 0,0 is the displacement
    ]
    for answers, offset in cases:
        transcript, records = w.build(["LINE", "0,0", "10,0", "", "MOVE", "L", "", "0,0"] + answers)
        l = entities(records, "LINE")
        check(len(l) == 1 and near(l[0]["start"], offset), "drag %r: line at %r" % (answers, l))


def end_of_input(w):
    # Input that ends anywhere: every prompt is answered as Escape, the run ends with 0.
    scripts = [
        ["LINE"], ["LINE", "0,0", "1,1"], ["ERASE"], ["ERASE", "W"], ["ERASE", "W", "0,0"], ["ERASE", "F", "0,0"],
        ["MOVE", "ALL", "", "0,0"], ["MOVE", "ALL", "", "0,0", "move 2,2"], ["TEXT", "0,0"], ["LAYER"],
        ["SETVAR", "ORTHOMODE"], ["INSERT"], ["UCS", "Z"], ["PLINE", "0,0", "A"], ["ARC", "C", "0,0"],
        ["CIRCLE", "0,0"], ["OPEN"], ["SAVEAS"], ["APPLOAD"], ["UNDO"],
    ]
    for lines in scripts:
        status, transcript, err = w.script(["POINT", "0,0"] + lines)
        check(status == 0, "%r: exit 0 at the end of input, got %d" % (lines, status))
        check(transcript.rstrip("\n").endswith("*取消*"), "%r: the last prompt is cancelled:\n%s" % (lines, transcript))


def double_click(w):
    transcript, _ = w.build(["dblclick"])
    check("dblclick 需要一个点" in transcript, "dblclick without a point is named:\n" + transcript)
    transcript, _ = w.build(["dblclick 1,2,", "POINT", "1,1"])
    check("dblclick 需要一个点" in transcript and "命令: POINT" in transcript, "a bad point, then on:\n" + transcript)
    transcript, _ = w.build(["DBLCLICK 500,500"])
    check("未找到对象。" in transcript, "nothing under the point:\n" + transcript)
    transcript, _ = w.build(["LINE", "0,0", "10,0", "", "dblclick 5,0"])
    check("该对象没有双击编辑。" in transcript, "a line has no double-click editor:\n" + transcript)


def main():
    with e2e.Work() as w:
        command_names(w)
        comments_enter_escape(w)
        points(w)
        selection(w)
        picks(w)
        drag(w)
        end_of_input(w)
        double_click(w)
    e2e.finish()


if __name__ == "__main__":
    main()
