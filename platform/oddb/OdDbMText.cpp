/*
 * Lays out, draws, transforms and files multi-line text, and reads and writes it as DXF. parse()
 * turns the coded contents into spans of one look, layout() wraps these into pieces placed in the
 * text's own plane, and worldDraw() and getBoundingPoints() carry the pieces into the world along
 * the axes from frame(). No layout is stored: each call works it out again from the fields, so the
 * setters have nothing to invalidate. The DXF reader and writer at the end work through the public
 * methods and are registered by a static object.
 */
#include "oddb/OdDbMText.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbGeomUtil.h"
#include "oddb/OdDbSymbolTable.h"
#include "oddb/OdDbSymbolTableRecord.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbMText, OdDbEntity, L"MTEXT")

OdGePoint3d OdDbMText::location() const { assertReadEnabled(); return m_location; }
void OdDbMText::setLocation(const OdGePoint3d& p) { assertWriteEnabled(); m_location = p; }
OdGeVector3d OdDbMText::normal() const { assertReadEnabled(); return m_normal; }
void OdDbMText::setNormal(const OdGeVector3d& n) {
    assertWriteEnabled();
    // A zero vector falls back to the Z axis. frame() needs unit length here, as it projects the
    // direction with a plain dot product.
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
}
OdGeVector3d OdDbMText::direction() const { assertReadEnabled(); return m_direction; }
void OdDbMText::setDirection(const OdGeVector3d& d) {
    assertWriteEnabled();
    // A zero vector has no direction to take, so the old one stays.
    if (!d.isZeroLength()) m_direction = d.normal();
}
double OdDbMText::textHeight() const { assertReadEnabled(); return m_height; }
void OdDbMText::setTextHeight(double h) {
    assertWriteEnabled();
    // Zero, negative and NaN heights are ignored and the old height stays.
    if (h > 0) m_height = h;
}
double OdDbMText::width() const { assertReadEnabled(); return m_width; }
// Anything not above 0 becomes 0, which layout() takes as no wrapping.
void OdDbMText::setWidth(double w) { assertWriteEnabled(); m_width = w > 0 ? w : 0; }
OdDbMText::AttachmentPoint OdDbMText::attachment() const { assertReadEnabled(); return m_attachment; }
void OdDbMText::setAttachment(AttachmentPoint a) {
    assertWriteEnabled();
    // readMText() casts whatever integer the file has, so the range is checked here; layout()
    // derives row and column from this value.
    if (a >= kTopLeft && a <= kBottomRight) m_attachment = a;
}
double OdDbMText::lineSpacingFactor() const { assertReadEnabled(); return m_spacing; }
void OdDbMText::setLineSpacingFactor(double f) {
    assertWriteEnabled();
    if (f > 0) m_spacing = f;
}
OdDbObjectId OdDbMText::textStyle() const { assertReadEnabled(); return m_style; }
void OdDbMText::setTextStyle(const OdDbObjectId& id) { assertWriteEnabled(); m_style = id; }
OdString OdDbMText::contents() const { assertReadEnabled(); return m_contents; }
void OdDbMText::setContents(const OdString& s) { assertWriteEnabled(); m_contents = s; }

namespace {

// A stretch of the contents in one height and colour; breaks end lines.
struct Span {
    std::wstring text;
    double height = 0;
    bool hasColor = false;
    OdCmColor color;
    bool lineBreak = false;  // a break, not text
};

// The look in force while parsing; '{' saves a copy and '}' brings it back.
struct State {
    double height = 0;
    bool hasColor = false;
    OdCmColor color;
};

// The argument of a code up to its ';' (the rest of the text without one).
std::wstring argument(const std::wstring& s, size_t& i) {
    // Moves i past the ';' as well. For "H2.5;abc" with i after the H it returns "2.5" and leaves
    // i at the a.
    const size_t end = s.find(L';', i);
    std::wstring a = s.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i);
    i = end == std::wstring::npos ? s.size() : end + 1;
    return a;
}

