// Symbol tables and their records, iterators.
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDimStyleTable.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLinetypeTable.h"
#include "oddb/OdDbRegAppTable.h"
#include "oddb/OdDbTextStyleTable.h"

// Keeps named records in tables and finds them by name without regard to case. A table holds
// record ids in order of addition. A name index built on demand narrows a lookup to a few
// candidates, and each of these is then checked against the live record. Adding and renaming go
// through that lookup to keep live names unique, while one counter shared by all tables tells each
// index when a name has changed. Iterators walk their own list of ids. The concrete record classes
// add plain fields, which dwgOutFields and dwgInFields pass through a filer in one fixed order,
// base class first.
ODDB_DEFINE_MEMBERS(OdDbSymbolTable, OdDbObject, L"TABLE")
ODDB_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject, L"")
ODDB_DEFINE_MEMBERS(OdDbBlockTable, OdDbSymbolTable, L"TABLE")
ODDB_DEFINE_MEMBERS(OdDbLayerTable, OdDbSymbolTable, L"TABLE")
ODDB_DEFINE_MEMBERS(OdDbLinetypeTable, OdDbSymbolTable, L"TABLE")
ODDB_DEFINE_MEMBERS(OdDbTextStyleTable, OdDbSymbolTable, L"TABLE")
ODDB_DEFINE_MEMBERS(OdDbDimStyleTable, OdDbSymbolTable, L"TABLE")
ODDB_DEFINE_MEMBERS(OdDbRegAppTable, OdDbSymbolTable, L"TABLE")
ODDB_DEFINE_MEMBERS(OdDbLayerTableRecord, OdDbSymbolTableRecord, L"LAYER")
ODDB_DEFINE_MEMBERS(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, L"LTYPE")
ODDB_DEFINE_MEMBERS(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, L"STYLE")
ODDB_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, L"DIMSTYLE")
ODDB_DEFINE_MEMBERS(OdDbRegAppTableRecord, OdDbSymbolTableRecord, L"APPID")

bool OdDbBlockTable::acceptsRecord(const OdDbSymbolTableRecord* r) const { return r->isKindOf(OdDbBlockTableRecord::desc()); }
// isKindOf also passes classes derived from the record class. add() asks this before it touches
// the record or the database, so a record of the wrong kind is refused unchanged.
bool OdDbLayerTable::acceptsRecord(const OdDbSymbolTableRecord* r) const { return r->isKindOf(OdDbLayerTableRecord::desc()); }
bool OdDbLinetypeTable::acceptsRecord(const OdDbSymbolTableRecord* r) const { return r->isKindOf(OdDbLinetypeTableRecord::desc()); }
bool OdDbTextStyleTable::acceptsRecord(const OdDbSymbolTableRecord* r) const { return r->isKindOf(OdDbTextStyleTableRecord::desc()); }
bool OdDbDimStyleTable::acceptsRecord(const OdDbSymbolTableRecord* r) const { return r->isKindOf(OdDbDimStyleTableRecord::desc()); }
bool OdDbRegAppTable::acceptsRecord(const OdDbSymbolTableRecord* r) const { return r->isKindOf(OdDbRegAppTableRecord::desc()); }

// ---- record -----------------------------------------------------------------

namespace {
// Starts at 1 and only goes up, so the 0 in a table's m_indexGeneration never equals it and always
// means the index must be built.
std::uint64_t g_nameGeneration = 1;
}  // namespace

// The counter is not tied to a table or database: one rename makes every table rebuild its index
// at its next lookup. Code that alternates renames and lookups therefore pays for a full rebuild
// each time.
void OdDbSymbolTable::recordRenamed() { ++g_nameGeneration; }

// Sets the name with no check for duplicates, empty names or open state; callers do those first.
// Loading a record comes through here too, so a record already in a database that reads a new name
// also outdates the indexes.
void OdDbSymbolTableRecord::setNameRaw(const OdString& name) {
    // A record outside a database is in no table's index, so its name can change freely. add()
    // relies on this: it sets the final name before the record enters the database, and the
    // existing index stays valid.
    if (isDBRO() && name != m_name) OdDbSymbolTable::recordRenamed();
    m_name = name;
}

OdString OdDbSymbolTableRecord::getName() const {
    assertReadEnabled();
    return m_name;
}

