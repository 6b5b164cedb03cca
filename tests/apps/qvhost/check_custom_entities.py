"""Custom entities in qvhost: with their module loaded the dump lists their own
fields (through the class's dump protocol); without it they stay proxies,
dumped with what the host knows and written back unchanged."""
import os
import shutil

import ezdxf

import qvtest
from qvtest import check


def main():
    with qvtest.TempDir() as tmp:
        mods = os.path.join(tmp, "mods")
        os.makedirs(mods)
        shutil.copy(os.path.join(qvtest.BIN, "test_mod_customent.grx"), os.path.join(mods, "slabtag.grx"))
        empty = qvtest.empty_modules_dir(tmp)
        made = os.path.join(tmp, "made.dxf")
        status, out, err = qvtest.run(["run", "-o", made, "--modules", mods], stdin_text="QVTESTTAG_MAKE\n")
        check(status == 0, "the module's command runs: %d %s" % (status, err))

        expected_fields = {"label": "标签 7", "at": [1, 2, 0], "size": 0.25, "count": 3}
        records = qvtest.dump(made, mods)
        check(len(records) == 1, "one entity: %r" % records)
        if records:
            r = records[0]
            check(r["type"] == "QVTESTTAG", "dumped as its own class: %r" % r)
            for key, value in expected_fields.items():
                check(r.get(key) == value, "field %s: %r" % (key, r.get(key)))
            check(list(r.keys())[:6] == ["handle", "type", "layer", "color", "linetype", "xdata"],
                  "common fields first: %r" % list(r.keys()))

        # Another reader sees a proxy whose class is listed.
        doc = ezdxf.readfile(made)
        check([e.dxftype() for e in doc.modelspace()] == ["ACAD_PROXY_ENTITY"], "a proxy in the file")
        check("QVTESTTAG" in [c.dxf.name for c in doc.classes], "its class in CLASSES")

        # Without the module: a proxy, dumped with what the host knows.
        records = qvtest.dump(made, empty)
        check(len(records) == 1, "one entity without the module")
        if records:
            r = records[0]
            check(r["type"] == "ACAD_PROXY_ENTITY" and r.get("originalDxfName") == "QVTESTTAG"
                  and r.get("originalClass") == "QvTestTag" and r.get("dataSize", 0) > 0, "the proxy: %r" % r)
            check("label" not in r, "no fields the host cannot know")

        # Saved by a host without the module, the entity comes back whole.
        again = os.path.join(tmp, "again.dxf")
        status, out, err = qvtest.run(["run", "-i", made, "-o", again, "--modules", empty], stdin_text="POINT\n5,5\n")
        check(status == 0, "saved without the module")
        records = qvtest.dump(again, mods)
        tags = [r for r in records if r["type"] == "QVTESTTAG"]
        check(len(tags) == 1, "the entity revives: %r" % records)
        if tags:
            for key, value in expected_fields.items():
                check(tags[0].get(key) == value, "after the round trip, field %s: %r" % (key, tags[0].get(key)))
    qvtest.finish()


if __name__ == "__main__":
    main()
