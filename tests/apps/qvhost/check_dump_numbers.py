"""qvhost dump prints each number in the shortest text that reads back to the
same double, and texts as UTF-8 JSON strings."""
import json
import os

import ezdxf

import qvtest
from qvtest import check


def main():
    values = [0.1 + 0.2, 1e-07, 123456789.125, -2.5, 1e300, 1.0 / 3.0, 5e-324]
    with qvtest.TempDir() as tmp:
        path = os.path.join(tmp, "numbers.dxf")
        doc = ezdxf.new("R2000")
        msp = doc.modelspace()
        msp.add_line((values[0], values[1], values[2]), (values[3], values[4], 0))
        msp.add_circle((0, 0), values[5])
        msp.add_point((values[6], -0.0, 7))
        msp.add_text('引号 "q" \\ 反斜杠\ttab', dxfattribs={"height": 2})
        doc.saveas(path)
        status, raw, err = qvtest.run(["dump", path, "--modules", qvtest.empty_modules_dir(tmp)])
        check(status == 0, "dump exits 0: %s" % err)
        lines = raw.splitlines()
        check(len(lines) == 4, "one line per entity: %r" % lines)
        records = [json.loads(l) for l in lines]
        if len(records) == 4:
            check(records[0]["start"] == values[:3] and records[0]["end"] == [values[3], values[4], 0],
                  "line ends read back exactly: %r" % records[0])
            check('"start":[0.30000000000000004,1e-07,123456789.125]' in lines[0], "shortest forms: " + lines[0])
            check('"end":[-2.5,1e+300,0]' in lines[0], "shortest forms: " + lines[0])
            check(records[1]["radius"] == values[5], "a third")
            check('"position":[5e-324,0,7]' in lines[2], "the smallest double and minus zero: " + lines[2])
            check(records[3]["text"] == '引号 "q" \\ 反斜杠\ttab', "text with quotes, backslash, tab: %r"
                  % records[3]["text"])
            check("引号" in lines[3], "UTF-8, not escaped: " + lines[3])
        check_xdata(tmp)
    qvtest.finish()


def check_xdata(tmp):
    """Every kind of extended-data value, as [code, value] after its application name."""
    path = os.path.join(tmp, "xdata.dxf")
    doc = ezdxf.new("R2000")
    doc.appids.new("APP1")
    line = doc.modelspace().add_line((0, 0), (1, 0))
    line.set_xdata("APP1", [(1000, "文字"), (1002, "{"), (1003, "0"), (1004, b"\x01\xab"), (1005, "1F"),
                            (1010, (1, 2, 3)), (1011, (4, 5, 6)), (1040, 2.5), (1041, 3.0), (1070, -3),
                            (1071, 70000), (1002, "}")])
    doc.saveas(path)
    records = qvtest.dump(path, qvtest.empty_modules_dir(tmp))
    check(len(records) == 1, "one entity")
    if records:
        check(records[0]["xdata"] == [[1001, "APP1"], [1000, "文字"], [1002, "{"], [1003, "0"], [1004, "01AB"],
                                      [1005, "1F"], [1010, [1, 2, 3]], [1011, [4, 5, 6]], [1040, 2.5], [1041, 3],
                                      [1070, -3], [1071, 70000], [1002, "}"]],
              "extended data: %r" % records[0]["xdata"])


if __name__ == "__main__":
    main()