// A record in a database whose owner is a symbol table is renamed by that table, which checks for
// duplicates and numbers star-letter names. Otherwise the name is stored as given, even "*U" or
// one already in use; add() sorts that out later.
OdResult OdDbSymbolTableRecord::setName(const OdString& name) {
    if (name.isEmpty()) return eInvalidSymbolTableName;
    OdDbSymbolTable* table = nullptr;
    // The owner is reached without opening it, so a rename works while the table is closed. The
    // cast gives null when the owner is not a symbol table.
    if (OdDbObject* o = odDbRawObject(ownerId())) table = OdDbSymbolTable::cast(o);
    if (table && isDBRO()) return table->renameRecord(this, name);
    assertWriteEnabled();
    setNameRaw(name);
    return eOk;
}

// Only bringing a record back needs a check, since erasing frees a name and cannot cause a clash.
// The indexes need no update either way: lookup() reads the erased state from the record itself.
OdResult OdDbSymbolTableRecord::erase(bool eraseIt) {
    if (!eraseIt && isErased()) {
        OdDbObject* o = odDbRawObject(ownerId());
        OdDbSymbolTable* table = o ? OdDbSymbolTable::cast(o) : nullptr;
        // This record is still erased here and lookup() passes over erased ones, so a hit is
        // always another, live record. The test has to come before the base call that brings the
        // record back.
        if (table && !table->lookup(m_name).isNull()) return eDuplicateRecordName;
    }
    return OdDbObject::erase(eraseIt);
}

OdResult OdDbSymbolTableRecord::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbObject::dwgOutFields(f);
    // Derived records call this first and then write their own fields, so the name precedes them
    // in the stream. A change of order here or in a derived class must be made in its dwgInFields
    // as well.
    f->wrString(m_name);
    return f->filerStatus();
}

OdResult OdDbSymbolTableRecord::dwgInFields(OdDbDwgFiler* f) {
    OdDbObject::dwgInFields(f);
    setNameRaw(f->rdString());
    return f->filerStatus();
}

// ---- table ------------------------------------------------------------------

static bool isAnonymousPrefix(const OdString& n) {
    // Exactly two characters, a star and a letter: "*U" qualifies, while "*U1" and "*1" do not. A
    // name that already has its number is thus treated like an ordinary one and checked for
    // duplicates.
    return n.getLength() == 2 && n[0] == L'*' && std::iswalpha(static_cast<wint_t>(n[1]));
}

// Lookups and iterators work on a table that was opened and closed again:
// callers commonly close a table before they fetch its records.
OdDbObjectId OdDbSymbolTable::getAt(const OdString& name, bool getErased) const {
    return lookup(name, getErased);
}

// Brings the index up to date with the least work. After an add only the new tail is indexed: with
// 100 records indexed and 101 in the list, the loop runs once. A changed generation, or a list
// shorter than the indexed part, starts again from nothing.
void OdDbSymbolTable::indexNames() const {
    if (m_indexGeneration != g_nameGeneration || m_indexedCount > m_records.size()) {
        m_byName.clear();
        m_indexedCount = 0;
        m_indexGeneration = g_nameGeneration;
    }
    if (m_indexedCount == 0) m_byName.reserve(m_records.size());
    for (; m_indexedCount < m_records.size(); ++m_indexedCount) {
        const OdDbObjectId& id = m_records[m_indexedCount];
        OdDbObject* o = odDbRawObject(id);
        // A record without an object is passed over but still counted as indexed, so it is not
        // tried again until the next full rebuild.
        if (!o) continue;
        // try_emplace makes a slot only for a name not yet seen. Later records with the same name
        // go to the slot's overflow list, so candidates stay in order of addition.
        auto in = m_byName.try_emplace(static_cast<OdDbSymbolTableRecord*>(o)->nameRaw().str());
        if (in.second) in.first->second.first = id;
        else in.first->second.more.push_back(id);
    }
}

