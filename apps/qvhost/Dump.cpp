// qvhost dump: one JSON object per model-space entity, in drawing order, then
// one per group.
#include <ostream>
#include <string>
#include <vector>

#include "DumpKinds.h"
#include "Json.h"
#include "QvHost.h"
#include "host/IcDbPropertyDump.h"
#include "host/commands/HostDrawing.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDictionary.h"
#include "oddb/OdDbGroup.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDbProxyEntity.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/OdDbText.h"

namespace qvhost {
namespace {

std::string Utf8(const OdString& s) { return s.toUtf8(); }

Json Point(const OdGePoint3d& p) { return JsonPoint(p.x, p.y, p.z); }

// Two upper-case digits a byte, high half first: the byte 0x3C becomes "3C". No bytes give an
// empty string.
std::string Hex(const OdBinaryData& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < bytes.size(); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Extended data as [code, value] pairs, application names included.
Json XData(const OdDbObject* obj) {
    std::vector<Json> items;
    // Follows the linked buffers until next() gives null; an entity without extended data yields
    // an empty array, so the "xdata" member is present either way.
    for (OdResBufPtr rb = obj->xData(); !rb.isNull(); rb = rb->next()) {
        const int code = rb->restype();
        Json value;
        // Binary chunks (1004) and handles (1005) lie inside the 1000 to 1009 range, so they must
        // be tested before the general string case or they would be read as strings.
        if (code == OdResBuf::kDxfXdBinaryChunk)
            value = Hex(rb->getBinaryChunk());
        else if (code == OdResBuf::kDxfXdHandle)
            value = Utf8(rb->getHandle().ascii());
        else if (code >= 1000 && code <= 1009)
            value = Utf8(rb->getString());
        else if (code >= 1010 && code <= 1019)
            value = Point(rb->getPoint3d());
        else if (code >= 1040 && code <= 1042)
            value = JsonNumber(rb->getDouble());
        else if (code == 1070)
            value = rb->getInt16();
        else if (code == 1071)
            value = rb->getInt32();
        // A code that matched no case is still listed, with value left as null, so the reader sees
        // that the item exists.
        items.push_back(Json::array({code, value}));
    }
    return JsonArray(items);
}

// Shared by plain text and attribute definitions; EntityLine adds the tag and prompt of a
// definition after these.
void TextFields(JsonObject& j, const OdDbText* t) {
    j.text("text", Utf8(t->textString()))
        .add("position", Point(t->position()))
        .add("alignment", Point(t->alignmentPoint()))
        .number("height", t->height())
        .number("rotation", t->rotation())
        .number("widthFactor", t->widthFactor())
        .number("oblique", t->oblique())
        .text("style", Utf8(t->textStyleName()))
        .integer("horzMode", t->horizontalMode())
        .integer("vertMode", t->verticalMode());
}

Json Attribs(const OdDbBlockReference* ref) {
    std::vector<Json> items;
    for (OdDbObjectIteratorPtr it = ref->attributeIterator(); !it->done(); it->step()) {
        OdDbEntityPtr ent = it->entity();
        const OdDbAttribute* a = OdDbAttribute::cast(ent.get());
        // Anything under the reference that is not an attribute is passed over, so the array can
        // be shorter than the iteration.
        if (!a)
            continue;
        JsonObject j;
        j.text("tag", Utf8(a->tag()))
            .text("text", Utf8(a->textString()))
            .add("position", Point(a->position()))
            .add("alignment", Point(a->alignmentPoint()))
            .integer("horzMode", a->horizontalMode())
            .integer("vertMode", a->verticalMode())
            .number("widthFactor", a->widthFactor())
            .number("height", a->height());
        // json() returns a reference into j, which ends with this pass; push_back stores a copy.
        items.push_back(j.json());
    }
    return JsonArray(items);
}

// Fields of a class the host does not know, from the class's dump protocol.
class JsonFieldWriter : public IcDbPropertyWriter {
public:
    // Binds to the object EntityLine is filling, so the class's own fields land behind the common
    // ones on the same line.
    explicit JsonFieldWriter(JsonObject& j) : j_(j) {}
    // The name becomes the JSON key as it is. JsonObject assigns by key, so a name already
    // present, such as "layer", would have its value replaced rather than appear twice.
    void field(const char* name, double value) override { j_.number(name, value); }
    void field(const char* name, int value) override { j_.integer(name, value); }
    void field(const char* name, const std::string& utf8) override { j_.text(name, utf8); }
    void field(const char* name, const OdGePoint3d& p) override { j_.add(name, Point(p)); }

private:
    // Borrowed, not owned: the JsonObject must outlive the writer.
    JsonObject& j_;
};

// The first matching cast decides. A cast also succeeds for derived classes, so attribute
// definitions and attributes have to come before text, or both would be reported as TEXT.
std::string TypeName(const OdDbEntity* e) {
    if (OdDbLine::cast(e)) return "LINE";
    if (OdDbArc::cast(e)) return "ARC";
    if (OdDbCircle::cast(e)) return "CIRCLE";
    if (OdDbPolyline::cast(e)) return "LWPOLYLINE";
    if (OdDbPoint::cast(e)) return "POINT";
    if (OdDbAttributeDefinition::cast(e)) return "ATTDEF";
    if (OdDbAttribute::cast(e)) return "ATTRIB";
    if (OdDbText::cast(e)) return "TEXT";
    if (OdDbBlockReference::cast(e)) return "INSERT";
    if (OdDbProxyEntity::cast(e)) return "ACAD_PROXY_ENTITY";
    // A raw entity carries the type name itself, so its class description is not consulted.
    if (const dxf::OdDbRawEntity* raw = dxf::OdDbRawEntity::cast(e)) return raw->dxfName();
    // Last resort for classes not listed above: the DXF name registered for the class, or the
    // class name if that is empty.
    const OdString dxf = e->isA()->dxfName();
    return dxf.isEmpty() ? Utf8(e->isA()->name()) : Utf8(dxf);
}

// Writes the members common to all entities first, then those of the first branch that matches.
// Members print in the order they are added, so moving a call changes the output.
std::string EntityLine(const OdDbEntity* e) {
    JsonObject j;
    j.text("handle", Utf8(e->handle().ascii()))
        .text("type", TypeName(e))
        .text("layer", Utf8(e->layer()))
        .integer("color", e->colorIndex())
        .text("linetype", Utf8(e->linetype()))
        .add("xdata", XData(e));
    if (const OdDbLine* l = OdDbLine::cast(e)) {
        j.add("start", Point(l->startPoint())).add("end", Point(l->endPoint()));
    } else if (const OdDbArc* a = OdDbArc::cast(e)) {
        j.add("center", Point(a->center()))
            .number("radius", a->radius())
            .number("startAngle", a->startAngle())
            .number("endAngle", a->endAngle());
    } else if (const OdDbCircle* c = OdDbCircle::cast(e)) {
        j.add("center", Point(c->center())).number("radius", c->radius());
    } else if (const OdDbPolyline* pl = OdDbPolyline::cast(e)) {
        std::vector<Json> verts;
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            OdGePoint2d p;
            pl->getPointAt(i, p);
            // Each vertex is [x, y, bulge]; the bulge shapes the segment that starts there, 0 for
            // a straight one and 1 for a half circle.
            verts.push_back(Json::array({JsonNumber(p.x), JsonNumber(p.y), JsonNumber(pl->getBulgeAt(i))}));
        }
        j.boolean("closed", pl->isClosed()).add("vertices", JsonArray(verts));
    } else if (const OdDbPoint* p = OdDbPoint::cast(e)) {
        j.add("position", Point(p->position()));
    } else if (const OdDbText* t = OdDbText::cast(e)) {
        // An attribute definition is a kind of text and arrives in this branch too, which is why
        // the second cast sits inside it.
        TextFields(j, t);
        if (const OdDbAttributeDefinition* d = OdDbAttributeDefinition::cast(e))
            j.text("tag", Utf8(d->tag())).text("prompt", Utf8(d->prompt()));
    } else if (const OdDbBlockReference* r = OdDbBlockReference::cast(e)) {
        std::string name;
        // block must stay in scope while b is used, since the cast gives a bare pointer into the
        // object it holds. If the cast fails, name stays empty and the member is still written.
        OdDbObjectPtr block = r->blockTableRecord().openObject(OdDb::kForRead);
        if (const OdDbBlockTableRecord* b = OdDbBlockTableRecord::cast(block.get()))
            name = Utf8(b->getName());
        const OdGeScale3d s = r->scaleFactors();
        j.text("name", name)
            .add("position", Point(r->position()))
            .add("scale", JsonPoint(s.sx, s.sy, s.sz))
            .number("rotation", r->rotation())
            .add("attribs", Attribs(r));
    } else if (const dxf::OdDbRawEntity* raw = dxf::OdDbRawEntity::cast(e)) {
        // Kept as read: a reference to a block the drawing does not define says which.
        if (raw->dxfName() == "INSERT")
            j.text("name", Utf8(raw->text(2)));
    } else if (const OdDbProxyEntity* px = OdDbProxyEntity::cast(e)) {
        // Without its module the platform knows the class and the record size.
        j.text("originalClass", Utf8(px->originalClassName()))
            .text("originalDxfName", Utf8(px->originalDxfName()))
            .integer("dataSize", static_cast<long long>(px->data().size()));
    } else if (KindFields(j, e)) {
    } else {
        // Reached when neither the branches above nor KindFields know the entity. queryX hands
        // over a reference, and kOdRxObjAttach lets the smart pointer take it without adding
        // another, so it is released exactly once. A class without this protocol leaves dumper
        // null and the line keeps just the common members.
        OdSmartPtr<IcDbPropertyDump> dumper(
            static_cast<IcDbPropertyDump*>(e->queryX(IcDbPropertyDump::desc())), kOdRxObjAttach);
        if (!dumper.isNull()) {
            JsonFieldWriter writer(j);
            dumper->dump(e, writer);
        }
    }
    return j.str();
}

void DumpGroups(OdDbDatabase* db, std::ostream& out) {
    OdDbObjectPtr obj = db->getGroupDictionaryId().openObject(OdDb::kForRead);
    const OdDbDictionary* dict = OdDbDictionary::cast(obj.get());
    // Without a group dictionary nothing is written, not even an empty line.
    if (!dict)
        return;
    for (OdDbDictionaryIteratorPtr it = dict->newIterator(); !it->done(); it->next()) {
        OdDbObjectPtr g = it->getObject(OdDb::kForRead);
        const OdDbGroup* group = OdDbGroup::cast(g.get());
        if (!group)
            continue;
        OdDbObjectIdArray ids;
        // ids is fresh for each group, so members cannot carry over from the one before.
        group->allEntityIds(ids);
        std::vector<Json> members;
        // Members are given by handle alone, the same text EntityLine writes as "handle", so a
        // reader can join the two. The entities themselves are not opened.
        for (unsigned i = 0; i < ids.size(); ++i)
            members.push_back(Utf8(ids[i].handle().ascii()));
        JsonObject j;
        j.text("type", "GROUP")
            .text("name", Utf8(it->name()))
            .boolean("anonymous", group->isAnonymous())
            .add("members", JsonArray(members));
        out << j.str() << '\n';
    }
}

}  // namespace

void DumpDatabase(OdDbDatabase* db, std::ostream& out) {
    OdDbObjectPtr obj = db->getModelSpaceId().openObject(OdDb::kForRead);
    const OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(obj.get());
    // If the model space cannot be read, its entities are skipped but the groups are still dumped.
    if (ms) {
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            OdDbEntityPtr e = it->entity();
            if (!e.isNull())
                out << EntityLine(e.get()) << '\n';
        }
    }
    DumpGroups(db, out);
}

}  // namespace qvhost
