#pragma once
// Tags of a record that its entity does not model, kept as read and written
// back: those of a polyline's head, and what a VERTEX or SEQEND record holds
// of its own.
#include <vector>

#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdString.h"

struct OdDbKeptTag {
    int code = 0;
    OdString value;  // the value's text
};
typedef std::vector<OdDbKeptTag> OdDbKeptTags;

// A VERTEX's or SEQEND's own tags: its application groups (written before its
// owner), its common part (layer, colour, linetype ...) and the tags its
// polyline does not model, extended data last. Empty for a record made anew,
// which takes its polyline's layer.
struct OdDbSubRecord {
    OdDbKeptTags groups, common, rest;
};

namespace oddbkept {

inline void fileOut(OdDbDwgFiler* f, const OdDbKeptTags& tags) {
    f->wrInt32(static_cast<OdInt32>(tags.size()));
    for (const OdDbKeptTag& t : tags) {
        f->wrInt32(t.code);
        f->wrString(t.value);
    }
}

inline void fileIn(OdDbDwgFiler* f, OdDbKeptTags& tags) {
    tags.clear();
    for (OdInt32 i = 0, n = f->rdInt32(); i < n && f->filerStatus() == eOk; ++i) {
        OdDbKeptTag t;
        t.code = f->rdInt32();
        t.value = f->rdString();
        if (f->filerStatus() == eOk) tags.push_back(t);
    }
}

// Application groups name other objects: they go with undo only, as handles do.
inline void fileOut(OdDbDwgFiler* f, const OdDbSubRecord& r) {
    fileOut(f, f->filerType() == OdDbDwgFiler::kUndoFiler ? r.groups : OdDbKeptTags());
    fileOut(f, r.common);
    fileOut(f, r.rest);
}

inline void fileIn(OdDbDwgFiler* f, OdDbSubRecord& r) {
    fileIn(f, r.groups);
    fileIn(f, r.common);
    fileIn(f, r.rest);
}

}  // namespace oddbkept