// Several records can share a name when all but one are erased. Say "Walls" was added and erased,
// then "WALLS" added: both sit in one slot, and a search for "walls" rejects the first and returns
// the second. With getErased the first is returned, as the earliest added wins whether erased or
// not.
OdDbObjectId OdDbSymbolTable::lookup(const OdString& name, bool getErased) const {
    indexNames();
    auto it = m_byName.find(name.str());
    if (it == m_byName.end()) return OdDbObjectId();
    auto matches = [&](const OdDbObjectId& id) {
        OdDbObject* o = odDbRawObject(id);
        // Erased state is tested at each lookup and not kept in the index, so erasing and
        // restoring records leaves the index valid.
        if (!o || (o->isErased() && !getErased)) return false;
        return static_cast<OdDbSymbolTableRecord*>(o)->nameRaw().iCompare(name) == 0;
    };
    if (matches(it->second.first)) return it->second.first;
    for (const auto& id : it->second.more)
        if (matches(id)) return id;
    return OdDbObjectId();
}

OdDbSymbolTableRecordPtr OdDbSymbolTable::getAt(const OdString& name, OdDb::OpenMode mode, bool getErased) const {
    OdDbObjectId id = getAt(name, getErased);
    if (id.isNull()) return OdDbSymbolTableRecordPtr();
    // getErased is passed on to the open call as well, because the id found may belong to an
    // erased record.
    return OdDbSymbolTableRecord::cast(id.openObject(mode, getErased));
}

bool OdDbSymbolTable::has(const OdString& name) const {
    return !lookup(name).isNull();
}

bool OdDbSymbolTable::has(const OdDbObjectId& id) const {
    // Both parts are needed: the list keeps the ids of erased records, and a valid id may belong
    // to another table.
    return m_records.contains(id) && !id.isErased();
}

// The base table takes any record; the concrete tables narrow this to their own class.
bool OdDbSymbolTable::acceptsRecord(const OdDbSymbolTableRecord*) const { return true; }

// Takes the highest number in use for the prefix and adds one, so gaps are not filled: with "*U3"
// and "*u7" present, "*u" gives "*U8". With no numbered name the result is "*U1". It scans all
// records, as the index finds whole names only.
OdString OdDbSymbolTable::makeAnonymousName(const OdString& prefix) const {
    OdString p = prefix;
    p.makeUpper();
    int best = 0;
    for (const auto& id : m_records) {
        OdDbObject* o = odDbRawObject(id);
        // Erased records count too, so a new name does not collide with an erased one that is
        // later brought back.
        if (!o) continue;
        const OdString& n = static_cast<OdDbSymbolTableRecord*>(o)->nameRaw();
        if (n.getLength() > 2 && n.left(2).iCompare(p) == 0) {
            // Reads the digits after the two-character prefix and stops at the first other
            // character: "*U12x" counts as 12, and "*Uabc" as 0, which never raises the maximum.
            int v = std::wcstol(n.c_str() + 2, nullptr, 10);
            if (v > best) best = v;
        }
    }
    return OdString().format(L"%ls%d", p.c_str(), best + 1);
}

// Failures are thrown as OdError, unlike renameRecord, which returns a duplicate as a result code.
// All checks come before the first change, so a refused record keeps its name and the list stays
// as it was.
OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* r) {
    if (!r) throw OdError(eNullObjectPointer);
    if (!acceptsRecord(r)) throw OdError(eWrongObjectType);
    if (r->isDBRO()) throw OdError(eAlreadyInDb);
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNoDatabase);
    OdString name = r->nameRaw();
    if (name.isEmpty()) throw OdError(eInvalidSymbolTableName);
    // A star-letter name needs no duplicate test, because the generated number is above every one
    // in use. For other names only live records count, so the name of an erased record can be
    // taken again.
    if (isAnonymousPrefix(name))
        name = makeAnonymousName(name);
    else if (!lookup(name).isNull())
        throw OdError(eDuplicateRecordName, OdString(L"Duplicate record name: ") + name);
    assertWriteEnabled();
    // Must come before addOdDbObject: once the record is in the database, a changed name would
    // outdate the indexes of all tables.
    r->setNameRaw(name);
    OdDbObjectId id = db->addOdDbObject(r, objectId());
    // Appending is enough for the index, since the next lookup picks up the ids beyond
    // m_indexedCount.
    m_records.append(id);
    return id;
}

