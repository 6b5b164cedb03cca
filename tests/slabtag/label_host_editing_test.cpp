// Labels edited with the host's snaps, grips and transforming commands: a
// label answers its five snap kinds and its one grip at its position, and
// follows its slab while its angle, height and every other field stay.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SlabtagFixture.h"
#include "host/icad.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdDbPolyline.h"

namespace {

using slabtagtest::LabelTest;

// Gives a label values that can be told apart, such as 1 to 4 for the up, down, left and right
// values, so that two swapped fields would show in FieldsButPosition. The alpha flag is left
// alone, and the base entity's colour is set too. The snap, grip and copy tests count on the
// position (5000, 5000).
void EveryField(AcSlabtag& l) {
    l.SetPrefix("DT");
    l.SetNumber("7");
    l.SetSuffix("a");
    l.SetIsArrow(1);
    l.SetTextStyle("Standard");
    l.SetPaperScale(50);
    l.SetTextHeight(100);
    l.SetWidthFactor(0.8);
    l.SetAngle(15);
    l.SetLean(5);
    l.SetHorzMode(IcDb::kTextCenter);
    l.SetVertMode(IcDb::kTextVertMid);
    l.SetPosition(OdGePoint3d(5000, 5000, 0));
    l.SetPlanerEdge(2);
    l.SetPlanerWidth(600);
    l.SetPlanerHeight(400);
    l.SetArea(0.24);
    l.SetZzUp(1);
    l.SetZzDown(2);
    l.SetZzLeft(3);
    l.SetZzRight(4);
    l.setColorIndex(3);
}

// Every field but the position, as text, for comparing two labels.
std::string FieldsButPosition(const AcSlabtag& l) {
    // One string holds name and value for each field, so a failed comparison prints which field
    // changed.
    std::string s;
    auto add = [&](const char* name, const std::string& v) { s += std::string(name) + "=" + v + " "; };
    add("prefix", l.GetPrefix().GetString());
    add("number", l.GetNumberText().GetString());
    add("suffix", l.GetSuffix().GetString());
    add("alpha", std::to_string(l.GetIsAlpha()));
    add("arrow", std::to_string(l.GetIsArrow()));
    add("style", l.GetTextStyle().GetString());
    // std::to_string prints six decimals, so differences smaller than that do not count as a
    // change.
    for (auto [name, v] : std::vector<std::pair<const char*, double>>{
             {"paperScale", l.GetPaperScale()}, {"height", l.GetTextHeight()}, {"width", l.GetWidthFactor()},
             {"angle", l.GetAngle()},           {"lean", l.GetLean()},         {"edge", l.GetPlanerEdge()},
             {"planerWidth", l.GetPlanerWidth()}, {"planerHeight", l.GetPlanerHeight()}, {"area", l.GetArea()},
             {"up", l.GetZzUp()}, {"down", l.GetZzDown()}, {"left", l.GetZzLeft()}, {"right", l.GetZzRight()}})
        add(name, std::to_string(v));
    add("horz", std::to_string(l.GetHorzMode()));
    add("vert", std::to_string(l.GetVertMode()));
    add("color", std::to_string(l.colorIndex()));
    add("layer", l.layer().toUtf8());
    return s;
}

// Drives the host's commands with scripted input: run queues the answers in io.lines, and the host
// takes them as its prompts come up.
class LabelEditing : public LabelTest {
protected:
    // Types the line at the command prompt with the answers after it; all must be taken.
    void run(const std::string& line, std::initializer_list<const char*> answers) {
        io.lines.clear();
        for (const char* a : answers) io.lines.push_back(a);
        ichost::session().runCommandLine(line);
        // An answer left over means the command asked for less than expected or ended early. The
        // queue is cleared afterwards so that the rest cannot feed the next command.
        EXPECT_TRUE(io.lines.empty()) << line << ": answers left, first '" << (io.lines.empty() ? "" : io.lines.front()) << "'";
        io.lines.clear();
    }
    // Ids in model space's iteration order. The tests rely on new entities coming after the
    // existing ones there.
    std::vector<OdDbObjectId> all() const {
        std::vector<OdDbObjectId> ids;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
        return ids;
    }
    // The cast gives null for an entity that is not a label, which the mirror test uses to tell
    // slabs from labels.
    AcSlabtagPtr label(const OdDbObjectId& id) const { return AcSlabtag::cast(id.safeOpenObject()); }
};

TEST_F(LabelEditing, SnapsAnswerThePositionForFiveKindsOnly) {
    addLabel(EveryField);
    struct Case {
        const char* kind;
        bool found;
    };
    const Case cases[] = {
        {"_end", true},  {"MID", true},  {"_cen", true}, {"_qua", true},  {"_nea", true},
        {"_int", false}, {"_per", false}, {"_ins", false}, {"_nod", false},
    };
    for (const Case& c : cases) {
        // A snap kind, then a pick 3 and 2 units away from the label, then a cancel for the kinds
        // that find nothing and leave the prompt waiting. Assigning the list anew drops a cancel
        // that the previous case did not use.
        io.lines = {c.kind, "5003,4998", "*cancel*"};
        io.transcript.clear();
        sds_point p = {0, 0, 0};
        const int st = icedGetPoint(nullptr, "pt: ", p);
        if (c.found) {
            EXPECT_EQ(st, RTNORM) << c.kind;
            // The label's own coordinate and not the picked 5003, which shows that the snap took
            // hold.
            EXPECT_EQ(p[0], 5000) << c.kind;
            EXPECT_EQ(p[1], 5000) << c.kind;
        } else {
            EXPECT_EQ(st, RTCAN) << c.kind;
            EXPECT_NE(io.transcript.find("附近没有可捕捉的"), std::string::npos) << c.kind;
        }
    }
}

TEST_F(LabelEditing, ItsGripMovesOnlyThePosition) {
    const OdDbObjectId id = addLabel(EveryField);
    const std::string before = FieldsButPosition(*label(id));
    // The pick is one unit off the grip and the cursor is dragged to 5100,5100 before "@10,5" is
    // typed. The result 5010,5005 shows that the offset counts from the grip at 5000,5000, not
    // from the pick (5011,5006) or the dragged point (5110,5105).
    run("grip 5001,5001", {"move 5100,5100", "@10,5"});
    EXPECT_EQ(label(id)->GetPosition(), OdGePoint3d(5010, 5005, 0));
    EXPECT_EQ(FieldsButPosition(*label(id)), before);

    // Cancelling after a drag must discard the move, so the position from the first run stands.
    run("grip 5010,5005", {"move 0,0", "*cancel*"});
    EXPECT_EQ(label(id)->GetPosition(), OdGePoint3d(5010, 5005, 0)) << "Escape leaves it";
}

TEST_F(LabelEditing, CopyMakesASecondLabelWithEveryField) {
    const OdDbObjectId id = addLabel(EveryField);
    // Select all, an empty answer to end the selection, base point, second point, and an empty
    // answer to end the command. The copy lands at 5000 + 100 and 5000 - 50.
    run("COPY", {"ALL", "", "0,0", "100,-50", ""});
    const std::vector<OdDbObjectId> ids = all();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], id);
    AcSlabtagPtr copy = label(ids[1]);
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy->GetPosition(), OdGePoint3d(5100, 4950, 0));
    EXPECT_EQ(FieldsButPosition(*copy), FieldsButPosition(*label(id)));
    EXPECT_EQ(label(id)->GetPosition(), OdGePoint3d(5000, 5000, 0));
}

