/*
 * Carries extended data between the host's sds_resbuf lists and the database's OdResBuf chains.
 * HostListToXData converts one way; GetTableXData fetches an object's data for one application and
 * converts it back, and ReadTableXData takes a single number out of that. Both converters copy
 * node by node and let the kind of the group code choose the value field.
 */
#include "quarvel/summary/TableXData.h"

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "sharekit/ImResbuf.h"

OdResBufPtr HostListToXData(const sds_resbuf* list)
{
    OdResBufPtr head, tail;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        OdResBufPtr node;
        switch (icutValueKind(rb->restype)) {
        case RTSTR:
            node = OdResBuf::newRb(rb->restype, OdString::fromGbk(rb->resval.rstring ? rb->resval.rstring : ""));
            break;
        case RTREAL: node = OdResBuf::newRb(rb->restype, rb->resval.rreal); break;
        case RTSHORT:
            node = OdResBuf::newRb(rb->restype);
            // Only 16 bits are stored, so a number comes back unchanged just between -32768 and
            // 32767.
            node->setInt16(static_cast<OdInt16>(rb->resval.rint));
            break;
        case RTLONG: node = OdResBuf::newRb(rb->restype, static_cast<OdInt32>(rb->resval.rlong)); break;
        case RT3DPOINT:
            node = OdResBuf::newRb(rb->restype,
                                   OdGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]));
            break;
        // One value of another kind voids the whole result, so no half-converted record is passed
        // on.
        default: return OdResBufPtr();
        }
        if (tail.isNull())
            head = node;
        else
            tail->setNext(node.get());
        tail = node;
    }
    return head;
}

namespace {

sds_resbuf* XDataToHostList(const OdResBuf* xdata)
{
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    for (OdResBufPtr rb(const_cast<OdResBuf*>(xdata)); !rb.isNull(); rb = rb->next()) {
        const int code = rb->restype();
        sds_resbuf* node = icutNewRb(code);
        switch (icutValueKind(code)) {
        // The string is copied because the host list outlives the chain it came from.
        case RTSTR: node->resval.rstring = icutNewString(rb->getString().toGbk().c_str()); break;
        case RTREAL: node->resval.rreal = rb->getDouble(); break;
        case RTSHORT: node->resval.rint = rb->getInt16(); break;
        case RTLONG: node->resval.rlong = rb->getInt32(); break;
        case RT3DPOINT: {
            const OdGePoint3d p = rb->getPoint3d();
            node->resval.rpoint[0] = p.x;
            node->resval.rpoint[1] = p.y;
            node->resval.rpoint[2] = p.z;
            break;
        }
        // Here a value of another kind keeps its node, so the later nodes hold their places.
        default: break;
        }
        if (tail)
            tail->rbnext = node;
        else
            head = node;
        tail = node;
    }
    return head;
}

}  // namespace

bool HasTableXData(const OdDbObject* object, const char* application)
{
    return object && !object->xData(OdString::fromGbk(application)).isNull();
}

// Null means that the object did not open or has no data for the application. Otherwise the caller
// owns the list and frees it with icutRelRb.
sds_resbuf* GetTableXData(OdDbObjectId id, const char* application)
{
    OdDbObjectPtr object;
    try {
        object = id.openObject(OdDb::kForRead);
    } catch (const OdError&) {
        return nullptr;
    }
    if (object.isNull())
        return nullptr;
    OdResBufPtr xdata = object->xData(OdString::fromGbk(application));
    return xdata.isNull() ? nullptr : XDataToHostList(xdata.get());
}

bool ReadTableXData(OdDbObjectId id, const char* application, int& value)
{
    sds_resbuf* data = GetTableXData(id, application);
    if (!data)
        return false;
    // 1070 is the code under which SetTableXData stores its number.
    const bool found = IM_GetRbValueOf(data, value, 1070, 1) != 0;
    icutRelRb(data);
    return found;
}
