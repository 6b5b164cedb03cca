// Entity data lists: reading, writing back and making entities by group code.
#include "host/impl/EntityData.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "host/AdsName.h"
#include "host/icdb.h"
#include "host/icut.h"
#include "host/impl/ClassFacts.h"
#include "host/impl/Drawing.h"
#include "host/impl/Names.h"
#include "host/impl/Texts.h"
#include "host/impl/ScriptText.h"
#include "host/impl/Wildcard.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbText.h"
#include "oddb/OdDbTextStyleTable.h"
#include "win/Codepage.h"

namespace ichost {

namespace {

// A list being built.
struct ListBuilder {
    // The chain grows at the tail, so groups stand in the list in the order the calls were made.
    // The builder frees nothing itself: whoever takes head owns the whole list.
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    // Appends an empty group and hands it back for the caller to fill in the member of resval that
    // suits the code. The other methods here all go through it.
    sds_resbuf* add(int code)
    {
        sds_resbuf* rb = icutNewRb(code);
        if (tail) tail->rbnext = rb;
        else head = rb;
        tail = rb;
        return rb;
    }
    void str(int code, const OdString& s) { gbk(code, s.toGbk()); }
    void gbk(int code, const std::string& s) { add(code)->resval.rstring = newText(s.data(), s.size()); }
    void gbk(int code, const char* s, std::size_t length) { add(code)->resval.rstring = newText(s, length); }
    void real(int code, double v) { add(code)->resval.rreal = v; }
    void shrt(int code, int v) { add(code)->resval.rint = static_cast<short>(v); }
    void lng(int code, std::int32_t v) { add(code)->resval.rlong = v; }
    void point(int code, const OdGePoint3d& p)
    {
        sds_resbuf* rb = add(code);
        rb->resval.rpoint[0] = p.x;
        rb->resval.rpoint[1] = p.y;
        rb->resval.rpoint[2] = p.z;
    }
    void name(int code, const OdDbObjectId& id)
    {
        sds_resbuf* rb = add(code);
        nameOfId(id, rb->resval.rlname);
    }
};

// GBK texts of the names that most data lists share (kinds, layers,
// linetypes), each converted once: a selection reads hundreds of lists that
// name the same few. Looked up by the wide name itself, so a renamed record
// never answers with its old name.
class GbkNames {
public:
    // The full capacity is reserved at once because of() returns references into entries_. Growth
    // stops at kMax, so push_back does not reallocate and move texts that a caller still refers
    // to.
    GbkNames() { entries_.reserve(kMax); }
    // Answers the stored text, converting on the first request only. The reference holds until its
    // slot is reused, so take a copy if it must outlive later calls. The upper flag is part of the
    // key, because the same wide name has a different text in capitals.
    const std::string& of(const OdString& wide, bool upper)
    {
        for (const Entry& e : entries_)
            if (e.upper == upper && e.wide == wide.str())
                return e.gbk;
        Entry e{wide.str(), upper, upper ? OdString(wide).makeUpper().toGbk() : wide.toGbk()};
        if (entries_.size() < kMax) {
            entries_.push_back(std::move(e));
            return entries_.back().gbk;
        }
        // With the table full, slots are overwritten in turn: the 65th distinct name goes into
        // slot 0, the next into slot 1, and after slot 63 it starts again at 0. The lookup scans
        // all the slots, so their order does not matter.
        Entry& reused = entries_[next_++ % kMax];
        reused = std::move(e);
        return reused.gbk;
    }

private:
    static constexpr std::size_t kMax = 64;
    struct Entry {
        std::wstring wide;
        bool upper;
        std::string gbk;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

GbkNames& gbkNames()
{
    // Each thread has its own table, so of() needs no lock although it changes the entries.
    __attribute__((tls_model("initial-exec"))) thread_local GbkNames names;   // no look-up of the thread's storage
    return names;
}

// A layer's or linetype's name as the entity answers it (layer(),
// linetype()), without copying it.
const OdString& recordNameOf(const OdDbObjectId& id, const OdString& ifNull)
{
    // Static because the function returns a reference. It answers for an id that is not null but
    // has no object, or whose object is not a symbol table record.
    static const OdString none;
    if (id.isNull())
        return ifNull;
    const OdDbObject* o = odDbRawObject(id);
    // The symbolRecord fact is what makes the static_cast valid, so it has to be tested before the
    // name is read.
    return o && classFactsOf(o->isA()).symbolRecord ? static_cast<const OdDbSymbolTableRecord*>(o)->nameRaw() : none;
}

// Upper-case hexadecimal without leading zeros, as OdDbHandle::ascii writes
// it; answers its length.
std::size_t handleText(OdUInt64 v, char out[17])
{
    // Sixteen digits hold any 64-bit value at four bits each; out has one more place for the
    // terminator.
    char digits[16];
    int n = 0;
    // The loop body runs before the test, so a handle of 0 gives "0" and not an empty text.
    do {
        digits[n++] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v);
    // The digits were collected lowest first and are turned round here: 0x2F is collected as F, 2
    // and written as "2F".
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = 0;
    return static_cast<std::size_t>(n);
}

// Opens the record and answers a copy of its name. An id that cannot be opened, or that leads to
// something other than a symbol table record, gives an empty name.
OdString symbolName(const OdDbObjectId& id)
{
    OdDbObjectPtr obj;
    if (id.openObject(obj, OdDb::kForRead) != eOk)
        return OdString();
    const OdDbSymbolTableRecord* r = OdDbSymbolTableRecord::cast(obj.get());
    return r ? r->getName() : OdString();
}

// Copies the extended data of the applications that match apps. Group 1001 opens an application's
// section, and the decision made there holds for the groups after it up to the next 1001. Groups
// ahead of the first 1001 are left out, since wanted starts as false.
void addXdata(ListBuilder& b, const OdDbObject* object, const sds_resbuf* apps)
{
    OdResBufPtr xd = object->xData();
    bool marker = false;
    bool wanted = false;
    for (OdResBufPtr rb = xd; !rb.isNull(); rb = rb->next()) {
        const int code = rb->restype();
        if (code == 1001) {
            wanted = false;
            // Each string in apps is a wildcard pattern, and one match is enough. Nodes of another
            // type or without text are passed over, so a list holding nothing else selects no
            // application.
            for (const sds_resbuf* a = apps; a; a = a->rbnext)
                if (a->restype == RTSTR && a->resval.rstring &&
                    wildcardMatch(rb->getString().str(), GbkToWide(a->resval.rstring)))
                    wanted = true;
            // A single -3 goes in front of the first chosen section, however many follow. When no
            // application matches, the list has no -3 at all.
            if (wanted && !marker) {
                b.add(-3);
                marker = true;
            }
        }
        if (!wanted)
            continue;
        switch (icutValueKind(code)) {
        case RTSTR:
            // Group 1005 counts as a string in the list, but the database keeps it as a handle, so
            // it is turned into hexadecimal text here. applyList makes the opposite conversion.
            if (code == 1005) b.str(code, rb->getHandle().ascii());
            else b.str(code, rb->getString());
            break;
        case RT3DPOINT: b.point(code, rb->getPoint3d()); break;
        case RTREAL: b.real(code, rb->getDouble()); break;
        case RTSHORT: b.shrt(code, rb->getInt16()); break;
        case RTLONG: b.lng(code, rb->getInt32()); break;
        case RTBINARY: {
            const OdBinaryData& bytes = rb->getBinaryChunk();
            sds_resbuf* n = b.add(code);
            // clen is a short, so 32767 is the greatest length it can state; a longer chunk is cut
            // to that many bytes to keep the length and the buffer in agreement.
            const int len = static_cast<int>(std::min<std::size_t>(bytes.size(), 32767));
            n->resval.rbinary.clen = static_cast<short>(len);
            n->resval.rbinary.buf = static_cast<char*>(icad_malloc(static_cast<std::size_t>(len)));
            for (int i = 0; i < len; ++i)
                n->resval.rbinary.buf[i] = static_cast<char>(bytes[static_cast<unsigned>(i)]);
            break;
        }
        default: break;
        }
    }
}

// Shared by texts and attributes. An attribute is a text with a tag, which objectDataList adds
// after these groups.
void addTextGroups(ListBuilder& b, const OdDbText* t)
{
    b.point(10, t->position());
    b.real(40, t->height());
    b.str(1, t->textString());
    b.real(50, t->rotation());
    b.real(41, t->widthFactor());
    b.real(51, t->oblique());
    b.str(7, t->textStyleName());
    b.shrt(72, t->horizontalMode());
    b.point(11, t->alignmentPoint());
    b.shrt(73, t->verticalMode());
}

// Answers the first group with the code, or null, so for codes read this way a repeated group has
// no effect. A search for 0 also accepts RTDXF0, so the entity type is found under either code.
const sds_resbuf* findGroup(const sds_resbuf* list, int code)
{
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == code || (code == 0 && rb->restype == RTDXF0))
            return rb;
    return nullptr;
}

OdGePoint3d pointOf(const sds_resbuf* rb) { return OdGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]); }
// A group without text reads as an empty string.
OdString stringOf(const sds_resbuf* rb) { return OdString::fromGbk(rb->resval.rstring ? rb->resval.rstring : ""); }

// Finds the layer by name, or makes it. The table is opened for writing because a record may be
// added. A null id means that the name was refused or the table could not be used, and applyList
// then refuses the list.
OdDbObjectId layerFor(OdDbDatabase* db, const OdString& name)
{
    OdDbObjectPtr obj;
    if (db->getLayerTableId().openObject(obj, OdDb::kForWrite) != eOk)
        return OdDbObjectId();
    OdDbSymbolTable* table = OdDbSymbolTable::cast(obj.get());
    if (!table)
        return OdDbObjectId();
    OdDbObjectId id = table->getAt(name);
    if (id.isNull()) {
        // Writing an entity onto a new layer makes the layer, as the host does.
        OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
        if (layer->setName(name) != eOk)
            return OdDbObjectId();
        try {
            id = table->add(layer.get());
        } catch (const OdError&) {
            return OdDbObjectId();
        }
    }
    return id;
}

// Only looks the block up. Unlike a missing layer, a missing block is not made: the null id leads
// applyList to refuse the list.
OdDbObjectId blockNamed(OdDbDatabase* db, const OdString& name)
{
    OdDbObjectPtr obj;
    if (db->getBlockTableId().openObject(obj, OdDb::kForRead) != eOk)
        return OdDbObjectId();
    const OdDbSymbolTable* table = OdDbSymbolTable::cast(obj.get());
    return table ? table->getAt(name) : OdDbObjectId();
}

bool applicationRegistered(OdDbDatabase* db, const OdString& name)
{
    OdDbObjectPtr obj;
    if (db->getRegAppTableId().openObject(obj, OdDb::kForRead) != eOk)
        return false;
    const OdDbSymbolTable* table = OdDbSymbolTable::cast(obj.get());
    return table && !name.isEmpty() && table->has(name);
}

// Writes the list's groups into the entity. false when a value is refused.
bool applyList(OdDbEntity* e, const sds_resbuf* list, OdDbDatabase* db)
{
    // First the groups that any entity can carry. They are taken in list order, so the last of
    // several equal codes wins. Other codes, such as -1, 5 and 330, are passed over, which lets a
    // list from objectDataList be handed back whole.
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        switch (rb->restype) {
        case 8: {
            const OdDbObjectId layer = layerFor(db, stringOf(rb));
            if (layer.isNull() || e->setLayer(layer) != eOk) return false;
            break;
        }
        case 6:
            if (e->setLinetype(stringOf(rb)) != eOk) return false;
            break;
        case 62:
            // Colour indexes run from 0 (by block) to 256 (by layer). The test comes before the
            // cast to an unsigned type, which would turn a negative number into a large positive
            // one.
            if (rb->resval.rint < 0 || rb->resval.rint > 256) return false;
            if (e->setColorIndex(static_cast<OdUInt16>(rb->resval.rint)) != eOk) return false;
            break;
        case 48:
            if (e->setLinetypeScale(rb->resval.rreal) != eOk) return false;
            break;
        default: break;
        }
    }
    const sds_resbuf* g;
    // Then the groups whose meaning depends on the class: 41 is a width factor in a text, an end
    // width in a polyline and the X scale in a block reference. A code absent from the list leaves
    // its property as it is, so a short list changes just what it names.
    if (OdDbLine* line = OdDbLine::cast(e)) {
        if ((g = findGroup(list, 10))) line->setStartPoint(pointOf(g));
        if ((g = findGroup(list, 11))) line->setEndPoint(pointOf(g));
    } else if (OdDbArc* arc = OdDbArc::cast(e)) {
        if ((g = findGroup(list, 10))) arc->setCenter(pointOf(g));
        if ((g = findGroup(list, 40)) && arc->setRadius(g->resval.rreal) != eOk) return false;
        if ((g = findGroup(list, 50))) arc->setStartAngle(g->resval.rreal);
        if ((g = findGroup(list, 51))) arc->setEndAngle(g->resval.rreal);
    } else if (OdDbCircle* circle = OdDbCircle::cast(e)) {
        if ((g = findGroup(list, 10))) circle->setCenter(pointOf(g));
        if ((g = findGroup(list, 40)) && circle->setRadius(g->resval.rreal) != eOk) return false;
    } else if (OdDbPoint* point = OdDbPoint::cast(e)) {
        if ((g = findGroup(list, 10))) point->setPosition(pointOf(g));
    } else if (OdDbText* text = OdDbText::cast(e)) {
        if ((g = findGroup(list, 1))) text->setTextString(stringOf(g));
        if ((g = findGroup(list, 10))) text->setPosition(pointOf(g));
        if ((g = findGroup(list, 40))) {
            // A height must be above zero. A refusal here can come after the text and position
            // were already set; icdbEntMod puts the old state back, and icdbEntMake drops the new
            // entity.
            if (g->resval.rreal <= 0) return false;
            text->setHeight(g->resval.rreal);
        }
        if ((g = findGroup(list, 41))) text->setWidthFactor(g->resval.rreal);
        if ((g = findGroup(list, 50))) text->setRotation(g->resval.rreal);
        if ((g = findGroup(list, 51))) text->setOblique(g->resval.rreal);
        if ((g = findGroup(list, 7))) {
            OdDbObjectPtr obj;
            if (db->getTextStyleTableId().openObject(obj, OdDb::kForRead) != eOk) return false;
            const OdDbSymbolTable* styles = OdDbSymbolTable::cast(obj.get());
            const OdDbObjectId style = styles ? styles->getAt(stringOf(g)) : OdDbObjectId();
            // A text style has to exist already; it is not made on demand as a layer is.
            if (style.isNull()) return false;
            text->setTextStyle(style);
        }
        if ((g = findGroup(list, 72))) text->setHorizontalMode(static_cast<OdDb::TextHorzMode>(g->resval.rint));
        if ((g = findGroup(list, 73))) text->setVerticalMode(static_cast<OdDb::TextVertMode>(g->resval.rint));
        if ((g = findGroup(list, 11))) text->setAlignmentPoint(pointOf(g));
        // The attribute is handled inside the text branch because it is a text too and takes all
        // the groups above; 2 is its tag.
        if (OdDbAttribute* attr = OdDbAttribute::cast(e))
            if ((g = findGroup(list, 2))) attr->setTag(stringOf(g));
        // For any alignment but the default one, the position follows from the alignment point and
        // the text's extent. This must stay after the height, style, width factor, modes and point
        // are set, or the position would be worked out from old values.
        if (!text->isDefaultAlignment())
            text->adjustAlignment(db);
    } else if (OdDbPolyline* pl = OdDbPolyline::cast(e)) {
        // Only the lowest bit of 70 says closed: 129 closes the polyline, 128 opens it.
        if ((g = findGroup(list, 70))) pl->setClosed((g->resval.rint & 1) != 0);
        if ((g = findGroup(list, 38))) pl->setElevation(g->resval.rreal);
        if ((g = findGroup(list, 43))) pl->setConstantWidth(g->resval.rreal);
        if ((g = findGroup(list, 210))) {
            const OdGeVector3d n = pointOf(g).asVector();
            // The normal gives the direction of the polyline's plane, and a vector of no length
            // has no direction.
            if (n.isZeroLength()) return false;
            pl->setNormal(n);
        }
        // One vertex in the list means that the list holds them all: the old vertices are dropped,
        // not merged. A list without group 10 keeps the vertices, and its groups 40, 41 and 42 are
        // then not read.
        if (findGroup(list, 10)) {
            pl->reset(false, 0);
            while (pl->numVerts() > 0)
                pl->removeVertexAt(pl->numVerts() - 1);
            // The polyline is empty at this point, so n is both the count of vertices added and
            // the index of the next one.
            unsigned n = 0;
            // Order carries meaning here, so findGroup will not do: 42, 40 and 41 belong to the
            // last 10 before them. The sequence 10, 42, 10 adds vertex 0, sets the bulge of vertex
            // 0 and adds vertex 1. Such groups ahead of the first 10 are skipped by the test on n.
            for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
                if (rb->restype == 10) {
                    pl->addVertexAt(n++, OdGePoint2d(rb->resval.rpoint[0], rb->resval.rpoint[1]));
                } else if (n > 0 && rb->restype == 42) {
                    pl->setBulgeAt(n - 1, rb->resval.rreal);
                } else if (n > 0 && (rb->restype == 40 || rb->restype == 41)) {
                    // The widths are set as a pair, so both are read first; a 40 on its own then
                    // keeps the end width.
                    double s, w;
                    pl->getWidthsAt(n - 1, s, w);
                    if (rb->restype == 40) s = rb->resval.rreal;
                    else w = rb->resval.rreal;
                    pl->setWidthsAt(n - 1, s, w);
                }
            }
        }
    } else if (OdDbBlockReference* ref = OdDbBlockReference::cast(e)) {
        if ((g = findGroup(list, 2))) {
            const OdDbObjectId block = blockNamed(db, stringOf(g));
            if (block.isNull()) return false;
            ref->setBlockTableRecord(block);
        }
        if ((g = findGroup(list, 10))) ref->setPosition(pointOf(g));
        // Starting from the present factors lets a list change one axis and keep the other two.
        OdGeScale3d s = ref->scaleFactors();
        if ((g = findGroup(list, 41))) s.sx = g->resval.rreal;
        if ((g = findGroup(list, 42))) s.sy = g->resval.rreal;
        if ((g = findGroup(list, 43))) s.sz = g->resval.rreal;
        // Tested after the three groups are merged, so a zero already in the entity refuses the
        // list just as one in the list does.
        if (s.sx == 0 || s.sy == 0 || s.sz == 0) return false;
        ref->setScaleFactors(s);
        if ((g = findGroup(list, 50))) ref->setRotation(g->resval.rreal);
    }
    // Extended data: every application after -3, each one registered with
    // the drawing (also for an entity not yet in it, as entmake makes).
    if (const sds_resbuf* x = findGroup(list, -3)) {
        OdResBufPtr head, tail;
        // Everything from here to the end of the list is read as extended data, so the -3 section
        // must come last. A code of a kind not handled below refuses the whole list.
        for (const sds_resbuf* rb = x->rbnext; rb; rb = rb->rbnext) {
            if (rb->restype == 1001 && !applicationRegistered(db, stringOf(rb)))
                return false;
            OdResBufPtr n;
            switch (icutValueKind(rb->restype)) {
            case RTSTR:
                // The text of a 1005 group is read back into a handle, the reverse of what
                // addXdata writes.
                if (rb->restype == 1005) {
                    n = OdResBuf::newRb(rb->restype);
                    n->setHandle(OdDbHandle(stringOf(rb)));
                } else {
                    n = OdResBuf::newRb(rb->restype, stringOf(rb));
                }
                break;
            case RT3DPOINT: n = OdResBuf::newRb(rb->restype, pointOf(rb)); break;
            case RTREAL: n = OdResBuf::newRb(rb->restype, rb->resval.rreal); break;
            case RTSHORT: n = OdResBuf::newRb(rb->restype); n->setInt16(rb->resval.rint); break;
            case RTLONG: n = OdResBuf::newRb(rb->restype, static_cast<OdInt32>(rb->resval.rlong)); break;
            case RTBINARY: {
                n = OdResBuf::newRb(rb->restype);
                OdBinaryData bytes;
                for (int i = 0; i < rb->resval.rbinary.clen; ++i)
                    bytes.append(static_cast<unsigned char>(rb->resval.rbinary.buf[i]));
                n->setBinaryChunk(bytes);
                break;
            }
            default: return false;
            }
            if (tail.isNull()) head = n;
            else tail->setNext(n.get());
            tail = n;
        }
        // The chain is handed over once, when every group has been accepted. A -3 with nothing
        // after it leaves the entity's extended data alone.
        if (!head.isNull() && e->setXData(head.get()) != eOk)
            return false;
    }
    return true;
}