// Only the record has to be open for write, not the table, because the id list does not change.
// The index is brought up to date through the counter that setNameRaw raises.
OdResult OdDbSymbolTable::renameRecord(OdDbSymbolTableRecord* r, const OdString& newName) {
    OdString name = newName;
    if (isAnonymousPrefix(name)) {
        // The record's own number takes part in the count: if it is "*U3" and that is the highest,
        // renaming it to "*U" gives "*U4".
        name = makeAnonymousName(name);
    } else {
        OdDbObjectId other = lookup(name);
        // Finding the record itself is no clash, which allows a change of case only, such as
        // "walls" to "Walls".
        if (!other.isNull() && other != r->objectId()) return eDuplicateRecordName;
    }
    r->assertWriteEnabled();
    r->setNameRaw(name);
    return eOk;
}

unsigned int OdDbSymbolTable::numEntries(bool countErased) const {
    unsigned n = 0;
    for (const auto& id : m_records)
        if (countErased || !id.isErased()) ++n;
    return n;
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipDeleted) const {
    // The iterator holds its own list of ids, so records added to the table afterwards do not show
    // up in it. Erasing does, as that is asked of each id during the walk.
    return OdDbSymbolTableIteratorPtr(new OdDbSymbolTableIterator(m_records, atBeginning, skipDeleted));
}

OdResult OdDbSymbolTable::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbObject::dwgOutFields(f);
    // The count covers erased records too and must match the ids that follow, since the reader
    // takes exactly that many.
    f->wrInt32(static_cast<OdInt32>(m_records.size()));
    for (const auto& id : m_records) f->wrObjectId(id);
    return f->filerStatus();
}

OdResult OdDbSymbolTable::dwgInFields(OdDbDwgFiler* f) {
    OdDbObject::dwgInFields(f);
    OdInt32 n = f->rdInt32();
    m_records.clear();
    // Forces a rebuild. The size test in indexNames would miss a list of equal length: five
    // records replaced by five others would still look fully indexed.
    m_indexGeneration = 0;
    // The filer's status ends the loop early, so a count larger than the data does not keep it
    // running. Null ids are dropped, and the table may end up with fewer than n records.
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        OdDbObjectId id = f->rdObjectId();
        if (!id.isNull()) m_records.append(id);
    }
    return f->filerStatus();
}

// ---- table iterator ---------------------------------------------------------

OdDbSymbolTableIterator::OdDbSymbolTableIterator(const OdDbObjectIdArray& ids, bool atBeginning, bool skipDeleted)
    : m_ids(ids) {
    start(atBeginning, skipDeleted);
}

// Moves on from the current position to the nearest id that is neither erased nor invalid, or past
// an end when there is none. Without m_skip it stays where it is. With ids erased, live, erased, a
// forward start lands on position 1 and a backward start also on 1.
void OdDbSymbolTableIterator::skip(bool forward) {
    while (m_pos >= 0 && m_pos < static_cast<long>(m_ids.size()) && m_skip &&
           (m_ids[static_cast<unsigned>(m_pos)].isErased() || !m_ids[static_cast<unsigned>(m_pos)].isValid()))
        m_pos += forward ? 1 : -1;
}

void OdDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
    m_skip = skipDeleted;
    // An empty list gives 0 or -1 here, and done() is true for both. The position is signed so
    // that -1 can stand for the place before the first id.
    m_pos = atBeginning ? 0 : static_cast<long>(m_ids.size()) - 1;
    skip(atBeginning);
}

bool OdDbSymbolTableIterator::done() const { return m_pos < 0 || m_pos >= static_cast<long>(m_ids.size()); }

void OdDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
    // Once past an end, stepping the other way does not lead back into the list; only start() or
    // seek() does.
    if (done()) return;
    // The choice made here replaces the one given to start(), so a caller that wants erased
    // records has to say so at each step.
    m_skip = skipDeleted;
    m_pos += forward ? 1 : -1;
    skip(forward);
}

OdDbObjectId OdDbSymbolTableIterator::getRecordId() const {
    return done() ? OdDbObjectId() : m_ids[static_cast<unsigned>(m_pos)];
}

OdDbSymbolTableRecordPtr OdDbSymbolTableIterator::getRecord(OdDb::OpenMode mode, bool openErased) const {
    // An iterator that does not skip deleted records can stand on an erased one, and openErased is
    // then what asks for it to be opened.
    return OdDbSymbolTableRecord::cast(getRecordId().openObject(mode, openErased));
}

