"""Refusals that name their cause: MOVE and ERASE on labels kept as proxies
(their module not loaded) say so and which module they need, while the other
entities of the selection are changed; the unload of a module that is not
loaded is refused in Chinese."""
import json
import os

import qvtest
from qvtest import check

PROXY_MESSAGE = "2 个对象是模块未加载的自定义对象（Slabtag slab labels），无法%s；加载 Slabtag 后打开图形即可%s。"

CASES = [
    {"what": "MOVE without the label module", "modules": "none",
     "script": "MOVE\nALL\n\n0,0\n10,0\n",
     "says": [PROXY_MESSAGE % ("移动", "移动")], "not": ["锁定"], "line_start": [10, 0, 0], "labels": 2},
    {"what": "ERASE without the label module", "modules": "none",
     "script": "ERASE\nALL\n\n",
     "says": [PROXY_MESSAGE % ("删除", "删除")], "not": ["锁定"], "line_start": None, "labels": 2},
    {"what": "MOVE with the label module", "modules": "bin",
     "script": "MOVE\nALL\n\n0,0\n10,0\n",
     "says": [], "not": ["无法移动", "自定义对象"], "line_start": [10, 0, 0], "labels": 2},
    {"what": "unloading a module that is not loaded", "modules": "none",
     "script": "APPLOAD\nU\nnothing.grx\n",
     "says": ["模块 nothing.grx 未加载。"], "not": ["not loaded"], "line_start": [0, 0, 0], "labels": 2},
]


run = qvtest.run_in


def main():
    with qvtest.TempDir() as tmp:
        empty = qvtest.empty_modules_dir(tmp)
        made = os.path.join(tmp, "made.dxf")
        run(tmp, ["run", "-o", made], "LINE\n0,0\n50,0\n\nql\n~click 1\nmove 100,100\n100,100\nmove 300,100\n"
                                     "300,100\n*cancel*\n")
        for n, c in enumerate(CASES):
            out = os.path.join(tmp, "out%d.dxf" % n)
            args = ["run", "-i", made, "-o", out] + (["--modules", empty] if c["modules"] == "none" else [])
            transcript = run(tmp, args, c["script"])
            for text in c["says"]:
                check(text in transcript, "%s: says %r:\n%s" % (c["what"], text, transcript))
            for text in c["not"]:
                check(text not in transcript, "%s: does not say %r:\n%s" % (c["what"], text, transcript))
            records = qvtest.dump(out, empty)
            lines = [r for r in records if r["type"] == "LINE"]
            proxies = [r for r in records if r["type"] == "ACAD_PROXY_ENTITY"]
            if c["line_start"] is None:
                check(not lines, "%s: the line is erased: %r" % (c["what"], lines))
            else:
                check(len(lines) == 1 and lines[0]["start"] == c["line_start"],
                      "%s: the line starts at %r: %r" % (c["what"], c["line_start"], lines))
            check(len(proxies) == c["labels"], "%s: %d labels kept: %r" % (c["what"], c["labels"], proxies))
    qvtest.finish()


if __name__ == "__main__":
    main()