// Makes an empty entity of the named type, in any letter case. A null pointer means that the type
// cannot be made from a list; some kinds that objectDataList reads, such as attributes, are among
// these.
OdDbEntityPtr newEntityOfType(const std::string& type)
{
    const std::string t = upper(type);
    if (t == "LINE") return OdDbLine::createObject();
    if (t == "CIRCLE") return OdDbCircle::createObject();
    if (t == "ARC") return OdDbArc::createObject();
    if (t == "POINT") return OdDbPoint::createObject();
    if (t == "TEXT") return OdDbText::createObject();
    if (t == "LWPOLYLINE") return OdDbPolyline::createObject();
    if (t == "INSERT") return OdDbBlockReference::createObject();
    return OdDbEntityPtr();
}

// Walk order cache for icdbEntNext: model-space ids and their positions.
struct WalkCache {
    // The first four fields record the state for which ids and pos were built; walk() compares
    // them to decide whether the two still hold.
    const OdDbDatabase* db = nullptr;
    OdDbObjectId modelSpace;
    std::size_t msSize = 0;
    std::uint64_t epoch = static_cast<std::uint64_t>(-1);
    std::vector<OdDbObjectId> ids;
    // The inverse of ids: pos[ids[i]] is i. It spares icdbEntNext a search through the ids at each
    // step.
    std::unordered_map<OdDbObjectId, std::size_t> pos;
};

}  // namespace