// A row of three 600 x 600 slabs with 3 mm seams, each with its label at its
// centre.
class SlabRow : public LabelEditing {
protected:
    // The slabs start every 603 units, 600 of slab and 3 of seam, so their centres lie at x = 300,
    // 903 and 1506 with y = 300. A slab and its label are added in turn, which gives slabs[i] and
    // labels[i] the same slab.
    void SetUp() override {
        LabelEditing::SetUp();
        for (int i = 0; i < 3; ++i) {
            const double x = i * 603;
            OdDbPolylinePtr p = OdDbPolyline::createObject();
            p->addVertexAt(0, OdGePoint2d(x, 0));
            p->addVertexAt(1, OdGePoint2d(x + 600, 0));
            p->addVertexAt(2, OdGePoint2d(x + 600, 600));
            p->addVertexAt(3, OdGePoint2d(x, 600));
            p->setClosed(true);
            OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
            slabs.push_back(ms->appendOdDbEntity(p.get()));
            // Closes model space before addLabel adds the label to it.
            ms = nullptr;
            // Static, so that the lambda can use it without a capture; it is set again on each
            // pass before addLabel is called.
            static double at;
            at = x + 300;
            labels.push_back(addLabel([](AcSlabtag& l) {
                // Comes first because EveryField sets a position of its own, which the next line
                // replaces.
                EveryField(l);
                l.SetPosition(OdGePoint3d(at, 300, 0));
            }));
        }
        // One label can stand for the row, since the three differ in position alone.
        fields = FieldsButPosition(*label(labels[0]));
    }
    // The mean of the vertices, which is the centre of a rectangle however it is turned, scaled or
    // mirrored: 0, 600, 600 and 0 average to 300.
    OdGePoint3d centre(const OdDbObjectId& slab) const {
        OdDbPolylinePtr p = OdDbPolyline::cast(slab.safeOpenObject());
        OdGePoint3d c(0, 0, 0);
        for (unsigned i = 0; i < p->numVerts(); ++i) {
            OdGePoint3d v;
            p->getPointAt(i, v);
            c += v.asVector() / p->numVerts();
        }
        return c;
    }
    // Each slab's label still at its centre, with every other field as it was.
    void expectLabelsFollow(const std::vector<OdDbObjectId>& s, const std::vector<OdDbObjectId>& l,
                            const std::string& what) {
        // The lists are matched by index, so they must be equally long before the loop reads both.
        ASSERT_EQ(s.size(), l.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            AcSlabtagPtr t = label(l[i]);
            ASSERT_FALSE(t.isNull()) << what;
            // Rotation brings in rounding, hence a tolerance and not an exact match.
            EXPECT_NEAR(t->GetPosition().distanceTo(centre(s[i])), 0, 1e-9) << what << " slab " << i;
            EXPECT_EQ(FieldsButPosition(*t), fields) << what << " slab " << i;
        }
    }
    void expectCentre(const OdDbObjectId& slab, double x, double y, const std::string& what) {
        const OdGePoint3d c = centre(slab);
        EXPECT_NEAR(c.x, x, 1e-9) << what;
        EXPECT_NEAR(c.y, y, 1e-9) << what;
    }
    std::vector<OdDbObjectId> slabs, labels;
    std::string fields;
};

