"""The cutting list exported by QV_EXPORT, read back by openpyxl and Python's
csv module: the shipped example's rows and total as numbers, a Chinese prefix
holding a comma and quotes, and the refusals (missing folder, other
extension, Escape) leaving no file behind."""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

SOURCE = os.environ["QV_SOURCE"]
BIN = os.environ["QV_BIN"]
QVHOST = os.path.join(BIN, "qvhost")
failures = []

PREFIX = '石材,"甲"'


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return condition


def qvhost(args, script, env):
    p = subprocess.run([QVHOST, "run"] + args, input=script.encode("utf-8"), stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, env=env, timeout=120)
    check(p.returncode == 0, "qvhost exits 0, got %d: %s" % (p.returncode, p.stderr.decode("utf-8", "replace")))
    return p.stdout.decode("utf-8")


def export_lines(path):
    return "qx\nALL\n\n%s\n" % path


with tempfile.TemporaryDirectory(prefix="qv-export-") as out:
    p = subprocess.run([os.path.join(SOURCE, "examples", "run-example"), out], env=dict(os.environ, QV_BIN=BIN),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    if not check(p.returncode == 0, "run-example exits 0: %s" % p.stderr.decode("utf-8", "replace")):
        sys.exit(1)
    env = dict(os.environ, QUARVEL_SYSDIR=os.path.join(out, "system") + "/")
    plan = os.path.join(out, "numbered_plan.dxf")
    xlsx = os.path.join(out, "list.xlsx")
    csv_path = os.path.join(out, "list.csv")

    # The example as it is, in both formats; refusals first, each answered by
    # the prompt coming again.
    missing = os.path.join(out, "missing", "list.xlsx")
    text = qvhost(["-i", plan], "qx\nALL\n\n%s\n%s\n%s\n" % (missing, os.path.join(out, "list.txt"), xlsx)
                  + export_lines(csv_path) + "qx\nALL\n\n*cancel*\n", env)
    check("文件夹不存在" in text, "a missing folder is named as the reason:\n" + text)
    check("只能输出 .xlsx 或 .csv 文件" in text, "another extension is refused")
    check(text.count("输出文件名<退出>: ") == 5, "the prompt comes again after each refusal")
    check(not os.path.exists(os.path.join(out, "missing")) and not os.path.exists(os.path.join(out, "list.txt")),
          "refused answers write nothing")
    check("共" not in text.split("*cancel*")[-1] and text.rstrip().endswith("命令:"),
          "Escape at the file prompt ends the command")
    check(not [n for n in os.listdir(out) if n.startswith(".list")], "no temporary file is left")
    check("%s”：4 行统计，1 行合计" % os.path.realpath(xlsx) in text, "the path written and the rows are printed")

    book = openpyxl.load_workbook(xlsx)
    check(book.sheetnames == ["统计表"], "one sheet named 统计表: %r" % book.sheetnames)
    sheet = book["统计表"]
    check(sheet["A1"].value == "大厅地面石材统计表", "the title in the first row: %r" % sheet["A1"].value)
    check(any(str(r) == "A1:J1" for r in sheet.merged_cells.ranges), "the title is merged across the columns")
    header = [c.value for c in sheet[2]]
    check(header[:6] == ["序号", "产品名称", "板材编号", "长(MM)", "高(MM)", "数量(块)"], "body header %r" % header)
    check(all(c.font.bold for c in sheet[2]), "the header row is bold")
    rows = {r[2]: r for r in sheet.iter_rows(min_row=3, max_row=6, values_only=True)}
    check(rows.get("1~8/11~34", ())[3:6] == (600, 600, 32), "the 600 x 600 row %r" % (rows.get("1~8/11~34"),))
    check(rows.get("35~38", ())[3:6] == (1200, 600, 4), "the long slabs' row %r" % (rows.get("35~38"),))
    check(all(isinstance(v, (int, float)) for r in rows.values() for v in (r[0],) + r[3:]), "sizes are numbers")
    check(rows.get("1~8/11~34", ())[7] == 4.8, "ground length in metres as a number")
    total_header = [c.value for c in sheet[7]][:2]
    total = [c for c in sheet[8]][:2]
    check(total_header == ["面积", "块数"], "total header %r" % total_header)
    check([c.value for c in total] == [16.29, 38], "total row %r" % [c.value for c in total])
    check(total[0].number_format == "0.00" and total[1].number_format == "0",
          "numbers keep the summary's decimals: %r" % [c.number_format for c in total])
    width_c = sheet.column_dimensions["C"].width
    check(width_c is not None and width_c >= len("1~8/11~34"), "the codes column fits its text: %r" % width_c)

    raw = open(csv_path, "rb").read()
    check(raw.startswith(b"\xef\xbb\xbf"), "the CSV starts with a byte order mark")
    check(b"\r\n" in raw and b"\n" not in raw.replace(b"\r\n", b""), "CRLF line ends only")
    table = list(csv.reader(io.StringIO(raw[3:].decode("utf-8"), newline="")))
    check(table[0] == ["大厅地面石材统计表"] and table[1] == header, "CSV title and header %r" % table[:2])
    body = {r[2]: r for r in table[2:6]}
    check(body.get("1~8/11~34", [])[3:6] == ["600", "600", "32"], "CSV 600 x 600 row %r" % body.get("1~8/11~34"))
    check(table[-1][:2] == ["16.29", "38"], "CSV total %r" % table[-1])

    # A label whose Chinese prefix holds a comma and quotes: its own row, the
    # CSV field quoted and read back whole.
    relabelled = os.path.join(out, "relabelled.dxf")
    qvhost(["-i", plan, "-o", relabelled], "ql\n~set 212 %s\n~click 1\nmove 300,900\n300,900\n*cancel*\n" % PREFIX, env)
    quoted = os.path.join(out, "quoted.csv")
    qvhost(["-i", relabelled], export_lines(quoted) + export_lines(os.path.join(out, "quoted.xlsx")), env)
    raw = open(quoted, "rb").read().decode("utf-8")
    check('"石材,""甲"""' in raw, "the field is quoted with its quotes doubled")
    rows = list(csv.reader(io.StringIO(raw[1:], newline="")))
    check([r[1] for r in rows if len(r) > 1 and r[1] == PREFIX] == [PREFIX], "the prefix reads back whole")
    sheet = openpyxl.load_workbook(os.path.join(out, "quoted.xlsx"))["统计表"]
    check(PREFIX in [c.value for c in sheet["B"]], "the XLSX holds the prefix as text")

    # The XLSX writer is a library beside the module, loaded at the first XLSX
    # export: modules without it name the missing library, write nothing and
    # ask again, and a CSV export still works.
    modules = os.path.join(out, "modules")
    os.mkdir(modules)
    for name in ("slabtag.grx", "quarvel.grx", "libsharekit.so"):
        shutil.copy2(os.path.join(BIN, name), modules)
    alone_xlsx = os.path.join(out, "alone.xlsx")
    alone_csv = os.path.join(out, "alone.csv")
    text = qvhost(["--modules", modules, "-i", plan], "qx\nALL\n\n%s\n%s\n" % (alone_xlsx, alone_csv), env)
    check("libquarvel_workbook.so" in text and text.count("输出文件名<退出>: ") == 2 and not os.path.exists(alone_xlsx),
          "without its library the XLSX export names it, writes nothing and asks again:\n" + text)
    check(os.path.exists(alone_csv) and open(alone_csv, "rb").read() == open(csv_path, "rb").read(),
          "the CSV export works without the XLSX library")
    check(not [n for n in os.listdir(out) if n.startswith(".alone")], "no temporary file is left")

if failures:
    sys.exit(1)
print("ok")