OdString dxfTypeName(const OdDbObject* object)
{
    if (!object)
        return OdString();
    // An entity kept as the file had it is of the kind its record names.
    if (const dxf::OdDbRawEntity* raw = dxf::OdDbRawEntity::cast(object))
        return OdString(std::wstring(raw->dxfName().begin(), raw->dxfName().end()));
    OdRxClass* c = object->isA();
    // The nearest class in the parent chain that has a DXF name gives the type, so a class without
    // one answers as its parent does. If none has a name, the object's own class name is used.
    for (; c; c = c->myParent())
        if (!c->dxfName().isEmpty())
            return OdString(c->dxfName()).makeUpper();
    return OdString(object->isA()->name()).makeUpper();
}

// Builds the list in a fixed order: name, type, handle and owner for any object, then the common
// entity groups, then those of its kind, then extended data. With apps null no extended data is
// read. The new list belongs to the caller; a null object gives null.
sds_resbuf* objectDataList(const OdDbObject* object, const sds_resbuf* apps)
{
    if (!object)
        return nullptr;
    ListBuilder b;
    static const OdString noName, byLayer(L"ByLayer");
    GbkNames& names = gbkNames();
    // The facts are found once per call. dataKind picks the branch below and is what the
    // static_casts there rely on, so a kind must match the class it is given to.
    const ClassFacts& facts = classFactsOf(object->isA());
    b.name(-1, object->objectId());
    // An entity kept raw takes its type name from its own record, not from its class, so it is
    // asked for each object; for the others the text is ready in the facts.
    b.gbk(0, facts.raw ? names.of(dxfTypeName(object), false) : facts.gbkTypeName);
    char handle[17];
    b.gbk(5, handle, handleText(object->handle(), handle));
    b.name(330, object->ownerId());
    if (facts.dataKind != ClassFacts::kNotEntity) {
        const OdDbEntity* e = static_cast<const OdDbEntity*>(object);
        b.gbk(8, names.of(recordNameOf(e->layerId(), noName), false));
        // A null linetype id reads as "ByLayer", while a null layer id above gives an empty name.
        b.gbk(6, names.of(recordNameOf(e->linetypeId(), byLayer), false));
        b.shrt(62, e->colorIndex());
        switch (facts.dataKind) {
        case ClassFacts::kLine: {
            const OdDbLine* line = static_cast<const OdDbLine*>(e);
            b.point(10, line->startPoint());
            b.point(11, line->endPoint());
            break;
        }
        case ClassFacts::kArc: {
            const OdDbArc* arc = static_cast<const OdDbArc*>(e);
            b.point(10, arc->center());
            b.real(40, arc->radius());
            b.real(50, arc->startAngle());
            b.real(51, arc->endAngle());
            break;
        }
        case ClassFacts::kCircle: {
            const OdDbCircle* circle = static_cast<const OdDbCircle*>(e);
            b.point(10, circle->center());
            b.real(40, circle->radius());
            break;
        }
        case ClassFacts::kPoint: b.point(10, static_cast<const OdDbPoint*>(e)->position()); break;
        case ClassFacts::kAttribute: {
            const OdDbAttribute* attr = static_cast<const OdDbAttribute*>(e);
            addTextGroups(b, attr);
            b.str(2, attr->tag());
            break;
        }
        case ClassFacts::kText: addTextGroups(b, static_cast<const OdDbText*>(e)); break;
        case ClassFacts::kPolyline: {
            const OdDbPolyline* pl = static_cast<const OdDbPolyline*>(e);
            b.lng(90, static_cast<std::int32_t>(pl->numVerts()));
            b.shrt(70, pl->isClosed() ? 1 : 0);
            b.real(43, pl->getConstantWidth());
            b.real(38, pl->elevation());
            // Each vertex gives 10, 40, 41, 42 in that order. applyList attaches widths and bulges
            // to the 10 before them, so the point has to come first.
            for (unsigned i = 0; i < pl->numVerts(); ++i) {
                OdGePoint2d p;
                pl->getPointAt(i, p);
                double s = 0, w = 0;
                pl->getWidthsAt(i, s, w);
                // Vertices are two-dimensional; their height above the plane is given once for
                // all, in group 38.
                b.point(10, OdGePoint3d(p.x, p.y, 0));
                b.real(40, s);
                b.real(41, w);
                b.real(42, pl->getBulgeAt(i));
            }
            // The vertices lie in the polyline's own plane; its extrusion says which.
            const OdGeVector3d n = pl->normal();
            b.point(210, OdGePoint3d(n.x, n.y, n.z));
            break;
        }
        case ClassFacts::k2dPolyline: {
            // The header of an old-style polyline; its vertices are its own.
            const OdDb2dPolyline* p2 = static_cast<const OdDb2dPolyline*>(e);
            b.shrt(66, 1);
            b.point(10, OdGePoint3d(0, 0, p2->elevation()));
            // Bit 1 stands for closed and bit 128 for a linetype generated along the whole
            // polyline; with both set the group is 129.
            b.shrt(70, (p2->isClosed() ? 1 : 0) | (p2->isLinetypeGenerationOn() ? 128 : 0));
            b.real(40, p2->defaultStartWidth());
            b.real(41, p2->defaultEndWidth());
            const OdGeVector3d n = p2->normal();
            b.point(210, OdGePoint3d(n.x, n.y, n.z));
            break;
        }
        case ClassFacts::kBlockReference: {
            const OdDbBlockReference* ref = static_cast<const OdDbBlockReference*>(e);
            b.shrt(66, ref->attributeIds().isEmpty() ? 0 : 1);
            // The block is given by name, which is also how applyList finds it again.
            b.str(2, symbolName(ref->blockTableRecord()));
            b.point(10, ref->position());
            b.real(41, ref->scaleFactors().sx);
            b.real(42, ref->scaleFactors().sy);
            b.real(43, ref->scaleFactors().sz);
            b.real(50, ref->rotation());
            break;
        }
        default: break;
        }
    }
    if (apps)
        addXdata(b, object, apps);
    return b.head;
}