// Moves to the id even if its record is erased, as no skipping is done here. An id not in the list
// leaves the position as it was.
bool OdDbSymbolTableIterator::seek(const OdDbObjectId& id) {
    for (unsigned i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) {
            m_pos = i;
            return true;
        }
    return false;
}

// ---- layer ------------------------------------------------------------------

OdDbLayerTableRecord::OdDbLayerTableRecord() { m_color.setColorIndex(7); }
// The accessors of this and the following record classes check the open state before they touch a
// field: getters need the record open for read, setters for write.
bool OdDbLayerTableRecord::isOff() const { assertReadEnabled(); return m_flags & kOff; }
void OdDbLayerTableRecord::setIsOff(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kOff, v); }
bool OdDbLayerTableRecord::isFrozen() const { assertReadEnabled(); return m_flags & kFrozen; }
void OdDbLayerTableRecord::setIsFrozen(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kFrozen, v); }
bool OdDbLayerTableRecord::isLocked() const { assertReadEnabled(); return m_flags & kLocked; }
void OdDbLayerTableRecord::setIsLocked(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kLocked, v); }
// The stored bit has the opposite sense, so a layer with no bits set can be plotted, and the
// setter inverts its argument.
bool OdDbLayerTableRecord::isPlottable() const { assertReadEnabled(); return !(m_flags & kNoPlot); }
void OdDbLayerTableRecord::setIsPlottable(bool v) { assertWriteEnabled(); setOrClearBits(m_flags, kNoPlot, !v); }
OdCmColor OdDbLayerTableRecord::color() const { assertReadEnabled(); return m_color; }
void OdDbLayerTableRecord::setColor(const OdCmColor& c) { assertWriteEnabled(); m_color = c; }
OdUInt16 OdDbLayerTableRecord::colorIndex() const { assertReadEnabled(); return m_color.colorIndex(); }
void OdDbLayerTableRecord::setColorIndex(OdUInt16 i) { assertWriteEnabled(); m_color.setColorIndex(i); }
OdDbObjectId OdDbLayerTableRecord::linetypeObjectId() const { assertReadEnabled(); return m_linetype; }
void OdDbLayerTableRecord::setLinetypeObjectId(OdDbObjectId id) { assertWriteEnabled(); m_linetype = id; }
OdInt16 OdDbLayerTableRecord::lineWeight() const { assertReadEnabled(); return m_lineWeight; }
void OdDbLayerTableRecord::setLineWeight(OdInt16 lw) { assertWriteEnabled(); m_lineWeight = lw; }
OdInt16 OdDbLayerTableRecord::otherFileFlags() const { assertReadEnabled(); return m_otherFileFlags; }
void OdDbLayerTableRecord::setOtherFileFlags(OdInt16 bits) {
    assertWriteEnabled();
    // Drops the bits of value 1 and 4 and keeps the rest: 69, which is 64 + 4 + 1, is stored as
    // 64.
    m_otherFileFlags = static_cast<OdInt16>(bits & ~5);
}

OdResult OdDbLayerTableRecord::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbSymbolTableRecord::dwgOutFields(f);
    f->wrInt8(static_cast<OdInt8>(m_flags));
    f->wrInt32(static_cast<OdInt32>(m_color.color()));
    f->wrObjectId(m_linetype);
    f->wrInt16(m_lineWeight);
    f->wrInt16(m_otherFileFlags);
    return f->filerStatus();
}

OdResult OdDbLayerTableRecord::dwgInFields(OdDbDwgFiler* f) {
    OdDbSymbolTableRecord::dwgInFields(f);
    // The flags were written as a signed byte; going through an unsigned one brings the top bit
    // back as 128 and not as a negative number.
    m_flags = static_cast<OdUInt8>(f->rdInt8());
    m_color.setColor(static_cast<OdUInt32>(f->rdInt32()));
    m_linetype = f->rdObjectId();
    m_lineWeight = f->rdInt16();
    // The same mask as in setOtherFileFlags, so the two bits stay clear whichever way the value
    // arrives.
    m_otherFileFlags = static_cast<OdInt16>(f->rdInt16() & ~5);
    return f->filerStatus();
}

// ---- linetype ---------------------------------------------------------------

