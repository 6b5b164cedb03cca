// End to end: qvhost runs qs on a drawing of labels, the dialog's lines, OK
// and a destination; the written drawing holds the tagged, grouped table, as
// qvhost dump and an independent DXF reader (ezdxf) both see it.
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>

#include "SummaryFixture.h"

namespace {

// Runs a shell command; its standard output, and its exit status in status.
std::string RunShell(const std::string& command, int& status)
{
    // Only standard output is captured; callers that want error messages in the text append "2>&1"
    // to the command. A shell that cannot be started gives status -1 and an empty text.
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    // pclose waits for the command to end. A command killed by a signal has no exit code and is
    // reported as -1, so a check for 0 fails on it too.
    const int rc = ::pclose(pipe);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    // A final newline adds no empty entry, but blank lines in between are kept: "a\n\nb\n" gives
    // "a", "" and "b". An empty text gives no lines.
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// qvhost is a separate process, so these tests exchange drawings and scripts with it as files
// under sysDir.
class TableQvhostTest : public qvtest::SummaryTest {
protected:
    std::string path(const char* name) const { return (sysDir / name).string(); }
    std::string qvhost() const { return (qvtest::BinFolder() / "qvhost").string(); }
};

// Prints one line per table part of the drawing: role, 1070 value, block
// name, insertion point, and the attributes; then the groups.
const char kEzdxfReader[] = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
for e in msp:
    for app in ("QV_XDATA_TITLE", "QV_XDATA_BODY", "QV_XDATA_SUM", "QV_XDATA_POINT"):
        if e.has_xdata(app):
            tags = e.get_xdata(app)
            n = [t.value for t in tags if t.code == 1070][0]
            if e.dxftype() == "INSERT":
                atts = ";".join("%s=%s" % (a.dxf.tag, a.dxf.text) for a in e.attribs)
                print("%s %d %s %.3f,%.3f %s" % (app, n, e.dxf.name, e.dxf.insert.x, e.dxf.insert.y, atts))
            else:
                h = [t.value for t in tags if t.code == 1040][0]
                print("%s %d POINT %.3f,%.3f %g %s" % (app, n, e.dxf.location.x, e.dxf.location.y, h, e.dxf.layer))
            break
for g in doc.groups.groups():
    print("GROUP %d" % len(list(g)))
)PY";

// Two of the three slabs merge, so the table has two body rows and five tagged parts. The same
// facts are checked twice, in the dump and through ezdxf, so an error shared by the program's own
// writer and reader would still show.
TEST_F(TableQvhostTest, QsDrawsTheTableThatDumpAndEzdxfRead)
{
    slab("A", "1", 600, 300, 0);
    slab("A", "2", 600, 300, 1);
    slab("B", "3", 800, 400, 2);
    // The layer must exist in the saved drawing so that the script can pick it in control 313.
    addLayer(L"TABLE");
    db->writeFile(OdString::fromUtf8(path("in.dxf")));
    {
        // The inner block closes the stream, which flushes the script to disk before qvhost opens
        // it.
        std::ofstream script(path("script.txt"));
        // The blank line after ALL ends the selection. Then come the title, the layer, OK and the
        // destination, in the order in which the command asks for them.
        script << "qs\nALL\n\n~set 311 石材统计\n~select 313 TABLE\n~click 1\n1000,2000\n";
    }
    int status = 0;
    const std::string transcript = RunShell(qvhost() + " run -i " + path("in.dxf") + " -s " + path("script.txt") + " -o " +
                                           path("out.dxf") + " 2>&1",
                                       status);
    ASSERT_EQ(status, 0) << transcript;
    EXPECT_NE(transcript.find("请选择需要进行统计的编号"), std::string::npos) << transcript;

    // The dump: the six parts with their data, attributes and the group.
    const std::string dump = RunShell(qvhost() + " dump " + path("out.dxf"), status);
    ASSERT_EQ(status, 0) << dump;
    std::vector<std::string> roles, handles;
    std::string groupLine;
    for (const std::string& line : Lines(dump)) {
        std::smatch m;
        // Matches a role only when its number follows directly, so a body in row 2 yields "BODY2".
        // Lines that merely mention the application names are skipped.
        if (std::regex_search(line, m, std::regex(R"re(\[1001,"QV_XDATA_(\w+)"\],\[1070,(\d+)\])re"))) {
            roles.push_back(m[1].str() + m[2].str());
            // Reuses m, so the role must be stored first. The handles are collected in drawing
            // order for the comparison with the group.
            if (std::regex_search(line, m, std::regex(R"re("handle":"(\w+)")re"))) handles.push_back(m[1].str());
        }
        if (line.find("\"type\":\"GROUP\"") != std::string::npos) groupLine = line;
        if (line.find("QV_XDATA_TITLE") != std::string::npos) {
            EXPECT_NE(line.find("\"tag\":\"标题文字\",\"text\":\"石材统计\""), std::string::npos) << line;
        }
        if (line.find("QV_XDATA_") != std::string::npos) {
            EXPECT_NE(line.find("\"layer\":\"TABLE\""), std::string::npos) << line;
        }
        // The number 1 marks the top row, which holds the two merged A labels.
        if (line.find("\"QV_XDATA_BODY\"],[1070,1]") != std::string::npos) {
            EXPECT_NE(line.find("\"text\":\"1/2\""), std::string::npos) << line;
            EXPECT_NE(line.find("\"name\":\"BODY_B\""), std::string::npos) << line;
        }
        if (line.find("QV_XDATA_POINT") != std::string::npos) {
            // The base point stores the body height of 400 from the default settings.
            EXPECT_NE(line.find("[1040,400]"), std::string::npos) << line;
            EXPECT_NE(line.find("\"position\":[1000,2000,0]"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(roles, (std::vector<std::string>{"SUM0", "BODY2", "BODY1", "TITLE0", "POINT0"})) << dump;
    ASSERT_FALSE(groupLine.empty()) << dump;
    EXPECT_NE(groupLine.find("\"anonymous\":true"), std::string::npos) << groupLine;
    std::vector<std::string> members;
    // The text from the "members" key onwards contains the handles as quoted words; the loop below
    // drops the key itself.
    const std::string list = groupLine.substr(groupLine.find("\"members\""));
    const std::regex quoted(R"re("(\w+)")re");
    for (std::sregex_iterator it(list.begin(), list.end(), quoted), end; it != end; ++it)
        if ((*it)[1].str() != "members") members.push_back((*it)[1].str());
    // Comparing the vectors checks the order too: the group lists its parts as they were drawn.
    EXPECT_EQ(members, handles) << groupLine;

    // An independent reader sees the same table.
    {
        std::ofstream py(path("read.py"));
        py << kEzdxfReader;
    }
    const std::string ez = RunShell("/usr/bin/python3 " + path("read.py") + " " + path("out.dxf") + " 2>&1", status);
    ASSERT_EQ(status, 0) << ez;
    const std::vector<std::string> lines = Lines(ez);
    // Five parts and one line for the group.
    ASSERT_EQ(lines.size(), 6u) << ez;
    // rfind with position 0 is a prefix test, so the attributes after the insertion point are left
    // to the next check. The parts are 400 high, which puts the insertion points below at 2400,
    // 2800 and 3200.
    EXPECT_EQ(lines[0].rfind("QV_XDATA_SUM 0 SUM_S 1000.000,2000.000 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("块数=3"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("QV_XDATA_BODY 2 BODY_B 1000.000,2400.000 ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("产品名称=B"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("QV_XDATA_BODY 1 BODY_B 1000.000,2800.000 ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("板材编号=1/2"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].rfind("QV_XDATA_TITLE 0 HEAD_T 1000.000,3200.000 ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("标题文字=石材统计"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "QV_XDATA_POINT 0 POINT 1000.000,2000.000 400 TABLE");
    EXPECT_EQ(lines[5], "GROUP 5");
}

// Draws a table in one run, edits only its title in a second, and compares the two dumps. Equal
// parts with new handles mean that the table was rebuilt in place and the old one erased.
TEST_F(TableQvhostTest, QtRedrawsTheTableInPlaceOfTheOldOne)
{
    slab("A", "1", 600, 300, 0);
    slab("B", "2", 800, 400, 1);
    db->writeFile(OdString::fromUtf8(path("in.dxf")));
    {
        std::ofstream script(path("make.txt"));
        script << "qs\nALL\n\n~select 314 左上\n~click 1\n-500,700\n";
        std::ofstream edit(path("edit.txt"));
        // The window and the blank line select the table. No destination follows OK, because the
        // redrawn table takes the base point of the old one.
        edit << "qt\nW -100000,-4000 100000,100000\n\n~set 311 改过\n~click 1\n";
    }
    int status = 0;
    std::string out = RunShell(qvhost() + " run -i " + path("in.dxf") + " -s " + path("make.txt") + " -o " +
                                   path("one.dxf") + " 2>&1",
                               status);
    ASSERT_EQ(status, 0) << out;
    // Works on the output of the first run, so the table's settings can come only from what that
    // drawing stores.
    out = RunShell(qvhost() + " run -i " + path("one.dxf") + " -s " + path("edit.txt") + " -o " + path("two.dxf") +
                       " 2>&1",
                   status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("请选择需要编辑的表格"), std::string::npos) << out;
    // Each part of a dump without its handle, and the handles.
    auto table = [&](const std::string& file, std::vector<std::string>& handles) {
        std::vector<std::string> rows;
        const std::regex handle(R"re("handle":"(\w+)",)re");
        for (const std::string& line : Lines(RunShell(qvhost() + " dump " + file, status))) {
            // Keeps the tagged parts only; the group's line, which names the handles, would differ
            // between the runs.
            if (line.find("QV_XDATA_") == std::string::npos) continue;
            std::smatch m;
            if (std::regex_search(line, m, handle)) handles.push_back(m[1].str());
            // The title's text (and so where its centred text starts) is the edit.
            std::string row = std::regex_replace(line, handle, "");
            // Cuts the title's line before its attributes, so its block, position and stored data
            // are still compared.
            if (row.find("QV_XDATA_TITLE") != std::string::npos) row = row.substr(0, row.find(",\"attribs\""));
            rows.push_back(row);
        }
        return rows;
    };
    std::vector<std::string> before, after;
    const std::vector<std::string> one = table(path("one.dxf"), before);
    const std::vector<std::string> two = table(path("two.dxf"), after);
    // One total, two bodies, one title and the base point. Without this check two empty lists
    // would compare as equal.
    ASSERT_EQ(one.size(), 5u);
    EXPECT_EQ(two, one) << "the same parts in the same places";
    for (const std::string& h : before)
        EXPECT_EQ(std::find(after.begin(), after.end(), h), after.end()) << "old part " << h << " left";
    const std::string dump = RunShell(qvhost() + " dump " + path("two.dxf"), status);
    EXPECT_NE(dump.find("\"tag\":\"标题文字\",\"text\":\"改过\""), std::string::npos) << dump;
    // The upper left corner was chosen in the first run and must still lie at its destination,
    // although the second script never mentions it.
    EXPECT_NE(dump.find("\"position\":[-500,700,0]"), std::string::npos) << "the base point stays";
}

}  // namespace
