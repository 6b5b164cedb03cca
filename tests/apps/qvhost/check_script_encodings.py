"""Script files as users save them: UTF-8 (with or without a byte order mark)
or GBK, with LF or CRLF line ends, type the same text; the transcript is
UTF-8 either way. A file that is neither is refused with exit status 2 and
the number of its first bad line."""
import os

import qvtest
from qvtest import check

TEXT_SCRIPT = "TEXT\n0,0\n10\n0\n石材编号\n"

CASES = [
    {"what": "UTF-8", "bytes": TEXT_SCRIPT.encode("utf-8"), "status": 0},
    {"what": "UTF-8 with a mark and CRLF", "bytes": b"\xef\xbb\xbf" + TEXT_SCRIPT.replace("\n", "\r\n").encode("utf-8"),
     "status": 0},
    {"what": "GBK", "bytes": TEXT_SCRIPT.encode("gbk"), "status": 0},
    {"what": "GBK with CRLF and a comment", "bytes": ("; 石材\n" + TEXT_SCRIPT).replace("\n", "\r\n").encode("gbk"),
     "status": 0},
    {"what": "bytes of neither", "bytes": b"LINE\n0,0\n\xff\xfe\n", "status": 2, "line": 3},
    {"what": "GBK with a broken character", "bytes": "TEXT\n0,0\n".encode("gbk") + b"\x81\x20\n" +
     "石材\n".encode("gbk"), "status": 2, "line": 3},
    {"what": "a lead byte at the very end", "bytes": "TEXT\n石材\n".encode("gbk") + b"\xb2", "status": 2, "line": 3},
]


def main():
    with qvtest.TempDir() as tmp:
        empty = qvtest.empty_modules_dir(tmp)
        for n, c in enumerate(CASES):
            script = os.path.join(tmp, "script%d.txt" % n)
            out = os.path.join(tmp, "out%d.dxf" % n)
            with open(script, "wb") as f:
                f.write(c["bytes"])
            status, transcript, err = qvtest.run(["run", "-s", script, "-o", out, "--modules", empty])
            check(status == c["status"], "%s: exit status %d, want %d: %s" % (c["what"], status, c["status"], err))
            if c["status"] == 0:
                check("输入文字: 石材编号" in transcript, "%s: the transcript shows the text:\n%s" % (c["what"], transcript))
                texts = [r["text"] for r in qvtest.dump(out, empty) if r["type"] == "TEXT"]
                check(texts == ["石材编号"], "%s: the drawing holds the text: %r" % (c["what"], texts))
            else:
                want = "line %d is neither UTF-8 nor GBK text" % c["line"]
                check(want in err, "%s: says %r: %r" % (c["what"], want, err))
                check(not os.path.exists(out), "%s: nothing is saved" % c["what"])
    qvtest.finish()


if __name__ == "__main__":
    main()
