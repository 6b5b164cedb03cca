// Writes the three summary-table templates (title, body row, total row) as
// DXF drawings into the folder given on the command line. Each is drawn with
// its base point at the lower right corner of its content, growing up and to
// the left from (0, 0); the body and total rows share the column lines.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "oddb/OdDb.h"
#include "win/Codepage.h"

namespace {

struct Column {
    const char* tag;  // UTF-8
    double width;
};

// Body columns, left to right; the widths add up to the table width.
const Column kBodyColumns[] = {
    {"序号", 10},   {"产品名称", 20}, {"板材编号", 36}, {"长(MM)", 17}, {"高(MM)", 17},
    {"数量(块)", 17}, {"L1", 10},     {"L2", 10},     {"H1", 10},    {"H2", 10},
};
const double kRowHeight = 8.0;
const double kTextHeight = 3.0;
const double kHeadingHeight = 2.5;
const double kTitleHeight = 12.0;
const double kTitleTextHeight = 5.0;

double TableWidth() {
    double w = 0;
    for (const Column& c : kBodyColumns) w += c.width;
    return w;
}

OdString W(const char* utf8) { return OdString(Utf8ToWide(utf8).c_str()); }

class Template {
public:
    Template() : db_(OdDbDatabase::createObject(true)) {
        ms_ = OdDbBlockTableRecord::cast(db_->getModelSpaceId().safeOpenObject(OdDb::kForWrite));
    }
    void line(double x1, double y1, double x2, double y2) {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setDatabaseDefaults(db_.get());
        l->setStartPoint(OdGePoint3d(x1, y1, 0));
        l->setEndPoint(OdGePoint3d(x2, y2, 0));
        ms_->appendOdDbEntity(l.get());
    }
    // A frame from (left, bottom) to (0, top).
    void box(double left, double bottom, double top) {
        line(left, bottom, 0, bottom);
        line(left, top, 0, top);
        line(left, bottom, left, top);
        line(0, bottom, 0, top);
    }
    // Static text centred in a cell.
    void text(const char* utf8, double left, double right, double bottom, double top, double height) {
        OdDbTextPtr t = OdDbText::createObject();
        t->setDatabaseDefaults(db_.get());
        t->setTextString(W(utf8));
        t->setHeight(height);
        const OdGePoint3d at((left + right) / 2, (bottom + top) / 2, 0);
        t->setHorizontalMode(OdDb::kTextCenter);
        t->setVerticalMode(OdDb::kTextVertMid);
        t->setPosition(at);
        t->setAlignmentPoint(at);
        ms_->appendOdDbEntity(t.get());
    }
    // A cell box: a fit attribute on the cell's baseline from its left to its right margin.
    void cell(const char* tag, double left, double right, double bottom, double height) {
        OdDbAttributeDefinitionPtr a = OdDbAttributeDefinition::createObject();
        a->setDatabaseDefaults(db_.get());
        a->setTag(W(tag));
        a->setPrompt(W(tag));
        a->setTextString(OdString());
        a->setHeight(height);
        a->setHorizontalMode(OdDb::kTextFit);
        a->setVerticalMode(OdDb::kTextBase);
        const double baseline = bottom + (kRowHeight - height) / 2;
        a->setPosition(OdGePoint3d(left + 1, baseline, 0));
        a->setAlignmentPoint(OdGePoint3d(right - 1, baseline, 0));
        ms_->appendOdDbEntity(a.get());
    }
    // The title attribute, centred over the whole width.
    void title(const char* tag, double left, double bottom, double top) {
        OdDbAttributeDefinitionPtr a = OdDbAttributeDefinition::createObject();
        a->setDatabaseDefaults(db_.get());
        a->setTag(W(tag));
        a->setPrompt(W(tag));
        a->setTextString(W("石材统计表"));
        a->setHeight(kTitleTextHeight);
        a->setHorizontalMode(OdDb::kTextCenter);
        a->setVerticalMode(OdDb::kTextVertMid);
        const OdGePoint3d at(left / 2, (bottom + top) / 2, 0);
        a->setPosition(at);
        a->setAlignmentPoint(at);
        ms_->appendOdDbEntity(a.get());
    }
    void save(const std::string& path) {
        ms_.release();
        db_->writeFile(OdString(Utf8ToWide(path).c_str()));
    }

private:
    OdDbDatabasePtr db_;
    OdDbBlockTableRecordPtr ms_;
};

void Columns(Template& t, double bottom, double top) {
    double x = -TableWidth();
    for (const Column& c : kBodyColumns) {
        x += c.width;
        if (x < 0) t.line(x, bottom, x, top);
    }
}

void MakeHead(const std::string& path) {
    Template t;
    const double w = TableWidth();
    t.box(-w, 0, kRowHeight + kTitleHeight);
    t.line(-w, kRowHeight, 0, kRowHeight);
    Columns(t, 0, kRowHeight);
    double x = -w;
    for (const Column& c : kBodyColumns) {
        t.text(c.tag, x, x + c.width, 0, kRowHeight, kHeadingHeight);
        x += c.width;
    }
    t.title("标题文字", -w, kRowHeight, kRowHeight + kTitleHeight);
    t.save(path);
}

// The summary dialog builds its grid columns by putting each attribute
// definition in front of those before it, so the cells are written from the
// right-hand column to the left-hand one: the grid then reads left to right,
// with the row number first.
void MakeBody(const std::string& path) {
    Template t;
    const double w = TableWidth();
    t.box(-w, 0, kRowHeight);
    Columns(t, 0, kRowHeight);
    double x = 0;
    for (auto c = std::rbegin(kBodyColumns); c != std::rend(kBodyColumns); ++c) {
        t.cell(c->tag, x - c->width, x, 0, kTextHeight);
        x -= c->width;
    }
    t.save(path);
}

// The total row: a caption over the first three columns, the area over the
// two size columns, the count under the count column, the grinding totals
// under theirs.
void MakeSum(const std::string& path) {
    Template t;
    const double w = TableWidth();
    t.box(-w, 0, kRowHeight);
    double edges[11];
    edges[0] = -w;
    for (int i = 0; i < 10; ++i) edges[i + 1] = edges[i] + kBodyColumns[i].width;
    for (int i : {3, 5, 6, 7, 8, 9}) t.line(edges[i], 0, edges[i], kRowHeight);
    t.text("合计", edges[0], edges[3], 0, kRowHeight, kTextHeight);
    // Right to left, as in the body row.
    t.cell("H2", edges[9], edges[10], 0, kTextHeight);
    t.cell("H1", edges[8], edges[9], 0, kTextHeight);
    t.cell("L2", edges[7], edges[8], 0, kTextHeight);
    t.cell("L1", edges[6], edges[7], 0, kTextHeight);
    t.cell("块数", edges[5], edges[6], 0, kTextHeight);
    t.cell("面积", edges[3], edges[5], 0, kTextHeight);
    t.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_table_templates FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        MakeHead(dir + "/HEAD_T.dxf");
        MakeBody(dir + "/BODY_B.dxf");
        MakeSum(dir + "/SUM_S.dxf");
    } catch (const OdError& e) {
        std::fprintf(stderr, "make_table_templates: %s\n", e.description().toUtf8().c_str());
        return 1;
    }
    return 0;
}