OdString OdDbLinetypeTableRecord::comments() const { assertReadEnabled(); return m_comments; }
void OdDbLinetypeTableRecord::setComments(const OdString& s) { assertWriteEnabled(); m_comments = s; }
double OdDbLinetypeTableRecord::patternLength() const { assertReadEnabled(); return m_patternLength; }
// Stored as given and not worked out from the dashes, so a caller that changes dash lengths has to
// set the total too.
void OdDbLinetypeTableRecord::setPatternLength(double l) { assertWriteEnabled(); m_patternLength = l; }
int OdDbLinetypeTableRecord::numDashes() const { assertReadEnabled(); return static_cast<int>(m_dashes.size()); }
// A negative count is taken as zero. Added dashes have length 0.0 until setDashLengthAt fills
// them, so the count has to be set before the lengths.
void OdDbLinetypeTableRecord::setNumDashes(int n) { assertWriteEnabled(); m_dashes.resize(n < 0 ? 0 : static_cast<unsigned>(n), 0.0); }
// Expects 0 <= i < numDashes(). The cast turns -1 into the largest unsigned value, far past the
// end of the list.
double OdDbLinetypeTableRecord::dashLengthAt(int i) const { assertReadEnabled(); return m_dashes.at(static_cast<unsigned>(i)); }
void OdDbLinetypeTableRecord::setDashLengthAt(int i, double l) { assertWriteEnabled(); m_dashes.at(static_cast<unsigned>(i)) = l; }
bool OdDbLinetypeTableRecord::isScaledToFit() const { assertReadEnabled(); return m_scaledToFit; }
void OdDbLinetypeTableRecord::setIsScaledToFit(bool v) { assertWriteEnabled(); m_scaledToFit = v; }

OdResult OdDbLinetypeTableRecord::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbSymbolTableRecord::dwgOutFields(f);
    f->wrString(m_comments);
    f->wrDouble(m_patternLength);
    f->wrBool(m_scaledToFit);
    f->wrInt32(static_cast<OdInt32>(m_dashes.size()));
    for (double d : m_dashes) f->wrDouble(d);
    return f->filerStatus();
}

OdResult OdDbLinetypeTableRecord::dwgInFields(OdDbDwgFiler* f) {
    OdDbSymbolTableRecord::dwgInFields(f);
    m_comments = f->rdString();
    m_patternLength = f->rdDouble();
    m_scaledToFit = f->rdBool();
    OdInt32 n = f->rdInt32();
    // The old dashes go first, so reading into a record that already has a pattern replaces it and
    // does not extend it.
    m_dashes.clear();
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) m_dashes.append(f->rdDouble());
    return f->filerStatus();
}

// ---- text style -------------------------------------------------------------

OdDbTextStyleTableRecord::OdDbTextStyleTableRecord() = default;
OdString OdDbTextStyleTableRecord::fileName() const { assertReadEnabled(); return m_fileName; }
void OdDbTextStyleTableRecord::setFileName(const OdString& s) { assertWriteEnabled(); m_fileName = s; }
OdString OdDbTextStyleTableRecord::bigFontFileName() const { assertReadEnabled(); return m_bigFont; }
void OdDbTextStyleTableRecord::setBigFontFileName(const OdString& s) { assertWriteEnabled(); m_bigFont = s; }
double OdDbTextStyleTableRecord::textSize() const { assertReadEnabled(); return m_textSize; }
void OdDbTextStyleTableRecord::setTextSize(double h) { assertWriteEnabled(); m_textSize = h; }
double OdDbTextStyleTableRecord::xScale() const { assertReadEnabled(); return m_xScale; }
void OdDbTextStyleTableRecord::setXScale(double w) { assertWriteEnabled(); m_xScale = w; }
double OdDbTextStyleTableRecord::obliquingAngle() const { assertReadEnabled(); return m_oblique; }
void OdDbTextStyleTableRecord::setObliquingAngle(double a) { assertWriteEnabled(); m_oblique = a; }
double OdDbTextStyleTableRecord::priorSize() const { assertReadEnabled(); return m_priorSize; }
void OdDbTextStyleTableRecord::setPriorSize(double h) { assertWriteEnabled(); m_priorSize = h; }
bool OdDbTextStyleTableRecord::isVertical() const { assertReadEnabled(); return m_flags & 4; }
// Vertical (4) and shape file (1) share m_flags, so each setter changes its own bit and leaves the
// other. The bits of setFlagBits are kept apart in m_genFlags.
void OdDbTextStyleTableRecord::setIsVertical(bool v) { assertWriteEnabled(); m_flags = v ? (m_flags | 4) : (m_flags & ~4); }
bool OdDbTextStyleTableRecord::isShapeFile() const { assertReadEnabled(); return m_flags & 1; }
void OdDbTextStyleTableRecord::setIsShapeFile(bool v) { assertWriteEnabled(); m_flags = v ? (m_flags | 1) : (m_flags & ~1); }
OdUInt8 OdDbTextStyleTableRecord::flagBits() const { assertReadEnabled(); return m_genFlags; }
void OdDbTextStyleTableRecord::setFlagBits(OdUInt8 f) { assertWriteEnabled(); m_genFlags = f; }
OdString OdDbTextStyleTableRecord::typeface() const { assertReadEnabled(); return m_typeface; }
void OdDbTextStyleTableRecord::setFont(const OdString& typeface, bool, bool, int, int) {
    assertWriteEnabled();
    m_typeface = typeface;
}

