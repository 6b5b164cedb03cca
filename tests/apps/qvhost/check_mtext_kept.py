"""MTEXT groups the text's model does not use (background fill, its colour
and scale, line spacing style, defined height) are kept through a save, as
ezdxf reads them, and written once each."""
import os

import ezdxf

import qvtest
from qvtest import check

ATTRIBUTES = ("bg_fill", "box_fill_scale", "bg_fill_color", "line_spacing_style", "line_spacing_factor",
              "defined_height")


def codes(path):
    """Group codes of the MTEXT record, in order."""
    lines = open(path, encoding="cp1252", errors="replace").read().splitlines()
    found, out = False, []
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if code == "0":
            if found:
                break
            found = value == "MTEXT"
        elif found:
            out.append(int(code))
    return out


with qvtest.TempDir() as tmp:
    source = os.path.join(tmp, "mtext.dxf")
    doc = ezdxf.new("R2018")
    m = doc.modelspace().add_mtext("第一行\\P second", dxfattribs={"char_height": 2.5, "width": 40,
                                                                  "line_spacing_style": 2,
                                                                  "line_spacing_factor": 1.5})
    m.set_bg_color(3, scale=1.8)
    m.dxf.defined_height = 7.5
    doc.saveas(source)
    saved = os.path.join(tmp, "saved.dxf")
    status, out, err = qvtest.run(["run", "-i", source, "-o", saved, "--modules", qvtest.empty_modules_dir(tmp)])
    check(status == 0, "the save exits 0: %s" % err)
    before = ezdxf.readfile(source).modelspace().query("MTEXT")[0]
    after = ezdxf.readfile(saved).modelspace().query("MTEXT")[0]
    for name in ATTRIBUTES:
        check(before.dxf.get(name) == after.dxf.get(name),
              "%s kept: %r became %r" % (name, before.dxf.get(name), after.dxf.get(name)))
    check(after.text == before.text, "the text itself: %r" % after.text)
    written = codes(saved)
    check(written.count(72) == 1, "the drawing direction once")
    for code in (90, 63, 45, 73, 44, 46):
        check(written.count(code) == codes(source).count(code),
              "group %d written %d times (read %d)" % (code, written.count(code), codes(source).count(code)))
qvtest.finish()