// One pass over the contents, where i already stands past the character being handled. Each case
// must consume exactly its own argument, or the rest would show up as text. The given height
// applies until a code changes it.
std::vector<Span> parse(const std::wstring& s, double height) {
    std::vector<Span> out;
    std::vector<State> stack;
    State st;
    st.height = height;
    // Appends to the last span while the look is unchanged, otherwise opens a new one. Colours are
    // compared only when one is set, since the colour value means nothing without hasColor.
    auto put = [&](const std::wstring& t) {
        if (out.empty() || out.back().lineBreak || out.back().height != st.height ||
            out.back().hasColor != st.hasColor || (st.hasColor && out.back().color != st.color))
            out.push_back(Span{L"", st.height, st.hasColor, st.color, false});
        out.back().text += t;
    };
    // The break carries the current height, from which layout() sizes a line that has no text.
    auto lineBreak = [&]() { out.push_back(Span{L"", st.height, false, OdCmColor(), true}); };
    for (size_t i = 0; i < s.size();) {
        const wchar_t ch = s[i++];
        if (ch == L'{') {
            stack.push_back(st);
        } else if (ch == L'}') {
            // A '}' without its '{' is dropped and changes nothing.
            if (!stack.empty()) st = stack.back(), stack.pop_back();
        } else if (ch == L'^' && i < s.size()) {
            const wchar_t c = s[i++];
            if (c == L'J') lineBreak();
            else if (c == L'I') put(L" ");
            else if (c == L' ') put(L"^");
        } else if (ch != L'\\' || i >= s.size()) {
            // Plain characters, and also a caret or backslash that ends the contents with nothing
            // after it.
            put(std::wstring(1, ch));
        } else {
            const wchar_t code = s[i++];
            switch (code) {
            case L'P': case L'N': case L'X': lineBreak(); break;
            case L'~': put(L"\u00a0"); break;
            case L'\\': case L'{': case L'}': put(std::wstring(1, code)); break;
            case L'H': {
                const std::wstring a = argument(s, i);
                const double v = std::wcstod(a.c_str(), nullptr);
                // A trailing x makes the value a factor: at height 2.5, "\H2x;" gives 5 while
                // "\H2;" gives 2. Zero, negative or non-finite values leave the height alone.
                if (v > 0 && std::isfinite(v)) st.height = !a.empty() && (a.back() == L'x' || a.back() == L'X') ? st.height * v : v;
                break;
            }
            case L'C': {
                const long v = std::wcstol(argument(s, i).c_str(), nullptr, 10);
                // An index outside 1 to 255 ends the override, so the text goes back to the
                // entity's own colour in worldDraw().
                st.hasColor = v >= 1 && v <= 255;
                if (st.hasColor) st.color.setColorIndex(static_cast<OdUInt16>(v));
                break;
            }
            case L'c': {
                const unsigned long v = std::wcstoul(argument(s, i).c_str(), nullptr, 10);
                st.hasColor = true;
                st.color.setRGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
                break;
            }
            case L'S': {
                // A stacked fraction: numerator and denominator on one line.
                std::wstring a = argument(s, i);
                // All three separators come out as a slash: 1^2, 1#2 and 1/2 read 1/2.
                std::replace(a.begin(), a.end(), L'^', L'/');
                std::replace(a.begin(), a.end(), L'#', L'/');
                put(a);
                break;
            }
            case L'U':
                // Needs the plus and four characters after it: "\U+00B0" gives the degree sign,
                // and i skips all five. Otherwise only the \U is dropped.
                if (i + 5 <= s.size() && s[i] == L'+') {
                    put(std::wstring(1, static_cast<wchar_t>(std::wcstol(s.substr(i + 1, 4).c_str(), nullptr, 16))));
                    i += 5;
                }
                break;
            // These codes have an argument, which must be consumed with them or it would be shown
            // as text.
            case L'f': case L'F': case L'Q': case L'W': case L'T': case L'A': case L'p': argument(s, i); break;
            // These have no argument; calling argument() here would swallow text up to the next
            // ';'.
            case L'L': case L'l': case L'O': case L'o': case L'K': case L'k': break;
            // An unknown code loses its backslash and stays as a letter.
            default: put(std::wstring(1, code)); break;
            }
        }
    }
    return out;
}

bool breaksAnywhere(wchar_t c) { return c >= 0x2E80; }  // CJK: a line may break between any two

