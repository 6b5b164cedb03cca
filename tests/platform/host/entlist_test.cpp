/*
 * Checks the calls that read, make, change, erase and walk entities through linked lists of group
 * codes and values. Entities are put into a fresh drawing by the fixture or by icdbEntMake,
 * addressed by an sds_name, and compared through their list or through the object opened from the
 * database. The test frees each list it gets or builds with icutRelRb. Objects opened for a check
 * are closed before a call that has to write to them, which is why several checks stand in braces
 * of their own.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <map>

#include "DrawingFixture.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/dxf/DxfKeep.h"
#include "win/Codepage.h"

namespace {

using hosttest::DrawingTest;
using hosttest::Style;

// Returns the first group with the code, or null. The search starts at the node given, so passing
// a marker in the middle of a list looks only at what follows it.
const sds_resbuf* group(const sds_resbuf* list, int code)
{
    for (; list; list = list->rbnext)
        if (list->restype == code)
            return list;
    return nullptr;
}

class EntityLists : public DrawingTest {};

TEST_F(EntityLists, GetGivesBaseDataAndTheTypesOwnGroups)
{
    const double pi = 3.14159265358979323846;
    struct Case { OdDbObjectId id; const char* type; std::vector<int> codes; };
    // The entities are drawn while the table is being filled. All share one style, so the loop can
    // expect layer L1 and colour 3 for each type.
    const Case cases[] = {
        {line(1, 2, 3, 4, Style{L"L1", 3, nullptr}), "LINE", {10, 11}},
        {arc(0, 0, 5, 0.5, pi, Style{L"L1", 3, nullptr}), "ARC", {10, 40, 50, 51}},
        {circle(7, 8, 2, Style{L"L1", 3, nullptr}), "CIRCLE", {10, 40}},
        {point(1, 1, Style{L"L1", 3, nullptr}), "POINT", {10}},
        {text(0, 0, 2.5, L"文字", Style{L"L1", 3, nullptr}), "TEXT", {1, 10, 11, 40, 41, 50, 51, 7, 72, 73}},
        {polyline({{0, 0}, {1, 0, 0.5}, {1, 1}}, true, Style{L"L1", 3, nullptr}), "LWPOLYLINE", {90, 70, 10, 42, 210}},
    };
    for (const Case& c : cases) {
        sds_name n;
        ASSERT_EQ(oddbGetAdsName(n, c.id), eOk);
        sds_resbuf* list = icdbEntGet(n);
        ASSERT_NE(list, nullptr) << c.type;
        // The list opens with the entity's own name, group -1.
        EXPECT_EQ(list->restype, -1) << c.type;
        EXPECT_EQ(list->resval.rlname[0], n[0]);
        ASSERT_NE(group(list, 0), nullptr);
        EXPECT_STREQ(group(list, 0)->resval.rstring, c.type);
        ASSERT_NE(group(list, 5), nullptr);
        // The handle is a string in the list, so it is compared as text.
        EXPECT_EQ(OdString::fromGbk(group(list, 5)->resval.rstring), c.id.handle().ascii());
        EXPECT_STREQ(group(list, 8)->resval.rstring, "L1");
        EXPECT_EQ(group(list, 62)->resval.rint, 3);
        ASSERT_NE(group(list, 330), nullptr);
        // Group 330 holds the owner as a name; it has to be turned into an id before it can be
        // compared with model space.
        OdDbObjectId owner;
        ASSERT_EQ(oddbGetObjectId(owner, group(list, 330)->resval.rlname), eOk);
        EXPECT_EQ(owner, db->getModelSpaceId());
        for (int code : c.codes)
            EXPECT_NE(group(list, code), nullptr) << c.type << " " << code;
        icutRelRb(list);
    }
}

// A polyline's vertices lie in its own plane: its extrusion comes with them
// and a modification may turn the plane over.
TEST_F(EntityLists, AnEntityKeptAsReadIsOfTheKindItsRecordNames)
{
    // Both kinds use the same raw class, so the type in group 0 has to come from the record, not
    // from the class.
    for (const char* kind : {"WIPEOUT", "SPLINE"}) {
        dxf::OdDbRawEntityPtr raw = dxf::OdDbRawEntity::createObject();
        dxf::RawRecord r;
        r.type = kind;
        r.tags = {{8, "L1"}};
        raw->setRecords({r});
        sds_name n;
        ASSERT_EQ(oddbGetAdsName(n, append(raw.get(), Style{L"L1", 3, nullptr})), eOk);
        sds_resbuf* list = icdbEntGet(n);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(group(list, 0), nullptr);
        EXPECT_STREQ(group(list, 0)->resval.rstring, kind);
        EXPECT_STREQ(group(list, 8)->resval.rstring, "L1");
        icutRelRb(list);
    }
}

// Its tags are what is saved, so a modification that would not be is refused
// and leaves it as it was; a modelled kind read from the same file takes it.
TEST_F(EntityLists, AnEntityKeptAsReadRefusesModification)
{
    dxf::OdDbRawEntityPtr raw = dxf::OdDbRawEntity::createObject();
    dxf::RawRecord r;
    r.type = "WIPEOUT";
    r.tags = {{8, "L1"}, {62, "3"}};
    raw->setRecords({r});
    const OdDbObjectId kept = append(raw.get(), Style{L"L1", 3, nullptr});
    // The line is the control: it gets the same two modifications and must accept them, which
    // shows that the lists themselves are good.
    const OdDbObjectId modelled = line(0, 0, 1, 1, Style{L"L1", 3, nullptr});
    struct Case { const char* what; int code; };
    const Case cases[] = {{"layer", 8}, {"colour", 62}};
    for (const Case& c : cases)
        for (const OdDbObjectId& id : {kept, modelled}) {
            sds_name n;
            ASSERT_EQ(oddbGetAdsName(n, id), eOk);
            sds_resbuf* list = c.code == 8 ? icutBuildList(-1, n, 8, "L2", 0) : icutBuildList(-1, n, 62, 5, 0);
            const int status = icdbEntMod(list);
            icutRelRb(list);
            OdDbEntityPtr e = id.safeOpenObject();
            // Read from the entity after the call, so a change that was made in spite of an error
            // status would show.
            const bool changed = c.code == 8 ? e->layer() == L"L2" : e->colorIndex() == 5;
            if (id == kept) {
                EXPECT_EQ(status, RTERROR) << c.what;
                EXPECT_FALSE(changed) << c.what;
                // Still the two tags set above: the refused value was not added as a third one.
                EXPECT_EQ(dxf::OdDbRawEntity::cast(e.get())->records().front().tags.size(), 2u) << c.what;
            } else {
                EXPECT_EQ(status, RTNORM) << c.what;
                EXPECT_TRUE(changed) << c.what;
            }
        }
}

TEST_F(EntityLists, APolylineCarriesItsExtrusion)
{
    const OdDbObjectId id = polyline({{0, 0}, {1, 0}, {1, 1}}, false);
    sds_name n;
    oddbGetAdsName(n, id);
    sds_resbuf* list = icdbEntGet(n);
    // group() returns a const node, but the list belongs to the test, so it may be edited in place
    // and handed back whole.
    sds_resbuf* extrusion = const_cast<sds_resbuf*>(group(list, 210));
    ASSERT_NE(extrusion, nullptr);
    EXPECT_EQ(extrusion->resval.rpoint[2], 1);
    extrusion->resval.rpoint[2] = -1;
    EXPECT_EQ(icdbEntMod(list), RTNORM);
    // A zero vector has no direction. The final check finds -1, the value accepted before, so the
    // refused call changed nothing.
    extrusion->resval.rpoint[2] = 0;
    EXPECT_NE(icdbEntMod(list), RTNORM) << "an extrusion of no length";
    icutRelRb(list);
    OdDbPolylinePtr p = id.safeOpenObject(OdDb::kForRead);
    EXPECT_EQ(p->normal(), OdGeVector3d(0, 0, -1));
}

TEST_F(EntityLists, ValuesReadBackExactly)
{
    // Values such as 0.25 and 2.5 are exact in binary, so the test can ask for equality instead of
    // a tolerance. The angles are in radians in both directions.
    const OdDbObjectId a = arc(1, 2, 5, 0.25, 2.5);
    const OdDbObjectId t = text(3, 4, 2.5, L"文字");
    sds_name n;
    oddbGetAdsName(n, a);
    sds_resbuf* list = icdbEntGet(n);
    EXPECT_EQ(group(list, 10)->resval.rpoint[0], 1);
    EXPECT_EQ(group(list, 10)->resval.rpoint[1], 2);
    EXPECT_EQ(group(list, 40)->resval.rreal, 5);
    EXPECT_EQ(group(list, 50)->resval.rreal, 0.25);
    EXPECT_EQ(group(list, 51)->resval.rreal, 2.5);
    icutRelRb(list);
    oddbGetAdsName(n, t);
    list = icdbEntGet(n);
    EXPECT_STREQ(group(list, 1)->resval.rstring, GBK("文字"));   // strings are GBK
    EXPECT_EQ(group(list, 40)->resval.rreal, 2.5);
    icutRelRb(list);
}

TEST_F(EntityLists, ModifyWritesBackAndRefusesBadValues)
{
    const OdDbObjectId id = line(0, 0, 1, 0);
    sds_name n;
    oddbGetAdsName(n, id);
    sds_resbuf* list = icdbEntGet(n);
    // The new text goes into the list's own buffer, so a longer name would run past its end.
    std::strcpy(group(list, 8)->resval.rstring, "X");   // same length as "0"
    const_cast<sds_resbuf*>(group(list, 62))->resval.rint = 5;
    const_cast<sds_resbuf*>(group(list, 11))->resval.rpoint[1] = 7;
    ASSERT_EQ(icdbEntMod(list), RTNORM);
    icutRelRb(list);
    {
        OdDbObjectPtr obj = id.safeOpenObject();
        const OdDbLine* l = OdDbLine::cast(obj.get());
        EXPECT_EQ(l->layer(), OdString(L"X"));        // the layer was made
        EXPECT_EQ(l->colorIndex(), 5);
        EXPECT_EQ(l->endPoint().y, 7);
    }
    struct Bad { const char* what; sds_resbuf* list; };
    // Each list has a single fault. RTDXF0 stands for group 0, because a plain 0 would end the
    // argument list. Colour 300 is above 256, the highest colour index.
    const Bad bad[] = {
        {"no name", icutBuildList(8, "0", 0)},
        {"type change", icutBuildList(-1, n, RTDXF0, "CIRCLE", 0)},
        {"colour out of range", icutBuildList(-1, n, 62, 300, 0)},
        {"unknown linetype", icutBuildList(-1, n, 6, "NO_SUCH_LTYPE", 0)},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(icdbEntMod(b.list), RTERROR) << b.what;
        icutRelRb(b.list);
    }
    // Only the first half of the name is wrong. Both the modification and the read must notice
    // that it leads to no entity.
    sds_name unknown = {999999, n[1]};
    sds_resbuf* l2 = icutBuildList(-1, unknown, 8, "0", 0);
    EXPECT_EQ(icdbEntMod(l2), RTERROR);
    icutRelRb(l2);
    EXPECT_EQ(icdbEntGet(unknown), nullptr);
}

// The whole data list as text, for comparing an entity before and after.
std::string listText(const sds_name n)
{
    // The pattern * asks for the extended data of every application, so that its loss would show
    // in the text as well.
    sds_resbuf* apps = icutBuildList(RTSTR, "*", 0);
    sds_resbuf* list = icdbEntGetX(n, apps);
    icutRelRb(apps);
    std::string out;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        out += std::to_string(rb->restype) + "=";
        // Strings, numbers and points are written out with their code. Other kinds leave only the
        // code, so a changed entity name, for example, would not show. to_string keeps six
        // decimals, which is ample for the whole-number changes made here.
        switch (icutValueKind(rb->restype)) {
        case RTSTR: out += rb->resval.rstring ? rb->resval.rstring : ""; break;
        case RTREAL: out += std::to_string(rb->resval.rreal); break;
        case RT3DPOINT:
            for (double v : rb->resval.rpoint) out += std::to_string(v) + ",";
            break;
        case RTSHORT: out += std::to_string(rb->resval.rint); break;
        case RTLONG: out += std::to_string(rb->resval.rlong); break;
        default: break;
        }
        out += " ";
    }
    icutRelRb(list);
    return out;
}

TEST_F(EntityLists, RefusedModifyLeavesTheEntityAsItWas)
{
    ASSERT_EQ(icdbRegApp("QV_KEPT"), RTNORM);
    const sds_point moved = {50, 60, 0};
    // A block reference with an attribute.
    OdDbObjectId reference;
    {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
        block->setName(L"KB");
        OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        // The block gets its id when it joins the table, so this must come before the reference
        // asks for objectId().
        table->add(block.get());
        OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
        ref->setBlockTableRecord(block->objectId());
        // The reference is put into the drawing first, and the attribute is then added to it
        // there.
        reference = append(ref.get());
        OdDbAttributePtr attr = OdDbAttribute::createObject();
        attr->setTag(L"T");
        attr->setTextString(L"值");
        ref->appendAttribute(attr.get());
    }
    struct Case { const char* what; OdDbObjectId id; std::function<sds_resbuf*(const sds_name)> list; };
    // Good groups come first in each list and the bad one last. Code that wrote each group as it
    // read it would have moved the line's end or made the new vertices before finding the fault.
    // The lists are built by functions because the entity's name is known only inside the loop.
    const Case cases[] = {
        {"line: a new end, then an application never registered", line(0, 0, 1, 0),
         [&](const sds_name n) { return icutBuildList(-1, n, 11, moved, -3, 1001, "QV_UNREGISTERED", 1070, 1, 0); }},
        {"circle: a new centre and layer, then a negative radius", circle(0, 0, 2),
         [&](const sds_name n) { return icutBuildList(-1, n, 8, "ELSEWHERE", 10, moved, 40, -1.0, 0); }},
        {"text: new words and position, then an unknown style", text(0, 0, 2.5, L"原文"),
         [&](const sds_name n) { return icutBuildList(-1, n, 1, "NEW", 10, moved, 7, "NO_SUCH_STYLE", 0); }},
        {"block reference: a new position, then a zero scale", reference,
         [&](const sds_name n) { return icutBuildList(-1, n, 10, moved, 50, 1.0, 41, 0.0, 0); }},
        {"polyline: new vertices, then an application never registered", polyline({{0, 0}, {1, 0}, {1, 1}}, false),
         [&](const sds_name n) {
             return icutBuildList(-1, n, 10, moved, 10, moved, -3, 1001, "QV_UNREGISTERED", 1000, "x", 0);
         }},
    };
    for (const Case& c : cases) {
        sds_name n;
        ASSERT_EQ(oddbGetAdsName(n, c.id), eOk);
        // Valid extended data is attached first, so the text taken before the bad call holds
        // something that a careless rewrite could drop.
        sds_resbuf* keep = icutBuildList(-1, n, -3, 1001, "QV_KEPT", 1070, 9, 0);
        ASSERT_EQ(icdbEntMod(keep), RTNORM) << c.what;
        icutRelRb(keep);
        const std::string before = listText(n);
        sds_resbuf* bad = c.list(n);
        EXPECT_EQ(icdbEntMod(bad), RTERROR) << c.what;
        icutRelRb(bad);
        // The comparison covers the whole list, so a partial change in any group written out by
        // listText fails here.
        EXPECT_EQ(listText(n), before) << c.what;
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(reference.safeOpenObject().get());
    // The attribute is an entity of its own, outside the text compared above, so its presence and
    // its value are checked separately.
    ASSERT_EQ(ref->attributeIds().size(), 1u);
    OdDbAttributePtr attr = OdDbAttribute::cast(ref->attributeIds()[0].safeOpenObject().get());
    EXPECT_EQ(attr->textString(), OdString(L"值"));
}

TEST_F(EntityLists, MakeEveryTypeThenGetItBack)
{
    const sds_point p1 = {1, 2, 0}, p2 = {5, 6, 0}, c = {10, 10, 0};
    struct Case { const char* type; sds_resbuf* list; std::map<int, double> reals; };
    // The order matters further down: the line is expected to be first in the drawing, the circle
    // second and the polyline last. The map names the real values that must come back exactly.
    const Case cases[] = {
        {"LINE", icutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 62, 250, 0), {}},
        {"CIRCLE", icutBuildList(RTDXF0, "CIRCLE", 10, c, 40, 3.5, 8, "New", 0), {{40, 3.5}}},
        {"ARC", icutBuildList(RTDXF0, "ARC", 10, c, 40, 2.0, 50, 0.5, 51, 1.5, 0), {{40, 2.0}, {50, 0.5}, {51, 1.5}}},
        {"POINT", icutBuildList(RTDXF0, "POINT", 10, p1, 0), {}},
        {"TEXT", icutBuildList(RTDXF0, "TEXT", 10, p1, 40, 3.0, 1, GBK("标签"), 50, 0.5, 0), {{40, 3.0}, {50, 0.5}}},
        {"LWPOLYLINE",
         icutBuildList(RTDXF0, "LWPOLYLINE", 90, 3, 70, 1, 10, p1, 10, p2, 42, 1.0, 10, c, 0), {}},
    };
    for (const Case& cs : cases) {
        ASSERT_EQ(icdbEntMake(cs.list), RTNORM) << cs.type;
        icutRelRb(cs.list);
        sds_name last;
        // The newest entity is the last one in the drawing, so this is the one just made.
        ASSERT_EQ(icdbEntLast(last), RTNORM);
        sds_resbuf* got = icdbEntGet(last);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(group(got, 0)->resval.rstring, cs.type);
        for (const auto& kv : cs.reals)
            EXPECT_EQ(group(got, kv.first)->resval.rreal, kv.second) << cs.type << " " << kv.first;
        icutRelRb(got);
    }
    // The line's colour and the circle's new layer.
    sds_name first;
    // A null start asks for the first entity, here the line.
    ASSERT_EQ(icdbEntNext(nullptr, first), RTNORM);
    sds_resbuf* got = icdbEntGet(first);
    EXPECT_EQ(group(got, 62)->resval.rint, 250);
    EXPECT_EQ(group(got, 11)->resval.rpoint[0], 5);
    icutRelRb(got);
    sds_name second;
    ASSERT_EQ(icdbEntNext(first, second), RTNORM);
    got = icdbEntGet(second);
    EXPECT_STREQ(group(got, 8)->resval.rstring, "New");
    icutRelRb(got);
    // The polyline's vertices and bulge.
    sds_name pl;
    ASSERT_EQ(icdbEntLast(pl), RTNORM);
    OdDbObjectId plId;
    oddbGetObjectId(plId, pl);
    OdDbObjectPtr obj = plId.safeOpenObject();
    const OdDbPolyline* poly = OdDbPolyline::cast(obj.get());
    ASSERT_EQ(poly->numVerts(), 3u);
    EXPECT_TRUE(poly->isClosed());
    // Group 42 belongs to the vertex before it. It follows p2 in the list, so the bulge sits at
    // index 1.
    EXPECT_EQ(poly->getBulgeAt(1), 1.0);

    // In turn: an unknown type, no type, a negative radius, an insert without a block name, an
    // insert of a block that does not exist, and extended data of an application not registered.
    sds_resbuf* bad[] = {icutBuildList(RTDXF0, "NO_SUCH_TYPE", 10, p1, 0), icutBuildList(10, p1, 0),
                         icutBuildList(RTDXF0, "CIRCLE", 10, c, 40, -1.0, 0), icutBuildList(RTDXF0, "INSERT", 10, c, 0),
                         icutBuildList(RTDXF0, "INSERT", 2, "NO_SUCH_BLOCK", 10, c, 0),
                         icutBuildList(RTDXF0, "POINT", 10, p1, -3, 1001, "QV_NEVER_REGISTERED", 1070, 1, 0)};
    for (sds_resbuf* b : bad) {
        EXPECT_EQ(icdbEntMake(b), RTERROR);
        icutRelRb(b);
    }
}

TEST_F(EntityLists, ExtendedDataThroughLists)
{
    ASSERT_EQ(icdbRegApp("QV_TEST_APP"), RTNORM);
    // Registering the same name a second time is not an error.
    ASSERT_EQ(icdbRegApp("QV_TEST_APP"), RTNORM);
    const OdDbObjectId id = point(0, 0);
    sds_name n;
    oddbGetAdsName(n, id);
    // Everything after the -3 marker is extended data: the application's name in 1001, then its
    // values.
    sds_resbuf* mod = icutBuildList(-1, n, -3, 1001, "QV_TEST_APP", 1070, 7, 1040, 2.5, 1000, "x", 0);
    ASSERT_EQ(icdbEntMod(mod), RTNORM);
    icutRelRb(mod);
    // Without extended data asked for there is none in the list.
    sds_resbuf* plain = icdbEntGet(n);
    EXPECT_EQ(group(plain, -3), nullptr);
    icutRelRb(plain);
    // The application is asked for by a pattern in lower case, so wildcards must work and case
    // must not matter.
    sds_resbuf* apps = icutBuildList(RTSTR, "qv_test_*", 0);
    sds_resbuf* x = icdbEntGetX(n, apps);
    icutRelRb(apps);
    // The extended data follows the marker in the same chain, so the searches below start from it.
    const sds_resbuf* marker = group(x, -3);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(group(marker, 1001), nullptr);
    EXPECT_STREQ(group(marker, 1001)->resval.rstring, "QV_TEST_APP");
    EXPECT_EQ(group(marker, 1070)->resval.rint, 7);
    EXPECT_EQ(group(marker, 1040)->resval.rreal, 2.5);
    icutRelRb(x);
    // A new entity may carry extended data of a registered application.
    const sds_point where = {4, 4, 0};
    sds_resbuf* made = icutBuildList(RTDXF0, "POINT", 10, where, -3, 1001, "QV_TEST_APP", 1070, 3, 0);
    ASSERT_EQ(icdbEntMake(made), RTNORM);
    icutRelRb(made);
    sds_name madeName;
    ASSERT_EQ(icdbEntLast(madeName), RTNORM);
    apps = icutBuildList(RTSTR, "QV_TEST_APP", 0);
    x = icdbEntGetX(madeName, apps);
    icutRelRb(apps);
    ASSERT_NE(group(x, -3), nullptr);
    // 3 is the value given to the new point; the first point carries 7.
    EXPECT_EQ(group(group(x, -3), 1070)->resval.rint, 3);
    icutRelRb(x);
    OdDbObjectId madeId;
    oddbGetObjectId(madeId, madeName);
    // Filtering by the application.
    sds_resbuf* f = icutBuildList(-3, 1001, "QV_TEST_APP", 0);
    sds_name ss;
    // X searches the whole drawing. Both points carry the application's data, the first by
    // modification and the second from the moment it was made.
    ASSERT_EQ(icedSSGet("X", nullptr, nullptr, f, ss), RTNORM);
    EXPECT_EQ(members(ss), (std::vector<OdDbObjectId>{id, madeId}));
    icutRelRb(f);
}

TEST_F(EntityLists, DeleteErasesAndUnerasesAndWalksSkipErased)
{
    const OdDbObjectId a = line(0, 0, 1, 0);
    const OdDbObjectId b = line(0, 1, 1, 1);
    const OdDbObjectId c = line(0, 2, 1, 2);
    sds_name na, nb, nc, next;
    oddbGetAdsName(na, a);
    oddbGetAdsName(nb, b);
    oddbGetAdsName(nc, c);
    // icdbEntDel is a switch: it erases a live entity and brings back an erased one. The rest of
    // the test depends on which of the three are live after each call.
    ASSERT_EQ(icdbEntDel(nb), RTNORM);
    EXPECT_TRUE(b.isErased());
    ASSERT_EQ(icdbEntNext(na, next), RTNORM);
    EXPECT_EQ(next[0], nc[0]);
    ASSERT_EQ(icdbEntNext(nb, next), RTNORM);   // from an erased entity on
    EXPECT_EQ(next[0], nc[0]);
    // There is nothing after the last entity, and that is reported as an error, not as an empty
    // name.
    EXPECT_EQ(icdbEntNext(nc, next), RTERROR);
    ASSERT_EQ(icdbEntDel(nc), RTNORM);
    sds_name last;
    ASSERT_EQ(icdbEntLast(last), RTNORM);
    // Both b and c are erased by now, so the last live entity is a.
    EXPECT_EQ(last[0], na[0]);
    // The first entity of the walk is the first live one.
    sds_name first;
    ASSERT_EQ(icdbEntNext(nullptr, first), RTNORM);
    EXPECT_EQ(first[0], na[0]);
    ASSERT_EQ(icdbEntDel(na), RTNORM);
    EXPECT_EQ(icdbEntNext(nullptr, first), RTERROR) << "every entity erased";
    ASSERT_EQ(icdbEntDel(nb), RTNORM);   // brought back
    ASSERT_EQ(icdbEntNext(nullptr, first), RTNORM);
    EXPECT_EQ(first[0], nb[0]);
    // This call brings a back and the next one erases b again, which leaves only a live.
    ASSERT_EQ(icdbEntDel(na), RTNORM);
    ASSERT_EQ(icdbEntDel(nb), RTNORM);
    EXPECT_EQ(icdbEntGet(nb), nullptr);   // an erased entity has no data list
    ASSERT_EQ(icdbEntDel(nb), RTNORM);   // unerase
    EXPECT_FALSE(b.isErased());
    sds_resbuf* restored = icdbEntGet(nb);
    EXPECT_NE(restored, nullptr);
    icutRelRb(restored);
    ASSERT_EQ(icdbEntLast(last), RTNORM);
    // With b back as well, a and b are live, and b is last because it has kept its place in the
    // order.
    EXPECT_EQ(last[0], nb[0]);
    // Names and identifiers convert both ways; a null id gives a null name.
    OdDbObjectId back;
    EXPECT_EQ(oddbGetObjectId(back, na), eOk);
    EXPECT_EQ(back, a);
    sds_name none;
    // The call fails but must still clear the name: none was not set before, and the lines below
    // read it and pass it on.
    EXPECT_NE(oddbGetAdsName(none, OdDbObjectId()), eOk);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[1], 0);
    EXPECT_NE(oddbGetObjectId(back, none), eOk);
    OdDbEntityPtr e;
    EXPECT_EQ(oddbOpenOdDbEntity(e, a, OdDb::kForRead), eOk);
    EXPECT_FALSE(e.isNull());
}

TEST_F(EntityLists, TransIntoAnEntitysOwnSystem)
{
    const OdDbObjectId up = circle(0, 0, 1);
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setRadius(1);
    c->setNormal(OdGeVector3d(0, 0, -1));
    const OdDbObjectId down = append(c.get());
    // Lets go of the new circle, so that it is closed before icedTrans looks it up by name.
    c = nullptr;
    sds_resbuf world, ent;
    world.restype = RTSHORT;
    world.resval.rint = 0;
    // An entity name in place of a number means the coordinate system that belongs to that
    // entity's extrusion.
    ent.restype = RTENAME;
    struct Case { OdDbObjectId id; sds_point in; sds_point out; };
    // For the normal (0,0,-1) the x axis is world Y cross normal = (-1,0,0), and the y axis is
    // normal cross x = (0,1,0). The point 1,2,3 therefore becomes -1,2,-3.
    const Case cases[] = {
        {up, {1, 2, 3}, {1, 2, 3}},
        {down, {1, 2, 3}, {-1, 2, -3}},   // arbitrary axes of -Z: x = -X, y = Y
    };
    for (const Case& cs : cases) {
        oddbGetAdsName(ent.resval.rlname, cs.id);
        sds_point r, back;
        ASSERT_EQ(icedTrans(cs.in, &ent, &world, 0, r), RTNORM);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r[i], cs.out[i], 1e-12);
        // Going back with the two systems exchanged must give the input again.
        ASSERT_EQ(icedTrans(r, &world, &ent, 0, back), RTNORM);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], cs.in[i], 1e-12);
    }
    sds_resbuf none;
    none.restype = RTENAME;
    // A null name leads to no entity and so to no coordinate system; the call must fail and not
    // treat it as the world.
    none.resval.rlname[0] = none.resval.rlname[1] = 0;
    sds_point r;
    EXPECT_EQ(icedTrans(cases[0].in, &none, &world, 0, r), RTERROR);
}

// Lists name an entity's layer and linetype as they stand now: after a
// rename, for more layers than a list reader keeps in mind at once, and for
// a linetype taken from the layer.
TEST_F(EntityLists, NamesAreTheRecordsNamesAsTheyStand)
{
    auto layerOf = [](const OdDbObjectId& id) {
        sds_name n;
        EXPECT_EQ(oddbGetAdsName(n, id), eOk);
        sds_resbuf* list = icdbEntGet(n);
        // A missing list or group gives a question mark, so the comparison fails with a readable
        // value instead of reading through a null pointer.
        std::string layer = list && group(list, 8) ? group(list, 8)->resval.rstring : "?";
        std::string linetype = list && group(list, 6) ? group(list, 6)->resval.rstring : "?";
        icutRelRb(list);
        return layer + "|" + linetype;
    };
    std::vector<std::pair<OdDbObjectId, std::string>> lines;
    // Two rounds over 150 layers make 300 lines, two on each layer. Lines on the same layer are
    // 150 apart, so 149 other names are asked for in between. Odd layers have a Chinese name,
    // which also tests the conversion to GBK.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 150; ++k) {
            const std::wstring name = (k % 2 ? L"层" : L"Layer") + std::to_wstring(k);
            lines.emplace_back(line(k, 0, k, 1, Style{name.c_str(), 1, nullptr}), WideToGbk(name) + "|ByLayer");
        }
    // The second pass asks again for names that have all been given out once.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& l : lines)
            EXPECT_EQ(layerOf(l.first), l.second);

    // This layer's name has been read several times by now, so a remembered copy would still give
    // the old one after the rename.
    const OdDbObjectId first = lines[0].first;
    {
        OdDbEntityPtr e = first.safeOpenObject(OdDb::kForRead);
        OdDbObjectPtr layer = e->layerId().safeOpenObject(OdDb::kForWrite);
        // The record is renamed directly, without touching the lines on it. The first line must
        // report the new name, and its neighbour on another layer must keep its own.
        ASSERT_EQ(OdDbSymbolTableRecord::cast(layer.get())->setName(L"改名"), eOk);
    }
    EXPECT_EQ(layerOf(first), std::string(GBK("改名")) + "|ByLayer");
    EXPECT_EQ(layerOf(lines[1].first), lines[1].second);
}

TEST_F(EntityLists, TableSearchAndRecordNames)
{
    addLayer(L"板线");
    // The table's name is found in lower case here and in capitals further down. The record's name
    // goes in and comes back in GBK.
    sds_resbuf* rec = icdbTblSearch("layer", GBK("板线"), 0);
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(group(rec, 0)->resval.rstring, "LAYER");
    EXPECT_STREQ(group(rec, 2)->resval.rstring, GBK("板线"));
    EXPECT_NE(group(rec, 62), nullptr);
    icutRelRb(rec);
    // A missing record and a missing table both give null.
    EXPECT_EQ(icdbTblSearch("LAYER", "NO_SUCH", 0), nullptr);
    EXPECT_EQ(icdbTblSearch("NO_TABLE", "0", 0), nullptr);
    ASSERT_EQ(icdbRegApp("QV_APP2"), RTNORM);
    rec = icdbTblSearch("APPID", "qv_app2", 0);
    ASSERT_NE(rec, nullptr);
    icutRelRb(rec);

    // A block definition found by name and deleted through its name.
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
    block->setName(L"BLK");
    {
        OdDbObjectPtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbSymbolTable::cast(bt.get())->add(block.get());
    }
    // Closes the new record, so that the search and the deletion below can open it.
    block = nullptr;
    sds_name bn;
    // The name found here is that of the table record, and icdbEntDel takes it like an entity's.
    // Once the block is erased, the same lookup fails.
    ASSERT_EQ(icdbTblObjName("BLOCK", "blk", bn), RTNORM);
    rec = icdbTblSearch("BLOCK", "BLK", 0);
    ASSERT_NE(rec, nullptr);
    icutRelRb(rec);
    ASSERT_EQ(icdbEntDel(bn), RTNORM);
    EXPECT_EQ(icdbTblObjName("BLOCK", "BLK", bn), RTERROR);
}

}  // namespace
