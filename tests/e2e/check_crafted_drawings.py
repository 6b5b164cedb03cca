"""Crafted drawings through qvhost: read, save, read again (by ezdxf too),
dump and render. Long chains and wide trees of blocks finish in bounded
time, numbers of any size never leave a file unreadable, and dump's
standard output stays one JSON object a line whatever the modules print."""
import json
import math
import os
import shutil

import ezdxf

import crafted
import e2e
from e2e import check

SETTINGS = ("[OUTLINE]\nCount=1\nLayer_0=SLAB\nColor_0=不限\nLineType_0=不限\nColorIndex_0=-1\n"
            "[NUMBER]\nNumber=5\nIncrease=1\n")


def json_lines(what, out):
    records = []
    for line in out.splitlines():
        try:
            records.append(json.loads(line))
        except ValueError:
            check(False, "%s: a dump line that is no JSON object: %r" % (what, line[:120]))
    return records


def numbers(value):
    if isinstance(value, dict):
        for v in value.values():
            yield from numbers(v)
    elif isinstance(value, list):
        for v in value:
            yield from numbers(v)
    elif isinstance(value, (int, float)) or value is None:
        yield value


def round_trip(w, what, path, modules=None, warning=None):
    """Saves path through qvhost, reads it back with ezdxf and qvhost, dumps
    and renders it; answers the dump records."""
    out = w.file("saved.dxf")
    if os.path.exists(out):
        os.remove(out)
    args = ["run", "-i", path, "-o", out] + (["--modules", modules] if modules else ["--modules", w.nomods])
    status, _, err = e2e.run(args)
    check(status == 0, "%s: the save exits 0, got %d: %s" % (what, status, err))
    if warning:
        lines = [l for l in err.splitlines() if warning in l]
        check(len(lines) == 1, "%s: one warning with %r on reading: %r" % (what, warning, err))
    with open(out, "rb") as f:
        text = f.read().decode("gbk", "replace").lower()
    check("nan" not in text.split() and "inf" not in text.split() and "-inf" not in text.split(),
          "%s: no non-finite number in the saved file" % what)
    doc = ezdxf.readfile(out)
    check(len(doc.modelspace()) > 0, "%s: ezdxf reads the saved drawing" % what)
    records = []
    for source in (path, out):
        status, raw, err = e2e.run(["dump", source, "--modules", modules or w.nomods])
        check(status == 0, "%s: dump exits 0, got %d: %s" % (what, status, err))
        records = json_lines(what, raw)
        check(all(n is not None for r in records for n in numbers(r)), "%s: no null numbers in the dump" % what)
    picture = w.file("picture.png")
    status, raw, err = e2e.run(["render", out, "-o", picture, "--modules", modules or w.nomods])
    check(status == 0 and os.path.getsize(picture) > 0, "%s: render exits 0: %s" % (what, err))
    check(raw == "", "%s: render prints nothing on standard output: %r" % (what, raw[:80]))
    return records, err