namespace {

// Serves both icdbEntGet and icdbEntGetX; they differ only in the apps they pass on. A name that
// leads to no open entity gives a null list.
sds_resbuf* entGet(const sds_name entity, const sds_resbuf* apps)
{
    // An erased entity has no data list until icdbEntDel brings it back.
    const OdDbObjectId id = idOfName(entity);
    OdDbObjectPtr obj;
    if (id.isNull() || id.openObject(obj, OdDb::kForRead) != eOk)
        return nullptr;
    return objectDataList(obj.get(), apps);
}

// Answers the walk order of the working drawing, rebuilding it when the drawing, its model space,
// the size or the epoch differs from what was recorded. While these hold, a walk over many
// entities uses the same vector and map.
WalkCache& walk()
{
    static WalkCache w;
    OdDbDatabase* db = workingDatabase();
    const OdDbObjectId ms = db ? db->getModelSpaceId() : OdDbObjectId();
    if (w.db != db || w.modelSpace != ms || w.msSize != modelSpaceSize() || w.epoch != drawingEpoch()) {
        w.db = db;
        w.modelSpace = ms;
        w.msSize = modelSpaceSize();
        w.epoch = drawingEpoch();
        w.ids = modelSpaceEntities();
        // Without the clearing, ids that have left the order would keep positions that now belong
        // to others.
        w.pos.clear();
        for (std::size_t i = 0; i < w.ids.size(); ++i)
            w.pos[w.ids[i]] = i;
    }
    return w;
}

}  // namespace
}  // namespace ichost

