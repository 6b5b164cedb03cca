/*
 * Reads, changes and extends the host's linked lists of typed values in place. A node is found
 * either as the nth one with a code or as the value that directly follows a key node. The Put and
 * Take overloads then pick the union member from the C++ type of the argument, not from the node's
 * code, so callers must pass the type that belongs to the code. The public functions at the end
 * only choose an overload and, for arrays, turn away null pointers. Lists remain the caller's to
 * release.
 */
#include "sharekit/ImResbuf.h"

#include <cstring>

#include "host/icut.h"

namespace {

// Each value kind as a pair of plain accessors on a node.
void Put(sds_resbuf* rb, int v) { rb->resval.rint = static_cast<short>(v); }
// The node holds 32 bits, so a wider long is cut to them.
void Put(sds_resbuf* rb, long v) { rb->resval.rlong = static_cast<std::int32_t>(v); }
void Put(sds_resbuf* rb, double v) { rb->resval.rreal = v; }
// Three coordinates are read in any case, so p must point to three doubles.
void Put(sds_resbuf* rb, const double* p) { for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i]; }
void Put(sds_resbuf* rb, const std::int32_t* n) { rb->resval.rlname[0] = n[0]; rb->resval.rlname[1] = n[1]; }
// Strings cannot be stored by plain assignment: the node owns its text, and the old one has to be
// freed.
void Put(sds_resbuf* rb, const CString& s) { IM_RstringAssign(rb, s); }

void Take(const sds_resbuf* rb, int& v) { v = rb->resval.rint; }
void Take(const sds_resbuf* rb, long& v) { v = rb->resval.rlong; }
void Take(const sds_resbuf* rb, double& v) { v = rb->resval.rreal; }
// The receiving array needs room for three doubles.
void Take(const sds_resbuf* rb, double* p) { for (int i = 0; i < 3; ++i) p[i] = rb->resval.rpoint[i]; }
void Take(const sds_resbuf* rb, std::int32_t* n) { n[0] = rb->resval.rlname[0]; n[1] = rb->resval.rlname[1]; }
void Take(const sds_resbuf* rb, CString& s) { s = rb->resval.rstring; }

// When there is no such node out keeps its value, so a caller can preset a default.
template <class T>
int GetValue(sds_resbuf* list, T& out, int code, int occurrence) {
    const sds_resbuf* rb = IM_GetSubResbuf(list, code, occurrence);
    if (!rb) return 0;
    Take(rb, out);
    return 1;
}

// Overwrites the node or, when the first occurrence is missing, appends a new one. In a list
// without code 62, occurrence 1 adds a node at the tail, while occurrence 2 gives 0 and leaves the
// list as it was.
template <class T>
int SetValue(sds_resbuf* list, const T& value, int code, int occurrence) {
    if (sds_resbuf* rb = IM_GetSubResbuf(list, code, occurrence)) {
        Put(rb, value);
        return 1;
    }
    // A null list cannot be started here, as the caller would have no way to learn its new head.
    if (occurrence > 1 || !list) return 0;
    sds_resbuf* node = icutNewRb(code);
    if (!node) return 0;
    Put(node, value);
    return IM_AddRbToTail(list, node) ? 1 : 0;
}

// The comparison is exact, case included, and a node without a string matches no key.
bool KeyMatches(const sds_resbuf* rb, const CString& key) {
    return rb->resval.rstring && key.Compare(rb->resval.rstring) == 0;
}
// The node's 16-bit value, sign-extended, against the whole key: a key outside
// the 16-bit range matches nothing.
bool KeyMatches(const sds_resbuf* rb, int key) { return rb->resval.rint == key; }

// The value node of the first pair (code, key) -> valueCode, or null.
template <class K>
sds_resbuf* FindPairValue(sds_resbuf* list, int code, const K& key, int valueCode) {
    for (sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        // The value must be the very next node. With code 1000, key "ROWS" and valueCode 1070, the
        // list 1000 "ROWS", 1040 2.5, 1000 "ROWS", 1070 7 skips the first pair and yields the 1070
        // node. A string key requires a code whose nodes hold strings, since KeyMatches reads that
        // member.
        if (rb->restype == code && KeyMatches(rb, key) && rb->rbnext && rb->rbnext->restype == valueCode)
            return rb->rbnext;
    }
    return nullptr;
}

// As with single values, out is left alone when the pair is missing.
template <class K, class T>
int GetPair(sds_resbuf* list, int code, const K& key, int valueCode, T& out) {
    const sds_resbuf* rb = FindPairValue(list, code, key, valueCode);
    if (!rb) return 0;
    Take(rb, out);
    return 1;
}

// Unlike SetValue this adds nothing: a missing pair gives 0.
template <class K, class T>
int SetPair(sds_resbuf* list, int code, const K& key, int valueCode, const T& value) {
    sds_resbuf* rb = FindPairValue(list, code, key, valueCode);
    if (!rb) return 0;
    Put(rb, value);
    return 1;
}

}  // namespace

// Occurrences count from 1, and 0 or less acts as 1. In a list with codes 10, 40, 10, occurrence 2
// of code 10 is the third node.
sds_resbuf* IM_GetSubResbuf(sds_resbuf* list, int code, int occurrence) {
    int count = 0;
    for (sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype == code && ++count >= occurrence) return rb;
    }
    return nullptr;
}

// Answers the new last node, which can be passed as list to the next append to save the walk. A
// null tail just finds the current end. The tail may be a whole list, but not nodes already in
// this one, which would close a ring and keep the second loop running.
sds_resbuf* IM_AddRbToTail(sds_resbuf* list, sds_resbuf* tail) {
    if (!list) return nullptr;
    sds_resbuf* last = list;
    while (last->rbnext) last = last->rbnext;
    last->rbnext = tail;
    while (last->rbnext) last = last->rbnext;
    return last;
}