def check_structures(w):
    # A chain deeper than the limit: references past it draw nothing.
    chain = w.file("chain.dxf")
    crafted.chain(chain, 1005)
    records, _ = round_trip(w, "a chain of 1005 blocks", chain, warning="1000")
    check([r["name"] for r in records if r["type"] == "INSERT"] == ["C1004", "C10"],
          "the chain's two references stay: %r" % [r.get("name") for r in records])

    # 2^39 lines: saved, dumped and drawn to the budget, which render tells.
    fan = w.file("fan.dxf")
    crafted.fan(fan, 40)
    records, err = round_trip(w, "a tree of 2^39 lines", fan)
    check("primitives" in err, "render says it stopped early: %r" % err)

    # Dimensions shown through blocks that hold dimensions, round to the first block.
    cycle = w.file("dimensions.dxf")
    crafted.dimension_cycle(cycle, 2000)
    records, _ = round_trip(w, "a cycle of 2000 dimension blocks", cycle)
    check([r["type"] for r in records] == ["DIMENSION"], "the model space's dimension stays: %r" % records[:3])

    # Curves whose definitions do not hold together are kept as read; the drawing opens.
    bad = w.file("bad_curves.dxf")
    crafted.bad_curves(bad)
    records, _ = round_trip(w, "an ellipse of ratio 0 and a spline of degree 9", bad)
    check([r["type"] for r in records] == ["LINE", "ELLIPSE", "SPLINE"], "every entity stays: %r" % records)

    # Lines without end: a direction of zero keeps them as read (no fields of
    # their own in the dump, written back so), a huge one comes out a unit.
    lines = w.file("unbounded.dxf")
    crafted.unbounded_lines(lines)
    records, _ = round_trip(w, "an xline and a ray of direction zero, and of a huge one", lines)
    check([r["type"] for r in records] == ["LINE", "XLINE", "RAY", "XLINE", "RAY"], "every entity stays: %r" % records)
    if len(records) == 5:
        check("direction" not in records[1] and "direction" not in records[2], "direction zero: kept as read")
        check(e2e.near(records[3]["direction"], [math.sqrt(0.5), math.sqrt(0.5), 0], 1e-15)
              and records[4]["direction"] == [-1, 0, 0], "huge directions as units: %r" % records[3:])
    saved = [e for e in ezdxf.readfile(w.file("saved.dxf")).modelspace() if e.dxftype() in ("XLINE", "RAY")]
    check([tuple(e.dxf.unit_vector) for e in saved[:2]] == [(0, 0, 0), (0, 0, 0)],
          "direction zero written back as read: %r" % [e.dxf.unit_vector for e in saved])

    # Meshes whose counts or face corners do not fit their vertices are kept as read.
    meshes = w.file("bad_meshes.dxf")
    crafted.bad_meshes(meshes)
    records, _ = round_trip(w, "meshes with bad counts and face corners", meshes)
    check([(r["type"], r.get("polyType")) for r in records] ==
          [("LINE", None), ("POLYLINE", "mesh"), ("POLYLINE", None), ("POLYLINE", None), ("POLYLINE", None)],
          "the usable mesh is modelled, the others kept: %r" % [(r["type"], r.get("polyType")) for r in records])
    saved = [e for e in ezdxf.readfile(w.file("saved.dxf")).modelspace() if e.dxftype() == "POLYLINE"]
    source = [e for e in ezdxf.readfile(meshes).modelspace() if e.dxftype() == "POLYLINE"]
    def fields(e):
        return (e.dxf.handle, e.dxf.flags, e.dxf.m_count, e.dxf.n_count,
                [(v.dxf.handle, v.dxf.flags, tuple(v.dxf.location), [v.dxf.get("vtx%d" % k, 0) for k in range(4)])
                 for v in e.vertices])
    check([fields(e) for e in saved] == [fields(e) for e in source],
          "every mesh is written back as read: %r" % [fields(e) for e in saved])

    missing = w.file("missing.dxf")
    crafted.missing_block(missing)
    records, _ = round_trip(w, "a reference to a missing block", missing)
    check([r["name"] for r in records if r["type"] == "INSERT"] == ["NOPE"], "the reference stays: %r" % records)


def check_numbers(w):
    path = w.file("angles.dxf")
    crafted.huge_angles(path)
    records, _ = round_trip(w, "angles beyond a turn", path)
    arc = [r for r in records if r["type"] == "ARC"]
    text = [r for r in records if r["type"] == "TEXT"]
    check(len(arc) == 1 and len(text) == 1, "the arc and the text stay")
    if arc and text:
        for name, value in [("arc start", arc[0]["startAngle"]), ("arc end", arc[0]["endAngle"]),
                            ("text rotation", text[0]["rotation"]), ("text oblique", text[0]["oblique"])]:
            check(0 <= value < 2 * math.pi, "%s in one turn: %r" % (name, value))
        expected = math.radians(math.fmod(1e308, 360))
        check(abs(arc[0]["startAngle"] - expected) < 1e-12, "the start angle is 1e308 degrees less whole turns")

    # A size that cannot be brought into range is refused with its line.
    big = w.file("big_text.dxf")
    crafted.huge_size(big)
    for form in (["dump", big], ["run", "-i", big]):
        status, out, err = e2e.run(form + ["--modules", w.nomods])
        check(status == 2, "%s: a text 1e308 high is refused, exit %d" % (form[0], status))
        check("out of range" in err and " at line " in err and "1e+308" in err, "%s: the line is named: %r" % (form[0], err))
        check(out == "", "%s: nothing on standard output: %r" % (form[0], out[:80]))


