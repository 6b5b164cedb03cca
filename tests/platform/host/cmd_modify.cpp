// COPY, ROTATE, SCALE and MIRROR on a small drawing: a line, a circle and a
// text, typed as a user types them.
#include <cmath>
#include <cstdio>
#include <string>

#include "cmd_support.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbText.h"

namespace {

using cmdtest::CommandTest;

// Six significant digits hide rounding, and values under 1e-9 print as plain 0. Turning (10,0) by
// 90 degrees leaves an x near 6e-16, which would otherwise spoil the text comparison; a negative
// zero loses its sign too.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return buf;
}
// z is left out, so these tests do not see a change in elevation.
std::string Pt(const OdGePoint3d& p) { return Num(p.x) + "," + Num(p.y); }

class Modify : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        command("LINE", {"0,0", "10,0", ""});
        command("CIRCLE", {"20,0", "2"});
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setPosition(OdGePoint3d(0, 5, 0));
        t->setHeight(2.5);
        t->setTextString(L"T");
        add(t.get());
        // Drops what the setup commands printed, so that message checks see the test's own
        // commands.
        io.transcript.clear();
    }
    // The drawing in short: each entity with its geometry, in drawing order.
    std::string drawing() const {
        std::string out;
        // Entities of other kinds add nothing to the text. The rotation of a text is given in
        // degrees, like the typed angles.
        for (const OdDbObjectId& id : entities()) {
            OdDbObjectPtr o = id.safeOpenObject();
            if (OdDbLine* l = OdDbLine::cast(o.get()))
                out += "L " + Pt(l->startPoint()) + " " + Pt(l->endPoint()) + "; ";
            else if (OdDbCircle* c = OdDbCircle::cast(o.get()))
                out += "C " + Pt(c->center()) + " r" + Num(c->radius()) + "; ";
            else if (OdDbText* t = OdDbText::cast(o.get()))
                out += "T " + Pt(t->position()) + " h" + Num(t->height()) + " a" +
                       Num(t->rotation() * 180 / M_PI) + "; ";
        }
        return out;
    }
    // Has to match SetUp and the format of drawing(), down to the space after the last semicolon.
    const std::string before = "L 0,0 10,0; C 20,0 r2; T 0,5 h2.5 a0; ";
};

// The window W -1,-1 11,1 encloses the line alone, and the crossing box C 17,-1 18,1 touches the
// circle alone, whose left edge is at x = 18.
TEST_F(Modify, TransformsOfTheWholeDrawing) {
    struct Case {
        const char* command;
        std::initializer_list<const char*> answers;
        const char* after;
    };
    // A point can stand for a number: from base (0,0), 0,5 is an angle of 90 and 0,2 a factor of
    // 2. With R the change is new against reference: 120 - 30 turns by 90, and 10 / 5 scales by 2.
    // COPY measures each copy from the base point but @ from the last point, so @5,0 then @0,5
    // give offsets (5,0) and (5,5). Enter at its second point uses the base as the offset, so 3,4
    // puts the copy at (23,4). Escape keeps copies already made.
    const Case cases[] = {
        {"ROTATE", {"ALL", "", "0,0", "90"}, "L 0,0 0,10; C 0,20 r2; T -5,0 h2.5 a90; "},
        {"ROTATE", {"ALL", "", "0,0", "0,5"}, "L 0,0 0,10; C 0,20 r2; T -5,0 h2.5 a90; "},
        {"ROTATE", {"ALL", "", "0,0", "R", "30", "120"}, "L 0,0 0,10; C 0,20 r2; T -5,0 h2.5 a90; "},
        {"rotate", {"ALL", "", "10,0", "r", "0,0", "10,0", "10,-7"}, "L 10,10 10,0; C 10,-10 r2; T 15,10 h2.5 a270; "},
        {"ROTATE", {"ALL", "", "0,0", ""}, "L 0,0 10,0; C 20,0 r2; T 0,5 h2.5 a0; "},
        {"SCALE", {"ALL", "", "0,0", "2"}, "L 0,0 20,0; C 40,0 r4; T 0,10 h5 a0; "},
        {"SCALE", {"ALL", "", "10,0", "0.5"}, "L 5,0 10,0; C 15,0 r1; T 5,2.5 h1.25 a0; "},
        {"SCALE", {"ALL", "", "0,0", "0,2"}, "L 0,0 20,0; C 40,0 r4; T 0,10 h5 a0; "},
        {"SCALE", {"ALL", "", "0,0", "R", "5", "10"}, "L 0,0 20,0; C 40,0 r4; T 0,10 h5 a0; "},
        {"SCALE", {"ALL", "", "0,0", "R", "", "2"}, "L 0,0 20,0; C 40,0 r4; T 0,10 h5 a0; "},
        {"SCALE", {"ALL", "", "0,0", "0", "-1", "2"}, "L 0,0 20,0; C 40,0 r4; T 0,10 h5 a0; "},
        {"MIRROR", {"W -1,-1 11,1", "", "30,0", "30,1", ""}, "L 0,0 10,0; C 20,0 r2; T 0,5 h2.5 a0; L 60,0 50,0; "},
        {"MIRROR", {"W -1,-1 11,1", "", "30,0", "30,1", "N"}, "L 0,0 10,0; C 20,0 r2; T 0,5 h2.5 a0; L 60,0 50,0; "},
        {"MIRROR", {"C 17,-1 18,1", "", "0,-5", "1,-5", "Y"}, "L 0,0 10,0; C 20,-10 r2; T 0,5 h2.5 a0; "},
        {"MIRROR", {"C 17,-1 18,1", "", "0,-5", "0,-5", "1,-5", "y"}, "L 0,0 10,0; C 20,-10 r2; T 0,5 h2.5 a0; "},
        {"COPY", {"C 17,-1 18,1", "", "0,0", "@5,0", "@0,5", ""}, "L 0,0 10,0; C 20,0 r2; T 0,5 h2.5 a0; C 25,0 r2; C 25,5 r2; "},
        {"COPY", {"C 17,-1 18,1", "", "3,4", ""}, "L 0,0 10,0; C 20,0 r2; T 0,5 h2.5 a0; C 23,4 r2; "},
        {"COPY", {"C 17,-1 18,1", "", "0,0", "move 9,9", "1,1", "*cancel*"}, "L 0,0 10,0; C 20,0 r2; T 0,5 h2.5 a0; C 21,1 r2; "},
    };
    for (const Case& c : cases) {
        command(c.command, c.answers);
        EXPECT_EQ(drawing(), c.after) << c.command << " " << *c.answers.begin() << "\n" << io.transcript;
        // One undo step per command.
        db->undo();
        // Shows that one undo took back the whole command, and that the next case starts from the
        // same drawing.
        EXPECT_EQ(drawing(), before) << c.command << " undone";
        io.transcript.clear();
    }
}