TEST_F(SlabRow, RotateScaleAndMirrorCarryTheLabelsWithTheirSlabs) {
    struct Case {
        const char* command;
        std::initializer_list<const char*> answers;
        double firstX, firstY;   // the first slab's centre after
    };
    // The first centre starts at (300, 300). A quarter turn about the origin gives (-300, 300).
    // The reference form turns by -90 - 0 about (903, 300), taking the offset (-603, 0) to (0,
    // 603). Scaling by 2 gives (600, 600), and the mirror line x = 2000 gives 4000 - 300 = 3700.
    const Case cases[] = {
        {"ROTATE", {"ALL", "", "0,0", "90"}, -300, 300},
        {"ROTATE", {"ALL", "", "903,300", "R", "0", "-90"}, 903 - 0, 300 + 603},
        {"SCALE", {"ALL", "", "0,0", "2"}, 600, 600},
        {"MIRROR", {"ALL", "", "2000,0", "2000,1", "Y"}, 3700, 300},
    };
    for (const Case& c : cases) {
        run(c.command, c.answers);
        // Compares the other fields as well, so the text keeps its angle of 15 under ROTATE and
        // its height of 100 under SCALE.
        expectLabelsFollow(slabs, labels, c.command);
        expectCentre(slabs[0], c.firstX, c.firstY, c.command);
        // Takes the command back, so that the next case starts from the original row; the two
        // checks after it confirm this for the first slab and its label.
        db->undo();
        expectCentre(slabs[0], 300, 300, std::string(c.command) + " undone");
        EXPECT_EQ(label(labels[0])->GetPosition(), OdGePoint3d(300, 300, 0)) << c.command << " undone";
    }
    // The fields compared hold the height and angle that were set.
    EXPECT_NE(fields.find("height=" + std::to_string(100.0)), std::string::npos) << fields;
    EXPECT_NE(fields.find("angle=" + std::to_string(15.0)), std::string::npos) << fields;
}

TEST_F(SlabRow, MirrorKeepingTheSourcesAddsMirroredSlabsAndLabels) {
    // The empty last answer keeps the sources, where "Y" in the test above removes them.
    run("MIRROR", {"ALL", "", "2000,0", "2000,1", ""});
    const std::vector<OdDbObjectId> ids = all();
    // Three slabs and three labels, doubled.
    ASSERT_EQ(ids.size(), 12u);
    std::vector<OdDbObjectId> newSlabs, newLabels;
    // The first six ids are the sources. The images are split by type and keep their order, so an
    // image slab and its label share an index.
    for (std::size_t i = 6; i < ids.size(); ++i)
        (label(ids[i]).isNull() ? newSlabs : newLabels).push_back(ids[i]);
    expectLabelsFollow(newSlabs, newLabels, "the mirror images");
    expectLabelsFollow(slabs, labels, "the sources");
    // The slab nearest the origin ends up farthest along: 2 * 2000 - 300 = 3700.
    expectCentre(newSlabs[0], 3700, 300, "first image");
    expectCentre(slabs[0], 300, 300, "first source");
}

}  // namespace
