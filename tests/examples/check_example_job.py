"""The shipped example job runs clean: the hall plan is numbered one point at
a time and row by row, every slab gets one measured label, and the cutting
list drawn from the templates lists each distinct slab with its count. The
ring of eight annular slabs is numbered round in one arc run, and the hall
again through one window in reading order."""
import json
import math
import os
import subprocess
import sys
import tempfile

SOURCE = os.environ["QV_SOURCE"]
BIN = os.environ["QV_BIN"]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


with tempfile.TemporaryDirectory(prefix="qv-example-") as out:
    p = subprocess.run([os.path.join(SOURCE, "examples", "run-example"), out], env=dict(os.environ, QV_BIN=BIN),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    check(p.returncode == 0, "run-example exits 0, got %d: %s" % (p.returncode, p.stderr.decode("utf-8", "replace")))
    rows = [json.loads(l) for l in open(os.path.join(out, "numbered_plan.jsonl"), encoding="utf-8") if l.strip()]
    labels = [r for r in rows if r["type"] == "ACSLABTAG"]
    numbers = sorted(int(l["numberText"]) for l in labels)
    check(numbers == list(range(1, 39)), "labels numbered 1 to 38, got %r" % numbers)
    check(all(l["prefix"] == "DT" for l in labels), "every label has the prefix DT")
    sizes = {}
    for l in labels:
        sizes[(l["planerWidth"], l["planerHeight"])] = sizes.get((l["planerWidth"], l["planerHeight"]), 0) + 1
    check(sizes == {(600, 600): 32, (1200, 600): 4, (1200, 1200): 1, (600, 750): 1}, "slab sizes %r" % sizes)
    front = [l for l in labels if int(l["numberText"]) <= 8]
    check(all(l["zzDown"] == 600 for l in front), "the front row's bottom edges are ground")

    inserts = [r for r in rows if r["type"] == "INSERT"]
    check(len(inserts) == 6, "title, four body rows and the total: %d blocks" % len(inserts))
    body = {}
    for r in inserts:
        tags = {a["tag"]: a["text"] for a in r["attribs"]}
        if "数量(块)" in tags:
            body[tags["板材编号"]] = (tags["长(MM)"], tags["高(MM)"], tags["数量(块)"])
        if "块数" in tags:
            check(tags["块数"] == "38" and tags["面积"] == "16.29", "total row %r" % tags)
    check(body.get("1~8/11~34") == ("600", "600", "32"), "the 600 x 600 row %r" % body)
    check(body.get("35~38") == ("1200", "600", "4"), "the long slabs' row %r" % body)
    groups = [r for r in rows if r["type"] == "GROUP"]
    check(len(groups) == 1 and len(groups[0]["members"]) == 7, "one group of six blocks and the base point")
    for name in ("1-points.txt", "2-rows.txt", "numbered_plan.txt"):
        text = open(os.path.join(out, name), encoding="utf-8").read()
        check("未知命令" not in text and "无法" not in text, "%s has no error message" % name)
    check(os.path.getsize(os.path.join(out, "numbered_plan.png")) > 10000, "the picture is written")

    # The ring: radii 1200 and 1800, seams of 3 at radius 1500, run started in
    # the sector from 0 to 45 degrees (at a point typed to 3 decimals) and dragged
    # counter-clockwise once round.
    rows = [json.loads(l) for l in open(os.path.join(out, "numbered_ring.jsonl"), encoding="utf-8") if l.strip()]
    ring = [r for r in rows if r["type"] == "ACSLABTAG"]
    check([int(l["numberText"]) for l in ring] == list(range(1, 9)), "ring labels 1 to 8 in drawing order")
    h = (math.pi / 4 - 3 / 1500) / 2
    width, height = 2 * 1800 * math.sin(h), 1800 - 1200 * math.cos(h)
    for i, l in enumerate(ring):
        middle = math.radians(22.5 + 45 * i)
        x, y = l["position"][:2]
        check(abs(x - 1500 * math.cos(middle)) < 0.01 and abs(y - 1500 * math.sin(middle)) < 0.01,
              "ring label %d at its sector's middle: %r" % (i + 1, l["position"]))
        check(abs(l["angle"] - (math.degrees(middle) + 90) % 360) < 1e-6, "ring label %d along the run" % (i + 1))
        check(abs(l["planerWidth"] - width) < 1e-3 and abs(l["planerHeight"] - height) < 1e-3,
              "ring label %d measures %r x %r" % (i + 1, l["planerWidth"], l["planerHeight"]))
    text = open(os.path.join(out, "numbered_ring.txt"), encoding="utf-8").read()
    check("请选择弧线多布的终点<退出>" in text and "未知命令" not in text, "the ring's transcript shows the arc run")

    # The hall through one window: the same slabs as the main job, rows from
    # the top down (the back row of long slabs first), left to right.
    rows = [json.loads(l) for l in open(os.path.join(out, "window_plan.jsonl"), encoding="utf-8") if l.strip()]
    window = [r for r in rows if r["type"] == "ACSLABTAG"]
    check([int(l["numberText"]) for l in window] == list(range(1, 39)), "window labels 1 to 38 in drawing order")
    sizes = {}
    for l in window:
        sizes[(l["planerWidth"], l["planerHeight"])] = sizes.get((l["planerWidth"], l["planerHeight"]), 0) + 1
    check(sizes == {(600, 600): 32, (1200, 600): 4, (1200, 1200): 1, (600, 750): 1}, "window slab sizes %r" % sizes)
    tops = [l["position"][1] for l in window if (l["planerWidth"], l["planerHeight"]) == (600, 600)]
    check(tops == sorted(tops, reverse=True), "the square slabs are numbered from the top row down")
    check([(l["planerWidth"], l["planerHeight"]) for l in window[:4]] == [(1200, 600)] * 4,
          "the back row of long slabs comes first")
    text = open(os.path.join(out, "window_plan.txt"), encoding="utf-8").read()
    check("共编号38块板" in text, "the window run says how many it numbered")

if failures:
    sys.exit(1)
print("ok")