def system_folder(w, name):
    """A system folder of its own (the table templates, settings for slabs on
    layer SLAB); answers the environment that points qvhost at it."""
    folder = w.file(name)
    os.makedirs(folder)
    shutil.copytree(os.path.join(e2e.BIN, "QuarvelTables"), os.path.join(folder, "QuarvelTables"))
    with open(os.path.join(folder, "Config.ini"), "wb") as f:
        f.write(SETTINGS.replace("\n", "\r\n").encode("gbk"))
    return {"QUARVEL_SYSDIR": folder + "/"}


def labelled_plan(w, env, name):
    """A slab on layer SLAB and a layer TABLE, the slab labelled by ql."""
    doc = ezdxf.new("R2000")
    doc.layers.add("SLAB")
    doc.layers.add("TABLE")
    pts = [(0, 0), (600, 0), (600, 600), (0, 600)]
    for i in range(4):
        doc.modelspace().add_line(pts[i], pts[(i + 1) % 4], dxfattribs={"layer": "SLAB"})
    plan = w.file(name + "_plan.dxf")
    doc.saveas(plan)
    labelled = w.file(name + ".dxf")
    status, _, err = e2e.run(["run", "-i", plan, "-o", labelled], "ql\n~click 1\nmove 300,300\n300,300\n*cancel*\n",
                             env=env)
    check(status == 0, "a label is placed: %s" % err)
    return labelled


def check_newer_record(w):
    """A label record of a newer version stays a proxy; the module's message
    goes to standard error, not into dump's JSON lines."""
    env = system_folder(w, "newer_sys")
    labelled = labelled_plan(w, env, "labelled")
    newer = w.file("newer.dxf")
    check(crafted.newer_record(labelled, newer), "the label's record version is found")
    modules = os.path.dirname(e2e.QVHOST)
    status, raw, err = e2e.run(["dump", newer, "--modules", modules], env=env)
    check(status == 0, "dump exits 0: %s" % err)
    records = json_lines("a newer label record", raw)
    check(any(r["type"] == "ACAD_PROXY_ENTITY" for r in records), "the label stays a proxy: %r" % records)
    check("New version of AcSlabtag object found" in err, "the module's message is on standard error: %r" % err)
    picture = w.file("newer.png")
    status, raw, err = e2e.run(["render", newer, "-o", picture, "--modules", modules], env=env)
    check(status == 0 and raw == "", "render prints nothing on standard output: %r" % raw[:120])
    check("New version of AcSlabtag object found" in err, "render's message is on standard error: %r" % err)
    round_trip(w, "a newer label record", newer, modules=modules)


def check_table_template(w):
    """Table templates holding a tree of 2^39 lines (the title) and a chain
    deeper than the limit (the sum): the summary draws its table, and the
    saved drawing reads back, dumps and renders to the budget."""
    env = system_folder(w, "template_sys")
    tables = os.path.join(env["QUARVEL_SYSDIR"], "QuarvelTables")
    crafted.hostile_template(os.path.join(tables, "HEAD_T.dxf"), os.path.join(tables, "HEAD_T.dxf"), fan_levels=40)
    crafted.hostile_template(os.path.join(tables, "SUM_S.dxf"), os.path.join(tables, "SUM_S.dxf"), chain_levels=1005)
    labelled = labelled_plan(w, env, "to_sum")
    out = w.file("summed.dxf")
    status, _, err = e2e.run(["run", "-i", labelled, "-o", out],
                             "qs\nALL\n\n~set 311 TEST\n~select 313 TABLE\n~click 1\n1000,2000\n", env=env)
    check(status == 0, "the summary with a crafted template exits 0, got %d: %s" % (status, err[-400:]))
    modules = os.path.dirname(e2e.QVHOST)
    status, raw, err = e2e.run(["dump", out, "--modules", modules], env=env)
    check(status == 0, "the summed drawing dumps: %s" % err[-400:])
    records = json_lines("the summed drawing", raw)
    check(any(r["type"] == "INSERT" and r.get("name") == "HEAD_T" for r in records),
          "the table's title is in the drawing: %r" % [r.get("name") for r in records if r["type"] == "INSERT"])
    _, err = round_trip(w, "a table from crafted templates", out, modules=modules, warning="1000")
    check("primitives" in err, "the title's tree is drawn to the budget: %r" % err[-300:])


def main():
    with e2e.Work() as w:
        check_structures(w)
        check_numbers(w)
        check_newer_record(w)
        check_table_template(w)
    e2e.finish()


if __name__ == "__main__":
    main()