OdResult OdDbTextStyleTableRecord::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbSymbolTableRecord::dwgOutFields(f);
    f->wrString(m_fileName);
    f->wrString(m_bigFont);
    f->wrString(m_typeface);
    f->wrDouble(m_textSize);
    f->wrDouble(m_xScale);
    f->wrDouble(m_oblique);
    f->wrDouble(m_priorSize);
    f->wrInt8(static_cast<OdInt8>(m_flags));
    f->wrInt8(static_cast<OdInt8>(m_genFlags));
    return f->filerStatus();
}

OdResult OdDbTextStyleTableRecord::dwgInFields(OdDbDwgFiler* f) {
    OdDbSymbolTableRecord::dwgInFields(f);
    // Three strings and then four doubles follow one another with no tags, so two fields swapped
    // on one side only would load without an error but into the wrong members.
    m_fileName = f->rdString();
    m_bigFont = f->rdString();
    m_typeface = f->rdString();
    m_textSize = f->rdDouble();
    m_xScale = f->rdDouble();
    m_oblique = f->rdDouble();
    m_priorSize = f->rdDouble();
    m_flags = static_cast<OdUInt8>(f->rdInt8());
    m_genFlags = static_cast<OdUInt8>(f->rdInt8());
    return f->filerStatus();
}

// ---- dimension style --------------------------------------------------------

double OdDbDimStyleTableRecord::dimscale() const { assertReadEnabled(); return m_dimscale; }
void OdDbDimStyleTableRecord::setDimscale(double v) { assertWriteEnabled(); m_dimscale = v; }
double OdDbDimStyleTableRecord::dimtxt() const { assertReadEnabled(); return m_dimtxt; }
void OdDbDimStyleTableRecord::setDimtxt(double v) { assertWriteEnabled(); m_dimtxt = v; }
double OdDbDimStyleTableRecord::dimasz() const { assertReadEnabled(); return m_dimasz; }
void OdDbDimStyleTableRecord::setDimasz(double v) { assertWriteEnabled(); m_dimasz = v; }
OdDbObjectId OdDbDimStyleTableRecord::dimtxsty() const { assertReadEnabled(); return m_dimtxsty; }
void OdDbDimStyleTableRecord::setDimtxsty(OdDbObjectId id) { assertWriteEnabled(); m_dimtxsty = id; }

OdResult OdDbDimStyleTableRecord::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbSymbolTableRecord::dwgOutFields(f);
    f->wrDouble(m_dimscale);
    f->wrDouble(m_dimtxt);
    f->wrDouble(m_dimasz);
    // The text style is stored as an object id, not by name, so renaming that style does not
    // affect the dimension style.
    f->wrObjectId(m_dimtxsty);
    return f->filerStatus();
}

OdResult OdDbDimStyleTableRecord::dwgInFields(OdDbDwgFiler* f) {
    OdDbSymbolTableRecord::dwgInFields(f);
    m_dimscale = f->rdDouble();
    m_dimtxt = f->rdDouble();
    m_dimasz = f->rdDouble();
    m_dimtxsty = f->rdObjectId();
    return f->filerStatus();
}