// Pen advance of a text in a style at a height.
double advanceOf(OdGiTextStyle& style, double height, const std::wstring& t) {
    if (t.empty()) return 0;
    // Leaves the style at this height, so a caller that shares the style must set its own size
    // before using it.
    style.setTextSize(height);
    const std::vector<OdGiGlyph> g = style.layout(OdString(t), -1, false);
    // The last glyph's position plus its advance, not the ink's edge, so trailing spaces count and
    // words join up.
    return g.empty() ? 0 : g.back().x + g.back().advance;
}

}  // namespace

OdString OdDbMText::text() const {
    assertReadEnabled();
    std::wstring out;
    // Only breaks in the contents give "\n"; lines wrapped to the width do not show here.
    for (const Span& s : parse(m_contents.str(), m_height)) out += s.lineBreak ? L"\n" : s.text;
    return OdString(out);
}

// Works in three steps: words are filled into lines, lines get their baselines, then the
// attachment point shifts everything and neighbouring pieces are joined.
std::vector<OdDbMText::Piece> OdDbMText::layout() const {
    assertReadEnabled();
    OdGiTextStyle style;
    fromOdDbTextStyle(style, m_style);
    // getBoundingPoints() and worldDraw() set the same scale; a different one here would make the
    // drawn text miss its measured places.
    style.setXScale(1.0);
    struct Line {
        std::vector<Piece> pieces;
        double width = 0, height = 0;
    };
    // Starts with one line, so lines.back() is valid even for empty contents.
    std::vector<Line> lines(1);
    auto add = [&](const Span& s, const std::wstring& word) {
        Line& line = lines.back();
        const double w = advanceOf(style, s.height, word);
        const bool space = word.find_first_not_of(L' ') == std::wstring::npos;
        // With width 10, a line at 8 and a word of 3, 11 exceeds 10 and a new line starts. An
        // empty line takes any word, so one wider than the column stands alone instead of leaving
        // a blank line before it. The small tolerance keeps rounding from wrapping an exact fit.
        if (m_width > 0 && line.width > 0 && line.width + w > m_width * (1 + 1e-9)) {
            if (space) return;  // the break takes the space
            lines.emplace_back();
        }
        Line& to = lines.back();
        // Spaces at the start of a line are dropped, except on the first line, where they indent.
        if (space && to.width == 0 && lines.size() > 1) return;
        Piece p;
        p.text = OdString(word);
        // Measured from the start of the line for now; the shift for alignment comes once all
        // widths are known.
        p.x = to.width;
        p.height = s.height;
        p.hasColor = s.hasColor;
        p.color = s.color;
        to.pieces.push_back(p);
        to.width += w;
        // The tallest piece sets the line's height, and with it the distance from the line above.
        to.height = std::max(to.height, s.height);
    };
    for (const Span& s : parse(m_contents.str(), m_height)) {
        if (s.lineBreak) {
            // A line with no text takes the height in force at its break, so blank lines keep
            // their room.
            if (lines.back().height == 0) lines.back().height = s.height;
            lines.emplace_back();
            continue;
        }
        // Words: runs of letters with the space after them; CJK characters one by one.
        std::wstring word;
        for (wchar_t c : s.text) {
            if (breaksAnywhere(c)) {
                if (!word.empty()) add(s, word), word.clear();
                add(s, std::wstring(1, c));
            } else if (c == L' ') {
                if (!word.empty()) add(s, word), word.clear();
                add(s, L" ");
            } else {
                word += c;
            }
        }
        // A word also ends with its span, because a piece has only one height and colour.
        if (!word.empty()) add(s, word);
    }
    // Lines from the top: the first baseline a capital height down, the next
    // ones 5/3 of their height apart, times the spacing factor.
    double y = 0, widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        // Only a last line without text gets here with no height, since other empty lines took
        // theirs from the break.
        if (line.height == 0) line.height = m_height;
        // At height 2.5 and factor 1 the baselines are at -2.5 and then about -6.67.
        y -= i == 0 ? line.height : line.height * 5.0 / 3.0 * m_spacing;
        widest = std::max(widest, line.width);
        for (Piece& p : line.pieces) {
            p.y = y;
            p.line = static_cast<int>(i);
        }
    }
    // The total runs from the top to the last baseline, so bottom attachment puts that baseline at
    // the location. Without a width the widest line serves as the column.
    const double total = -y, column = m_width > 0 ? m_width : widest;
    // Attachments run 1 to 9 by rows: kMiddleRight is 6, so a is 5, h is 2 and v is 1.
    const int a = static_cast<int>(m_attachment) - 1;
    const int h = a % 3, v = a / 3;  // 0 left, 1 centre, 2 right; 0 top, 1 middle, 2 bottom
    const double dy = v == 0 ? 0 : v == 1 ? total / 2 : total;
    const double dx = h == 0 ? 0 : h == 1 ? -column / 2 : -column;
    std::vector<Piece> out;
    for (const Line& line : lines)
        for (Piece p : line.pieces) {
            // Centred in a column of 10, a line of 6 moves 2 in; with dx at -5 it runs from -3 to
            // 3 about the location.
            const double inColumn = h == 0 ? 0 : h == 1 ? (column - line.width) / 2 : column - line.width;
            p.x += dx + inColumn;
            p.y += dy;
            // Runs of one look on a line are drawn together.
            if (!out.empty() && out.back().line == p.line && out.back().height == p.height &&
                out.back().hasColor == p.hasColor && (!p.hasColor || out.back().color == p.color) &&
                std::fabs(out.back().x + advanceOf(style, p.height, out.back().text.str()) - p.x) < 1e-9 * (1 + std::fabs(p.x))) {
                // The run so far is measured as a whole and must end where this piece starts. It
                // keeps the position of its first piece.
                out.back().text = OdString(out.back().text.str() + p.text.str());
                continue;
            }
            out.push_back(p);
        }
    return out;
}