// Selections right after a command find what it moved and made.
TEST_F(Modify, SelectionFollowsTheChanges) {
    command("ROTATE", {"W -1,-1 11,1", "", "0,0", "90"});
    command("COPY", {"C 17,-1 18,1", "", "0,0", "0,30", ""});
    command("grip 20,2", {"20,50"});   // the source circle's top quadrant: radius 50
    // By now the line runs from (0,0) to (0,10), the copy is centred on (20,30) and the source
    // circle reaches x = 70. Each box touches one of them at its new place, so a selection working
    // from old extents would leave something behind.
    command("ERASE", {"C -1,8 1,9", "C 17,29 19,31", "C 69,-1 71,1", ""});
    EXPECT_EQ(drawing(), "T 0,5 h2.5 a0; ");
}

TEST_F(Modify, BadAnswersAreAskedAgain) {
    // 0, -2 and x are refused with a message each, then 2 is accepted. The commands after this one
    // are cancelled, so the last check expects the scaled drawing.
    command("SCALE", {"ALL", "", "0,0", "0", "-2", "x", "2"});
    EXPECT_NE(io.transcript.find("值不能为零。"), std::string::npos);
    EXPECT_NE(io.transcript.find("值必须为正。"), std::string::npos);
    EXPECT_NE(io.transcript.find("需要数值"), std::string::npos);
    command("MIRROR", {"ALL", "", "1,1", "1,1", "*cancel*"});
    EXPECT_NE(io.transcript.find("镜像线的两点不能重合。"), std::string::npos);
    command("MIRROR", {"ALL", "", "1,1", "2,2", "maybe", "*cancel*"});
    EXPECT_NE(io.transcript.find("无效的选项关键字。"), std::string::npos);
    command("ROTATE", {"ALL", "", "0,0", "Q", "*cancel*"});
    EXPECT_EQ(drawing(), "L 0,0 20,0; C 40,0 r4; T 0,10 h5 a0; ");
}

