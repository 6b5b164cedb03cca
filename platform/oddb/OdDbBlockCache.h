#pragma once
// What a block definition shows, worked out once per definition and kept
// until the definition or one it uses changes, and the walk through nested
// references that drawing and measuring share. Database internals: no
// recursion per nesting level, so a damaged or crafted drawing of any depth
// cannot exhaust the stack.
#include <cstdint>
#include <functional>
#include <memory>

#include "oddb/OdCmColor.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdRxObject.h"
#include "oddb/ge/OdGeExtents3d.h"
#include "oddb/ge/OdGeMatrix3d.h"

class OdDbAttributeDefinition;
class OdDbBlockReference;
class OdDbDatabase;
class OdDbEntity;
class OdDbObject;
class OdGiWorldDraw;
struct OdDbBlockDrawing;

// References nested deeper than this draw nothing.
constexpr std::uint64_t kOdDbMaxBlockNesting = 1000;
// The most entities one reference's walk visits (a tree of blocks may expand
// to far more).
constexpr std::uint64_t kOdDbMaxWalkLeaves = 4000000;

struct OdDbBlockInfo {
    OdGeExtents3d extents;                     // block coordinates; invalid when it shows nothing
    std::uint64_t height = 1;                  // levels of definitions, itself included
    std::uint64_t leaves = 0;                  // entities shown when every reference is expanded
    bool tooDeep() const { return height > kOdDbMaxBlockNesting; }
};

// What the database keeps of one definition: its information, and what it
// draws once a reference has drawn it.
struct OdDbBlockEntry {
    OdDbBlockInfo info;
    std::shared_ptr<const OdDbBlockDrawing> drawing;
};

// The definition's information, worked out when it is not kept (for it and
// the definitions it uses). A default one for a null or foreign id.
OdDbBlockInfo odDbBlockInfo(const OdDbObjectId& block);

// Forgets what is kept of the definition that holds o (o itself, an entity of
// it, or a part of such an entity) and of every definition using it; a text
// style, dimension style or linetype that changes may reshape any definition,
// as may an entity whose owners lead to no definition.
// Called for every change to an object of the database.
void odDbBlockContentsChanged(OdDbDatabase* db, const OdDbObject* o);

// Whether the definition's information, or its drawing, is kept now.
bool odDbBlockInfoKept(const OdDbObjectId& block);
bool odDbBlockDrawingKept(const OdDbObjectId& block);
// How many definition drawings the database has recorded so far.
std::uint64_t odDbBlockDrawingsRecorded(const OdDbDatabase* db);

// Whether some definition of the database nests deeper than kOdDbMaxBlockNesting.
bool odDbHasTooDeepBlocks(OdDbDatabase* db);

// One entity of a definition as a reference shows it: the transform from its
// block to the world and the colour and layer the references around it hand
// down to by-block parts and parts on layer "0".
struct OdDbShownEntity {
    const OdDbEntity* entity;  // in its block's coordinates
    OdGeMatrix3d xform;
    OdCmColor byBlockColor;
    OdDbObjectId zeroLayer;    // for parts on layer "0"
    bool attribute;            // of a nested reference: keeps its own layer
};

// Calls visit for each entity the reference's definition shows, through
// nested references (each nested reference's attributes after its contents),
// in drawing order; constant attribute definitions come as texts. Nested
// references to definitions nested too deep show nothing; one to a definition
// the walk is already inside shows only its attributes. given is the colour
// and layer in force for the reference itself, zeroLayer the drawing's layer
// "0". Stops when visit answers false or after kOdDbMaxWalkLeaves entities;
// answers false when it stopped early.
bool odDbWalkReference(const OdDbBlockReference* ref, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
                       const OdDbObjectId& zeroLayer, const std::function<bool(const OdDbShownEntity&)>& visit);

// Draws what the reference's definition shows (not the reference's own
// attributes): each definition's primitives are recorded once, in its own
// coordinates, and played back through the reference's transform, nested
// references with their transforms composed on a stack of its own; under a
// transform that does not keep shapes circles and arcs come as runs of
// chords. Parts that draw from more than themselves (dimensions, entities of
// modules) are drawn from a copy moved into place. given and zeroLayer as
// for odDbWalkReference; stops when wd asks to or after kOdDbMaxWalkLeaves
// primitives.
void odDbDrawReference(const OdDbBlockReference* ref, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
                       const OdDbObjectId& zeroLayer, OdGiWorldDraw* wd);

// The colour and layer a reference hands down, from what is in force for it.
void odDbHandedDown(const OdDbBlockReference* ref, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
                    const OdDbObjectId& zeroLayer, OdCmColor& color, OdDbObjectId& layer);

// Adds what the reference's definition shows to extents (world coordinates of
// the reference); nothing for a definition nested too deep.
void odDbAddReferenceContents(const OdDbBlockReference* ref, OdGeExtents3d& extents);

// A constant attribute definition as the text a reference shows for it.
OdSmartPtr<OdDbEntity> odDbConstantAttributeText(const OdDbAttributeDefinition* def);