void OdDbMText::frame(OdGeVector3d& x, OdGeVector3d& y) const {
    // Takes out the part along the normal, so the lines stay in the text's plane: normal (0,0,1)
    // and direction (1,0,1) give (1,0,0).
    x = m_direction - m_normal * m_direction.dotProduct(m_normal);
    // A direction along the normal leaves nothing to project, so the plane's own first axis is
    // used.
    if (x.isZeroLength()) {
        OdGeVector3d unused;
        oddbgeom::planeAxes(m_normal, x, unused);
    }
    x = x.normal();
    y = m_normal.crossProduct(x).normal();
}

void OdDbMText::getBoundingPoints(OdGePoint3dArray& corners) const {
    assertReadEnabled();
    OdGeVector3d xd, yd;
    frame(xd, yd);
    OdGiTextStyle style;
    fromOdDbTextStyle(style, m_style);
    style.setXScale(1.0);
    // Without pieces these zeros stay, and all four corners fall on the location.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const Piece& p : layout()) {
        style.setTextSize(p.height);
        OdGePoint3d lo, hi;
        style.textExtentsBox(p.text, -1, false, lo, hi);
        const double a = p.x + lo.x, b = p.y + lo.y, c = p.x + hi.x, d = p.y + hi.y;
        // The first piece sets the box instead of widening it; otherwise the location would always
        // be inside, even for text lying away from it.
        x0 = any ? std::min(x0, a) : a;
        y0 = any ? std::min(y0, b) : b;
        x1 = any ? std::max(x1, c) : c;
        y1 = any ? std::max(y1, d) : d;
        any = true;
    }
    corners.clear();
    // Order: lower left, lower right, upper right, upper left, as seen in the text's frame.
    for (const auto& q : {std::make_pair(x0, y0), std::make_pair(x1, y0), std::make_pair(x1, y1),
                          std::make_pair(x0, y1)})
        corners.append(m_location + xd * q.first + yd * q.second);
}

OdResult OdDbMText::getGeomExtents(OdGeExtents3d& e) const {
    OdGePoint3dArray corners;
    getBoundingPoints(corners);
    OdGeExtents3d box;
    // The box follows the world axes, so for turned text it is larger than the text's own
    // rectangle.
    for (const OdGePoint3d& p : corners) box.addPoint(p);
    e = box;
    return eOk;
}

bool OdDbMText::worldDraw(OdGiWorldDraw* wd) const {
    OdGeVector3d xd, yd;
    frame(xd, yd);
    OdGiTextStyle style;
    fromOdDbTextStyle(style, m_style);
    style.setXScale(1.0);
    OdGiSubEntityTraits& traits = wd->subEntityTraits();
    // Read before the loop changes it: pieces without a colour use it, and it is put back at the
    // end for whatever is drawn next.
    const OdCmColor own = traits.trueColor();
    for (const Piece& p : layout()) {
        traits.setTrueColor(p.hasColor ? p.color : own);
        // Pieces share one style object, so the size must be set before each one is drawn.
        style.setTextSize(p.height);
        wd->geometry().text(m_location + xd * p.x + yd * p.y, m_normal, xd, p.text, -1, false, &style);
    }
    traits.setTrueColor(own);
    return true;
}