TEST_F(Modify, EscapeAtEveryPromptChangesNothing) {
    struct Case {
        const char* command;
        std::initializer_list<const char*> answers;
    };
    const Case cases[] = {
        {"COPY", {"*cancel*"}},
        {"COPY", {"ALL", "*cancel*"}},
        {"COPY", {"ALL", "", "*cancel*"}},
        {"COPY", {"ALL", "", "0,0", "*cancel*"}},
        {"COPY", {"ALL", "", "0,0", "move 5,5", "*cancel*"}},
        {"ROTATE", {"*cancel*"}},
        {"ROTATE", {"ALL", "", "*cancel*"}},
        {"ROTATE", {"ALL", "", "0,0", "*cancel*"}},
        {"ROTATE", {"ALL", "", "0,0", "R", "*cancel*"}},
        {"ROTATE", {"ALL", "", "0,0", "R", "0,0", "*cancel*"}},
        {"ROTATE", {"ALL", "", "0,0", "R", "10", "*cancel*"}},
        {"SCALE", {"*cancel*"}},
        {"SCALE", {"ALL", "", "*cancel*"}},
        {"SCALE", {"ALL", "", "0,0", "*cancel*"}},
        {"SCALE", {"ALL", "", "0,0", "R", "*cancel*"}},
        {"SCALE", {"ALL", "", "0,0", "R", "1,1", "*cancel*"}},
        {"SCALE", {"ALL", "", "0,0", "R", "2", "*cancel*"}},
        {"MIRROR", {"*cancel*"}},
        {"MIRROR", {"ALL", "", "*cancel*"}},
        {"MIRROR", {"ALL", "", "0,0", "*cancel*"}},
        {"MIRROR", {"ALL", "", "0,0", "0,1", "*cancel*"}},
    };
    for (const Case& c : cases) {
        command(c.command, c.answers);
        // No undo is used here, because an escaped command has to leave the drawing as it was,
        // even after a drag preview. The number in the message leaves out *cancel* itself.
        EXPECT_EQ(drawing(), before) << c.command << " escaped after " << c.answers.size() - 1 << " answers";
        EXPECT_EQ(countInTranscript("*取消*"), 1) << c.command << "\n" << io.transcript;
        io.transcript.clear();
    }
}

TEST_F(Modify, LockedLayersRefuseAsMoveDoes) {
    command("LAYER", {"M", "LOCKED", ""});
    command("CIRCLE", {"50,0", "1"});   // on the locked layer, once it is locked
    // The circle was drawn while LOCKED was current and still open to changes; the lock comes
    // here, once 0 is current again.
    command("LAYER", {"S", "0", "LO", "LOCKED", ""});
    struct Case {
        const char* command;
        std::initializer_list<const char*> answers;
        const char* message;
        const char* after;
    };
    // The box C 17,-1 51,1 touches both circles and misses the line, which ends at x = 10. The
    // circle at (50,0) has to stay put and be counted in the message, while the other one goes
    // through: mirrored in y = -1 it lands at (20,-2).
    const Case cases[] = {
        {"ROTATE", {"C 17,-1 51,1", "", "0,0", "180"}, "1 个对象无法旋转（在锁定的图层上）", "C -20,0 r2; C 50,0 r1; "},
        {"SCALE", {"C 17,-1 51,1", "", "0,0", "2"}, "1 个对象无法缩放（在锁定的图层上）", "C 40,0 r4; C 50,0 r1; "},
        {"MIRROR", {"C 17,-1 51,1", "", "0,-1", "1,-1", "Y"}, "1 个对象无法镜像（在锁定的图层上）", "C 20,-2 r2; C 50,0 r1; "},
        {"MIRROR", {"C 17,-1 51,1", "", "0,-1", "1,-1", ""}, "1 个对象无法镜像（在锁定的图层上）", "C 20,0 r2; C 50,0 r1; C 20,-2 r2; "},
        {"COPY", {"C 17,-1 51,1", "", "0,0", "0,3", ""}, "1 个对象无法复制（在锁定的图层上）", "C 20,0 r2; C 50,0 r1; C 20,3 r2; "},
    };
    for (const Case& c : cases) {
        command(c.command, c.answers);
        EXPECT_NE(io.transcript.find(c.message), std::string::npos) << c.command << "\n" << io.transcript;
        std::string circles;
        const std::string all = drawing();
        // Picks the circle entries out of the text; "C " does not occur inside an L or T entry.
        // Adding 2 keeps the closing "; " in each piece, as the expected strings have it.
        for (std::size_t at = all.find("C "); at != std::string::npos; at = all.find("C ", at + 1))
            circles += all.substr(at, all.find("; ", at) + 2 - at);
        EXPECT_EQ(circles, c.after) << c.command;
        // Puts the circles back for the next case. The transcript is cleared as well, since the
        // two MIRROR cases expect the same message and the first would satisfy the second.
        db->undo();
        io.transcript.clear();
    }
}

}  // namespace