using namespace ichost;

sds_resbuf* icdbEntGet(const sds_name entity) { return entGet(entity, nullptr); }

sds_resbuf* icdbEntGetX(const sds_name entity, const sds_resbuf* applications)
{
    // A null argument is replaced by one node of type 0. Since that is no string, addXdata matches
    // no application and the list carries no -3.
    static sds_resbuf none = {nullptr, 0, {0}};
    return entGet(entity, applications ? applications : &none);
}

// Changes the entity named in group -1. All checks on the name, class and type come before
// anything is written, so those refusals need no undoing.
int icdbEntMod(const sds_resbuf* list)
{
    const sds_resbuf* nameRb = findGroup(list, -1);
    if (!nameRb)
        return RTERROR;
    const OdDbObjectId id = idOfName(nameRb->resval.rlname);
    // The drawing comes from the entity itself, not from workingDatabase(), so layers, styles and
    // blocks are looked up where the entity lives.
    OdDbDatabase* db = id.database();
    OdDbObjectPtr obj;
    if (id.isNull() || !db || id.openObject(obj, OdDb::kForWrite) != eOk)
        return RTERROR;
    OdDbEntity* e = OdDbEntity::cast(obj.get());
    if (!e)
        return RTERROR;
    // An entity kept as read is written from its tags, which a list does not
    // change: taking the list would report a change that is never saved.
    if (dxf::OdDbRawEntity::cast(e))
        return RTERROR;
    // Group 0 may be left out; when it is there, it must name the entity's present type, letter
    // case aside.
    if (const sds_resbuf* type = findGroup(list, 0))
        if (!type->resval.rstring || !equalsNoCase(type->resval.rstring, dxfTypeName(e).toGbk()))
            return RTERROR;   // an entity keeps its type
    // A list that is refused part way leaves the entity as it was: its state
    // is kept before the first group is written and put back on failure.
    OdDbMemoryFiler saved(db, OdDbDwgFiler::kUndoFiler);
    bool ok = false;
    // The fields must be saved before applyList runs, since it writes group by group. An exception
    // counts as a refusal, the same as false.
    try {
        e->dwgOutFields(&saved);
        ok = applyList(e, list, db);
    } catch (const OdError&) {
        ok = false;
    }
    if (!ok) {
        try {
            // The filer stands at its end after the writing; it goes back to the start so that the
            // fields are read in the order they were written.
            saved.rewind();
            e->dwgInFields(&saved);
        } catch (const OdError&) {
        }
    }
    return ok ? RTNORM : RTERROR;
}