// Removes the first match after the head. The head itself is not examined, so the caller's pointer
// to the list stays valid.
int IM_DelSegFromRb(sds_resbuf* list, int code) {
    for (sds_resbuf* rb = list; rb && rb->rbnext; rb = rb->rbnext) {
        sds_resbuf* next = rb->rbnext;
        if (next->restype == code) {
            rb->rbnext = next->rbnext;
            // icutRelRb frees a whole chain, so the node is cut off first; otherwise the rest of
            // the list would go with it.
            next->rbnext = nullptr;
            icutRelRb(next);
            return 1;
        }
    }
    return 0;
}

// Group code 5 carries the handle in an entity list.
int IM_DelHandleFromRb(sds_resbuf* list) { return IM_DelSegFromRb(list, 5); }

// Group code 0 holds the entity type, such as "INSERT"; the result is empty when the list has
// none.
CString IM_GetRbEntType(sds_resbuf* list) {
    const sds_resbuf* rb = IM_GetSubResbuf(list, 0, 1);
    return rb && rb->resval.rstring ? CString(rb->resval.rstring) : CString();
}

int IM_RstringAssign(sds_resbuf* node, const char* text) {
    if (!node) return 0;
    // Copied before the old string goes, so the node's own string may be given.
    const std::size_t n = text ? std::strlen(text) : 0;
    // One byte more for the terminator, so a null text becomes an empty string and not a null
    // pointer.
    char* copy = static_cast<char*>(icad_malloc(n + 1));
    if (n) std::memcpy(copy, text, n);
    copy[n] = '\0';
    // The old string must come from the host's allocator, as this frees it with icad_free.
    icad_free(node->resval.rstring);
    node->resval.rstring = copy;
    return 1;
}

int IM_GetRbValueOf(sds_resbuf* l, int& v, int c, int n) { return GetValue(l, v, c, n); }
int IM_GetRbValueOf(sds_resbuf* l, long& v, int c, int n) { return GetValue(l, v, c, n); }
int IM_GetRbValueOf(sds_resbuf* l, double& v, int c, int n) { return GetValue(l, v, c, n); }
// Take writes through the pointer, so a null array is answered with 0 before the list is searched.
int IM_GetRbValueOf(sds_resbuf* l, double* p, int c, int n) { return p ? GetValue(l, p, c, n) : 0; }
int IM_GetRbValueOf(sds_resbuf* l, std::int32_t* e, int c, int n) { return e ? GetValue(l, e, c, n) : 0; }
int IM_GetRbValueOf(sds_resbuf* l, CString& v, int c, int n) { return GetValue(l, v, c, n); }

int IM_SetRbValueOf(sds_resbuf* l, int v, int c, int n) { return SetValue(l, v, c, n); }
int IM_SetRbValueOf(sds_resbuf* l, long v, int c, int n) { return SetValue(l, v, c, n); }
int IM_SetRbValueOf(sds_resbuf* l, double v, int c, int n) { return SetValue(l, v, c, n); }
// The null test also keeps SetValue from appending a node that has no value to hold.
int IM_SetRbValueOf(sds_resbuf* l, const double* p, int c, int n) { return p ? SetValue(l, p, c, n) : 0; }
int IM_SetRbValueOf(sds_resbuf* l, const std::int32_t* e, int c, int n) { return e ? SetValue(l, e, c, n) : 0; }
int IM_SetRbValueOf(sds_resbuf* l, const CString& v, int c, int n) { return SetValue(l, v, c, n); }

// The string-key forms find the key node by its text and the int forms further down by its 16-bit
// value.
int IM_GetNextValueOf(sds_resbuf* l, int c, const CString& k, int d, int& v) { return GetPair(l, c, k, d, v); }
int IM_GetNextValueOf(sds_resbuf* l, int c, const CString& k, int d, double& v) { return GetPair(l, c, k, d, v); }
int IM_GetNextValueOf(sds_resbuf* l, int c, const CString& k, int d, CString& v) { return GetPair(l, c, k, d, v); }
int IM_SetNextValueOf(sds_resbuf* l, int c, const CString& k, int d, int v) { return SetPair(l, c, k, d, v); }
int IM_SetNextValueOf(sds_resbuf* l, int c, const CString& k, int d, double v) { return SetPair(l, c, k, d, v); }
int IM_SetNextValueOf(sds_resbuf* l, int c, const CString& k, int d, const CString& v) { return SetPair(l, c, k, d, v); }
int IM_GetNextValueOf(sds_resbuf* l, int c, int k, int d, int& v) { return GetPair(l, c, k, d, v); }
int IM_GetNextValueOf(sds_resbuf* l, int c, int k, int d, double& v) { return GetPair(l, c, k, d, v); }
int IM_GetNextValueOf(sds_resbuf* l, int c, int k, int d, CString& v) { return GetPair(l, c, k, d, v); }
// p needs room for three doubles, as in the single-value form.
int IM_GetNextValueOf(sds_resbuf* l, int c, int k, int d, double* p) { return p ? GetPair(l, c, k, d, p) : 0; }
int IM_SetNextValueOf(sds_resbuf* l, int c, int k, int d, int v) { return SetPair(l, c, k, d, v); }
int IM_SetNextValueOf(sds_resbuf* l, int c, int k, int d, double v) { return SetPair(l, c, k, d, v); }
int IM_SetNextValueOf(sds_resbuf* l, int c, int k, int d, const CString& v) { return SetPair(l, c, k, d, v); }