OdResult OdDbMText::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    OdGeVector3d xd, yd;
    frame(xd, yd);
    const OdGeVector3d tx = m * xd, ty = m * yd;
    // Tested before any field changes, so a matrix that flattens an axis leaves the text as it
    // was.
    if (tx.isZeroLength() || ty.isZeroLength()) return eNotApplicable;
    // The stretch along the lines scales both height and width: a factor of 2 turns 2.5 into 5. A
    // different stretch across the lines is not kept.
    const double scale = tx.length();
    m_location.transformBy(m);
    m_direction = tx.normal();
    OdGeVector3d n = tx.crossProduct(ty);
    // A mirror keeps the text readable: it faces the viewer as before.
    if (n.dotProduct(m_normal) < 0) n = -n;
    // If both axes end up parallel there is no new normal, and the old one stays.
    if (!n.isZeroLength()) m_normal = n.normal();
    m_height *= scale;
    m_width *= scale;
    return eOk;
}

OdResult OdDbMText::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    g.append(m_location);
    return eOk;
}

void OdDbMText::rebindSymbols(OdDbDatabase* db) {
    OdDbEntity::rebindSymbols(db);
    // Nothing to do without a target or when the style already belongs to it.
    if (!db || m_style.database() == db) return;
    OdString name;
    if (OdDbObject* o = odDbRawObject(m_style))
        if (OdDbSymbolTableRecord* r = OdDbSymbolTableRecord::cast(o)) name = r->nameRaw();
    // The style is found again by name in the new database. Without a name or a match the id stays
    // null, so the text never points into the old database.
    OdDbObjectId id;
    if (!name.isEmpty())
        if (OdDbObject* t = odDbRawObject(db->getTextStyleTableId()))
            if (OdDbSymbolTable* table = OdDbSymbolTable::cast(t)) id = table->lookup(name);
    m_style = id;
}

const std::vector<OdDbMText::Kept>& OdDbMText::keptGroups() const { assertReadEnabled(); return m_kept; }
void OdDbMText::keepGroup(int code, const OdString& value) {
    assertWriteEnabled();
    m_kept.push_back(Kept{code, value});
}

// The order and types here must match dwgInFields() exactly, as the fields carry no labels.
OdResult OdDbMText::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_location);
    f->wrVector3d(m_normal);
    f->wrVector3d(m_direction);
    f->wrDouble(m_height);
    f->wrDouble(m_width);
    f->wrDouble(m_spacing);
    f->wrInt16(static_cast<OdInt16>(m_attachment));
    f->wrObjectId(m_style);
    f->wrString(m_contents);
    // The count goes first, so that the reader knows how many pairs follow.
    f->wrInt32(static_cast<OdInt32>(m_kept.size()));
    for (const Kept& k : m_kept) {
        f->wrInt32(k.code);
        f->wrString(k.value);
    }
    return f->filerStatus();
}

OdResult OdDbMText::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_location = f->rdPoint3d();
    m_normal = f->rdVector3d();
    m_direction = f->rdVector3d();
    m_height = f->rdDouble();
    m_width = f->rdDouble();
    m_spacing = f->rdDouble();
    // Fields are filled directly, without the setters, so the range check is repeated; a bad value
    // becomes kTopLeft.
    const int a = f->rdInt16();
    m_attachment = a >= kTopLeft && a <= kBottomRight ? static_cast<AttachmentPoint>(a) : kTopLeft;
    m_style = f->rdObjectId();
    m_contents = f->rdString();
    m_kept.clear();
    // Also stops when the filer reports an error, so a wrong count cannot keep the loop adding
    // entries.
    for (OdInt32 i = 0, n = f->rdInt32(); i < n && f->filerStatus() == eOk; ++i) {
        const int code = f->rdInt32();
        m_kept.push_back(Kept{code, f->rdString()});
    }
    // frame() needs both vectors to be non-zero, so zero ones get the defaults.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    if (m_direction.isZeroLength()) m_direction = OdGeVector3d::kXAxis;
    return f->filerStatus();
}