// Fills the entity while it is still outside the drawing and appends it to model space last, so a
// refused list leaves no half-made entity there.
int icdbEntMake(const sds_resbuf* list)
{
    OdDbDatabase* db = workingDatabase();
    const sds_resbuf* type = findGroup(list, 0);
    if (!db || !type || !type->resval.rstring)
        return RTERROR;
    try {
        OdDbEntityPtr e = newEntityOfType(type->resval.rstring);
        if (e.isNull())
            return RTERROR;
        // The defaults go in before the list, so that groups in the list override them and not the
        // other way round.
        e->setDatabaseDefaults(db);
        // applyList takes group 2 as optional, which suits a change; a new block reference must
        // say which block it shows.
        if (OdDbBlockReference::cast(e.get()) && !findGroup(list, 2))
            return RTERROR;
        if (!applyList(e.get(), list, db))
            return RTERROR;
        OdDbObjectPtr ms;
        if (db->getModelSpaceId().openObject(ms, OdDb::kForWrite) != eOk)
            return RTERROR;
        OdDbBlockTableRecord* space = OdDbBlockTableRecord::cast(ms.get());
        if (!space || space->appendOdDbEntity(e.get()).isNull())
            return RTERROR;
    } catch (const OdError&) {
        return RTERROR;
    }
    return RTNORM;
}

