"""qvhost serve's JSON API as scripts use it: lines in, transcript, prompt,
dialog and drawing version out; bad requests refused with a JSON error while
the session goes on."""
import os
import subprocess

from qvtest import QVHOST, check, finish
from serve_fixture import Served

with Served() as s:
    check(s.url.startswith("http://127.0.0.1:") and s.url.endswith("/"), "first line is the address: %r" % s.url)
    status, state = s.json("/api/state")
    check(status == 200 and state["prompt"] == "命令: " and state["dialog"] is None, "starts at the command prompt")
    check(state["mode"] == "command" and state["extents"] is not None, "mode and extents %r" % state)

    status, a = s.json("/api/input", {"line": "ql"})
    d = a["dialog"]
    check(d is not None and d["caption"] == "布置编号", "ql opens the layout dialog")
    ids = {}

    def walk(c):
        ids[c["address"]] = c
        for child in c["controls"]:
            walk(child)
    walk(d)
    check(ids.get("212", {}).get("kind") == "edit" and ids["212"]["value"] == "DT", "the prefix box and its value")
    check(ids.get("1", {}).get("kind") == "button" and ids["1"]["enabled"], "OK is a button")
    check("checked" in ids.get("250", {}), "radio buttons carry their state")
    check(all(len(c["rect"]) == 4 for c in ids.values()), "every control has its rectangle")

    _, a = s.json("/api/input", {"line": "~set 212 ST"})
    check(a["dialog"] is not None and "~set 212 ST" in a["transcript"], "a dialog line is echoed")
    _, a = s.json("/api/input", {"line": "~click 1"})
    check(a["dialog"] is None and a["mode"] == "drag", "OK starts the drag: %r" % a["mode"])
    version = a["drawingVersion"]
    _, a = s.json("/api/input", {"line": "300,300"})
    check(a["drawingVersion"] > version, "placing a label changes the drawing's version")
    _, a = s.json("/api/input", {"line": "*cancel*"})
    check(a["mode"] == "command" and a["prompt"] == "命令: ", "Escape ends the placement")
    labels = [e for e in s.dump() if e["type"] == "ACSLABTAG"]
    check(len(labels) == 1 and labels[0]["prefix"] == "ST" and labels[0]["planerWidth"] == 600,
          "the dump holds the measured label %r" % labels)

    status, svg = s.request("/api/drawing.svg?width=400&window=0,0,1000,800")
    check(status == 200 and b"<svg" in svg[:400], "the drawing as SVG")

    bad = [
        ("/api/input", None, b"{not json", 400),
        ("/api/input", {"text": "x"}, None, 400),
        ("/api/input", {"line": 3}, None, 400),
        ("/api/input", {"line": "a\u0000b"}, None, 400),
        ("/api/input", {"line": "a\nb"}, None, 400),
        ("/api/input", None, b'{"line":"' + b"x" * (1024 * 1024 + 10) + b'"}', 400),
        ("/api/nothing", None, None, 404),
        ("/api/drawing.svg?window=1,2,3", None, None, 400),
        ("/api/drawing.svg?width=99999", None, None, 400),
    ]
    for path, body, raw, expected in bad:
        status, data = s.request(path, body, raw)
        check(status == expected and b'"error"' in data, "%s %r answers %d with an error, got %d %r"
              % (path, (raw or b"")[:20], expected, status, data[:80]))
    status, state = s.json("/api/state")
    check(status == 200 and state["prompt"] == "命令: ", "the session goes on after bad requests")

    status, saved = s.json("/api/save", {})
    check(status == 200 and saved.get("saved") == s.plan, "save writes the opened file %r" % saved)
    rc = subprocess.run([QVHOST, "dump", s.plan], stdout=subprocess.PIPE).stdout.decode("utf-8")
    check('"prefix":"ST"' in rc, "the saved file holds the label")
    s.process.terminate()
    check(s.process.wait(timeout=20) == 0, "SIGTERM ends the server cleanly")

# QUIT typed on the page ends the session and the server with it.
with Served() as s:
    _, a = s.json("/api/input", {"line": "QUIT"})
    check(a["ended"], "the session has ended: %r" % a)
    try:
        check(s.process.wait(timeout=20) == 0, "the server stops with its session")
    except subprocess.TimeoutExpired:
        check(False, "the server stops with its session")

finish()