// ---- DXF: location 10, height 40, width 41, attachment 71, text 3... then 1
namespace {


void readMText(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbMText* t = static_cast<OdDbMText*>(e);
    // Code 3 pieces add up while code 1 holds the end; they are joined after the loop, whichever
    // came first.
    std::wstring chunks, last;
    OdGeVector3d normal = OdGeVector3d::kZAxis, direction;
    double rotation = 0;
    bool hasDirection = false;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& g = r.tags[i];
        switch (g.code) {
        case 10: t->setLocation(dxf::readPoint(r, i)); break;
        case 11: direction = dxf::readVector(r, i); hasDirection = true; break;
        case 40: t->setTextHeight(g.toDouble()); break;
        case 41: t->setWidth(g.toDouble()); break;
        case 44: t->setLineSpacingFactor(g.toDouble()); break;
        case 50: rotation = dxf::radiansFromDegrees(g.toDouble()); break;
        case 71: t->setAttachment(static_cast<OdDbMText::AttachmentPoint>(g.toInt())); break;
        case 3: chunks += c.text(g); break;
        case 1: last = c.text(g); break;
        case 7: t->setTextStyle(c.textStyle(g)); break;
        case 210: normal = dxf::readVector(r, i); break;
        // Left out of the kept groups, because writeMText() writes both itself and they would
        // appear twice.
        case 72: case 100: break;  // written anew
        default:
            // Codes below 1000 that are not common to all entities are kept as text and written
            // back.
            if (g.code < 1000 && !dxf::isCommonPartCode(g.code)) {
                t->keepGroup(g.code, OdString(c.text(g)));
                break;
            }
            // When the common reader refuses a tag, moving i to the end stops the loop; the tags
            // after it are not read.
            if (!dxf::readCommonTag(e, r, i, c)) i = r.tags.size();
            break;
        }
    }
    t->setNormal(normal);
    // An explicit direction wins over the rotation. The angle is measured in the plane of the
    // normal, so this waits until every tag is read; 90 degrees gives the plane's y axis.
    if (!hasDirection || direction.isZeroLength()) {
        OdGeVector3d x, y;
        oddbgeom::planeAxes(t->normal(), x, y);
        direction = x * std::cos(rotation) + y * std::sin(rotation);
    }
    t->setDirection(direction);
    t->setContents(OdString(chunks + last));
}

void writeMText(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbMText* t = static_cast<const OdDbMText*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDbMText");
    dxf::writePoint(w, 10, t->location());
    w.real(40, t->textHeight());
    w.real(41, t->width());
    w.integer(71, t->attachment());
    w.integer(72, 1);
    // The text in pieces of up to 200 characters: 3 for all but the last, 1.
    const std::wstring s = t->contents().str();
    size_t at = 0;
    // A text of 450 characters goes out as 200, 200 and 50; one of exactly 200 goes out whole
    // under code 1.
    while (s.size() - at > 200) {
        size_t n = 200;
        if (s[at + n - 1] == L'\\') --n;  // a code stays whole with its backslash
        w.text(3, s.substr(at, n));
        at += n;
    }
    w.text(1, s.substr(at));
    // Stands in when the style id leads to no symbol table record.
    OdString style = L"Standard";
    if (OdDbObject* o = odDbRawObject(t->textStyle()))
        if (OdDbSymbolTableRecord* r = OdDbSymbolTableRecord::cast(o)) style = r->nameRaw();
    w.text(7, style.str());
    dxf::writeNormal(w, t->normal());
    const OdGeVector3d d = t->direction();
    // The direction is written as a vector and no rotation is, which matches the reader's
    // preference for code 11.
    w.point(11, d.x, d.y, d.z);
    // A factor of 1 is left out; a new text starts with it, so reading gives the same value.
    if (t->lineSpacingFactor() != 1) w.real(44, t->lineSpacingFactor());
    for (const OdDbMText::Kept& k : t->keptGroups()) w.text(k.code, k.value.str());
}

// Ties the MTEXT name to its class, factory, reader and writer when static objects are built. Both
// functions cast the entity without a check, so the factory must create an OdDbMText.
const dxf::EntityTypeRegistration kMText({"MTEXT", [] { return OdDbMText::desc(); },
                                          [] { return OdDbEntityPtr(OdDbMText::createObject()); }, readMText,
                                          writeMText});

}  // namespace