// Works as a switch: a live entity is erased, an erased one is brought back. It is opened with the
// flag for erased objects, without which the second case could not reach it.
int icdbEntDel(const sds_name entity)
{
    const OdDbObjectId id = idOfName(entity);
    OdDbObjectPtr obj;
    if (id.isNull() || id.openObject(obj, OdDb::kForWrite, true) != eOk)
        return RTERROR;
    OdResult r;
    try {
        r = obj->erase(!obj->isErased());
    } catch (const OdError& e) {
        r = e.code();
    }
    return r == eOk ? RTNORM : RTERROR;
}

// Steps through model space: a null name asks for the first live entity, any other for the one
// after it. result is written only with RTNORM, and RTERROR also marks the end of the walk.
int icdbEntNext(const sds_name entity, sds_name result)
{
    if (!result)
        return RTERROR;
    if (isNullName(entity)) {
        // The first live entity: no walk order needed (each new entity would
        // make the walk rebuild).
        const OdDbObjectId first = firstModelSpaceEntity();
        if (first.isNull())
            return RTERROR;
        nameOfId(first, result);
        return RTNORM;
    }
    const WalkCache& w = walk();
    std::size_t next = 0;
    {
        const OdDbObjectId id = idOfName(entity);
        auto it = w.pos.find(id);
        if (it != w.pos.end()) {
            next = it->second + 1;
        } else {
            // An erased entity or one outside model space: continue after it in
            // the full model-space order when it is there.
            OdDbObjectPtr ms;
            OdDbDatabase* db = workingDatabase();
            if (!db || db->getModelSpaceId().openObject(ms, OdDb::kForRead) != eOk)
                return RTERROR;
            const OdDbObjectIdArray& all = OdDbBlockTableRecord::cast(ms.get())->entityIds();
            bool found = false;
            // The test for found comes before it is set, so the given entity is not its own
            // successor. In the order A, B, C with B erased, starting from B sets found at B and
            // answers C. An id that is not in the order ends in RTERROR.
            for (unsigned i = 0; i < all.size(); ++i) {
                if (found && !all[i].isErased()) {
                    nameOfId(all[i], result);
                    return RTNORM;
                }
                if (all[i] == id) found = true;
            }
            return RTERROR;
        }
    }
    // With five ids, the entity at position 4 gives next = 5, which is the end of the walk.
    if (next >= w.ids.size())
        return RTERROR;
    nameOfId(w.ids[next], result);
    return RTNORM;
}

// Answers the last live entity, or RTERROR with result untouched when there is none.
int icdbEntLast(sds_name result)
{
    if (!result)
        return RTERROR;
    const OdDbObjectId last = lastModelSpaceEntity();
    if (last.isNull())
        return RTERROR;
    nameOfId(last, result);
    return RTNORM;
}

int icdbEntUpd(const sds_name entity) { return idOfName(entity).isNull() ? RTERROR : RTNORM; }
