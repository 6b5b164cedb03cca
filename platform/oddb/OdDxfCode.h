#pragma once
// Value type of a DXF group code, as result buffers and extended data use it.
namespace OdDxfCode {
enum Type {
    Unknown = 0,
    Name,        // string naming something (0-9 ...)
    String,
    Bool,
    Integer8,
    Integer16,
    Integer32,
    Integer64,
    Double,
    Angle,
    Point,       // three doubles in one buffer
    BinaryChunk,
    LayerName,
    Handle,
    ObjectId,
    SoftPointerId,
    HardPointerId,
    SoftOwnershipId,
    HardOwnershipId
};
Type _getType(int code);
}  // namespace OdDxfCode
