/*
 * Turns a string and a text style into positioned glyphs and an extents box. A font name becomes a
 * file through fontconfig, the file becomes a FreeType face, and both results stay in one
 * process-wide FontCache. layoutText walks the characters and advances a pen in drawing units; the
 * box and length functions are computed from what it gives back. FontCache does not lock itself:
 * whoever calls its methods, or uses a face taken from it, must hold its mutex meanwhile. The
 * mutex is not recursive, so code already holding it must not call odgiResolveFont or layoutText.
 */
#include "oddb/gi/OdGiTextStyle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>


namespace {

const char* const kDefaultFamily = "WenQuanYi Micro Hei";
const FcChar32 kCjkProbe = 0x4E2D;  // a common Chinese character

// Kept unscaled, so one cached entry serves every text size and width factor.
struct GlyphMetrics {
    double advance = 0, bearingX = 0, bearingY = 0, width = 0, height = 0;  // font units
};

// The FreeType handle is released by the FontCache destructor, not here. The metrics map fills as
// metricsOf meets new glyphs.
struct Face {
    FT_Face face = nullptr;
    OdGiFontFile file;
    double capHeight = 0;  // font units
    std::unordered_map<FT_UInt, GlyphMetrics> metrics;
};

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters pass through untouched whatever
// the locale.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The stem of a file name as drawings write it: folders (either slash) and
// the extension removed.
std::string fontStem(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    // A dot in first place is not taken as an extension, so ".shx" stays whole, while
    // "C:\fonts\simsun.ttf" gives "simsun".
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

// fontconfig always answers with some font; take it only when its family
// or its file is the one asked for.
bool matchIsFor(FcPattern* match, const std::string& stem) {
    std::string want = lowerAscii(stem);
    FcChar8* value = nullptr;
    // A font can list several family names, for instance in different languages, so each is
    // compared before the file name is tried.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (lowerAscii(reinterpret_cast<const char*>(value)) == want) return true;
    if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        return lowerAscii(fontStem(reinterpret_cast<const char*>(value))) == want;
    return false;
}

// Copies the path out, because the string belongs to the pattern and goes away when matchFont
// destroys it.
OdGiFontFile fileOf(FcPattern* match) {
    OdGiFontFile f;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        f.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f.faceIndex = index;
    return f;
}

// Best installed scalable font for a pattern that the caller has filled;
// accept decides whether the match will do. Takes ownership of pattern.
template <class Accept>
bool matchFont(FcPattern* pattern, Accept accept, OdGiFontFile& out) {
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a pattern completed by them.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The pattern is gone here whether or not a match was found, which is why callers build a new
    // one for each attempt.
    FcPatternDestroy(pattern);
    bool ok = false;
    if (match) {
        OdGiFontFile f = fileOf(match);
        if (!f.path.empty() && accept(match)) {
            // out is written only on success; a rejected match leaves the caller's value alone.
            out = f;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    return ok;
}

// A language request only influences fontconfig's ranking, so the character set is checked for a
// real Chinese character.
bool hasCjk(FcPattern* match) {
    FcCharSet* cs = nullptr;
    return FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch &&
           FcCharSetHasChar(cs, kCjkProbe);
}

// Tries in falling order of preference: the named family, a Chinese font that has the probe
// character, then whatever fontconfig offers.
OdGiFontFile findDefaultFont() {
    OdGiFontFile f;
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(kDefaultFamily));
    if (matchFont(p, [](FcPattern* m) { return matchIsFor(m, kDefaultFamily); }, f)) return f;
    p = FcPatternCreate();
    FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    if (matchFont(p, hasCjk, f)) return f;
    p = FcPatternCreate();
    matchFont(p, [](FcPattern*) { return true; }, f);
    return f;  // empty path when no font is installed at all
}

OdGiFontFile findFont(const std::string& name, const OdGiFontFile& fallback) {
    // Only an existing path with a forward slash is used directly, with face 0. Any other name
    // loses its folder and is searched by stem.
    if (name.find('/') != std::string::npos && fileExists(name)) return {name, 0};
    std::string stem = fontStem(name);
    if (stem.empty()) return fallback;
    OdGiFontFile f;
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(stem.c_str()));
    if (matchFont(p, [&](FcPattern* m) { return matchIsFor(m, stem); }, f)) return f;
    return fallback;
}

// Loaded faces and resolved names, kept for the life of the program.
class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }
    // Guards the maps and the faces in them; loading a glyph overwrites the face's single glyph
    // slot, so even measuring needs it.
    std::mutex mutex;

    const OdGiFontFile& defaultFont() {
        // A separate flag, because an empty path is a valid answer: without it a system with no
        // fonts would be searched again on each call.
        if (!m_defaultKnown) {
            m_default = findDefaultFont();
            m_defaultKnown = true;
        }
        return m_default;
    }

    OdGiFontFile resolve(const std::string& name) {
        if (name.empty()) return defaultFont();
        auto it = m_resolved.find(name);
        // A name that was not found is stored with the default font, so fontconfig is asked once
        // per spelling. "Arial" and "arial" are separate keys.
        if (it == m_resolved.end()) it = m_resolved.emplace(name, findFont(name, defaultFont())).first;
        return it->second;
    }

    // Null when the file does not load.
    Face* face(const OdGiFontFile& file) {
        if (file.path.empty() || !m_library) return nullptr;
        auto key = std::make_pair(file.path, file.faceIndex);
        auto it = m_faces.find(key);
        if (it != m_faces.end()) return it->second.get();
        std::unique_ptr<Face> f;
        FT_Face ft = nullptr;
        if (FT_New_Face(m_library, file.path.c_str(), file.faceIndex, &ft) == 0) {
            if (FT_IS_SCALABLE(ft)) {
                f = std::make_unique<Face>();
                f->face = ft;
                f->file = file;
                f->capHeight = capHeightOf(ft);
            } else {
                FT_Done_Face(ft);
            }
        }
        Face* raw = f.get();
        // Failures are stored as null too, so a bad file is not opened again. The raw pointer
        // stays valid because the map entry owns the Face and is not removed.
        m_faces.emplace(key, std::move(f));
        return raw;
    }

private:
    FontCache() {
        FcInit();
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
    }
    ~FontCache() {
        // Faces go before the library, since FT_Done_FreeType destroys the faces it still holds
        // and their handles would then dangle.
        for (auto& entry : m_faces)
            if (entry.second) FT_Done_Face(entry.second->face);
        if (m_library) FT_Done_FreeType(m_library);
        FcFini();  // hands back the configuration FcInit read
    }

    static double capHeightOf(FT_Face ft) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        // The capital height field exists only from version 2 of the OS/2 table on.
        if (os2 && os2->version >= 2 && os2->sCapHeight > 0) return os2->sCapHeight;
        FT_UInt h = FT_Get_Char_Index(ft, 'H');
        if (h && FT_Load_Glyph(ft, h, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
            ft->glyph->metrics.horiBearingY > 0)
            return double(ft->glyph->metrics.horiBearingY);
        // With 1000 units per em this gives 700.
        return 0.7 * ft->units_per_EM;
    }

    FT_Library m_library = nullptr;
    bool m_defaultKnown = false;
    OdGiFontFile m_default;
    std::map<std::string, OdGiFontFile> m_resolved;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> m_faces;
};

// The reference stays valid while the map grows, as unordered_map does not move its elements. A
// glyph that fails to load is cached with all zeros and takes no room.
const GlyphMetrics& metricsOf(Face& f, FT_UInt glyph) {
    auto it = f.metrics.find(glyph);
    if (it != f.metrics.end()) return it->second;
    GlyphMetrics m;
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        const FT_Glyph_Metrics& g = f.face->glyph->metrics;
        m.advance = double(g.horiAdvance);
        m.bearingX = double(g.horiBearingX);
        m.bearingY = double(g.horiBearingY);
        m.width = double(g.width);
        m.height = double(g.height);
    }
    return f.metrics.emplace(glyph, m).first->second;
}

// The characters shown for msg: its first length characters (all when
// length is negative) with control sequences resolved unless raw.
std::wstring shownCharacters(const OdString& msg, int length, bool raw) {
    std::wstring s = msg.str();
    // The cut comes before decoding, so length counts the characters as written: "%%d45" with
    // length 3 gives just the degree sign.
    if (length >= 0 && size_t(length) < s.size()) s.resize(size_t(length));
    if (raw) return s;
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A sequence needs a character after the two percent signs; "%%" at the end of the text
        // stays literal.
        if (s[i] != L'%' || i + 2 >= s.size() || s[i + 1] != L'%') {
            out += s[i];
            continue;
        }
        wchar_t code = s[i + 2];
        switch (std::towlower(std::wint_t(code))) {
        case L'd': out += L'\u00B0'; i += 2; continue;  // degree
        case L'p': out += L'\u00B1'; i += 2; continue;  // plus-minus
        case L'c': out += L'\u2205'; i += 2; continue;  // diameter
        case L'%': out += L'%'; i += 2; continue;
        case L'u': case L'o': i += 2; continue;         // underline, overline toggles
        default: break;
        }
        if (code >= L'0' && code <= L'9') {
            // Takes at most three digits: "%%1234" reads 123, giving "{", and the 4 follows as
            // ordinary text. The index is left on the last digit because the loop steps past it.
            size_t j = i + 2;
            int value = 0;
            while (j < s.size() && j < i + 5 && s[j] >= L'0' && s[j] <= L'9') value = value * 10 + (s[j++] - L'0');
            out += wchar_t(value);
            i = j - 1;
            continue;
        }
        // An unknown code is kept as written: this adds the first percent sign, and the next
        // rounds add the rest.
        out += s[i];
    }
    return out;
}

// Lower left and upper right corners, y up; y0 is negative for glyphs reaching below the baseline.
struct InkBox {
    double x0, y0, x1, y1;
};

}  // namespace

OdGiTextStyle::OdGiTextStyle() = default;

// Leaves the style name as it was; setStyleName sets it separately.
void OdGiTextStyle::set(const OdString& fontFileName, const OdString& bigFontFileName,
                        double textSize, double xScale, double obliquingAngle) {
    m_fileName = fontFileName;
    m_bigFontFileName = bigFontFileName;
    m_textSize = textSize;
    m_xScale = xScale;
    m_obliquingAngle = obliquingAngle;
}

void OdGiTextStyle::setFileName(const OdString& fontFileName) { m_fileName = fontFileName; }
void OdGiTextStyle::setBigFontFileName(const OdString& bigFontFileName) { m_bigFontFileName = bigFontFileName; }
void OdGiTextStyle::setStyleName(const OdString& styleName) { m_styleName = styleName; }
void OdGiTextStyle::setTextSize(double size) { m_textSize = size; }
void OdGiTextStyle::setXScale(double widthFactor) { m_xScale = widthFactor; }
void OdGiTextStyle::setObliquingAngle(double radians) { m_obliquingAngle = radians; }

OdGiFontFile OdGiTextStyle::resolvedFont() const { return odgiResolveFont(m_fileName); }

OdGiFontFile odgiResolveFont(const OdString& fontFileName) {
    FontCache& cache = FontCache::instance();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.resolve(fontFileName.toUtf8());
}

void odgiPrepareFonts() {
    FontCache& cache = FontCache::instance();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // The result is not needed; the call leaves the face, or the failure, in the cache for later
    // layouts.
    cache.face(cache.defaultFont());
}

namespace {

// Lays out the shown characters; inks, when given, receives each glyph's
// ink box in the text frame before shear (empty glyphs give none).
std::vector<OdGiGlyph> layoutText(const OdGiTextStyle& style, const std::wstring& chars,
                                  std::vector<InkBox>* inks) {
    std::vector<OdGiGlyph> glyphs;
    // Returns before the cache is touched, so an empty text does not load fonts.
    if (chars.empty()) return glyphs;
    FontCache& cache = FontCache::instance();
    std::lock_guard<std::mutex> lock(cache.mutex);
    Face* primary = cache.face(cache.resolve(style.fileName().toUtf8()));
    Face* fallback = cache.face(cache.defaultFont());
    // Covers a resolved file that does not open. Both pointers can still be null, which the loop
    // handles.
    if (!primary) primary = fallback;

    const double size = style.textSize(), xs = style.xScale();
    double pen = 0;
    Face* prevFace = nullptr;
    FT_UInt prevGlyph = 0;
    glyphs.reserve(chars.size());
    for (wchar_t ch : chars) {
        OdGiGlyph g;
        g.ch = ch;
        g.x = pen;
        if (!primary) {
            // No font installed at all: every character a capital height square.
            g.advance = size * xs;
            pen += g.advance;
            glyphs.push_back(g);
            continue;
        }
        Face* f = primary;
        FT_UInt index = FT_Get_Char_Index(primary->face, FT_ULong(ch));
        // Index 0 means the face lacks the character. If the default font lacks it too, the
        // primary face's missing-glyph box is kept.
        if (index == 0 && fallback && fallback != primary) {
            FT_UInt alt = FT_Get_Char_Index(fallback->face, FT_ULong(ch));
            if (alt != 0) {
                f = fallback;
                index = alt;
            }
        }
        // Uses the capital height of the face chosen for this character, so capitals from either
        // font come out equally high. With size 2.5 and capHeight 700, an advance of 560 units
        // measures 2.0.
        const double scale = size / f->capHeight;
        // Kerning applies only between neighbours from the same face, because glyph indices mean
        // nothing in another one.
        if (f == prevFace && FT_HAS_KERNING(f->face)) {
            FT_Vector k{0, 0};
            if (FT_Get_Kerning(f->face, prevGlyph, index, FT_KERNING_UNSCALED, &k) == 0)
                pen += double(k.x) * scale * xs;
        }
        const GlyphMetrics& m = metricsOf(*f, index);
        // Set again because kerning may have moved the pen since the first assignment.
        g.x = pen;
        g.font = f->file;
        g.glyphIndex = index;
        g.advance = m.advance * scale * xs;
        g.emSize = f->face->units_per_EM * scale;
        // A space has no ink but still moves the pen below.
        if (inks && m.width > 0 && m.height > 0) {
            double x0 = pen + m.bearingX * scale * xs;
            // bearingY is the top of the ink above the baseline. With scale 0.01, bearingY 500 and
            // height 700, the ink runs from -2 to 5.
            double y1 = m.bearingY * scale;
            inks->push_back({x0, y1 - m.height * scale, x0 + m.width * scale * xs, y1});
        }
        pen += g.advance;
        glyphs.push_back(g);
        prevFace = f;
        prevGlyph = index;
    }
    return glyphs;
}

}  // namespace

std::vector<OdGiGlyph> OdGiTextStyle::layout(const OdString& msg, int length, bool raw) const {
    return layoutText(*this, shownCharacters(msg, length, raw), nullptr);
}

void OdGiTextStyle::textExtentsBox(const OdString& msg, int length, bool raw, OdGePoint3d& minPoint,
                                   OdGePoint3d& maxPoint) const {
    minPoint = maxPoint = OdGePoint3d::kOrigin;
    std::vector<InkBox> boxes;
    std::vector<OdGiGlyph> glyphs = layoutText(*this, shownCharacters(msg, length, raw), &boxes);
    if (glyphs.empty()) return;
    // Taken from the last glyph instead of a sum of advances, so that kerning is included.
    const double end = glyphs.back().x + glyphs.back().advance;
    // This band ensures at least one box, so the infinite starting bounds below never reach the
    // result. The min and max keep it ordered when a negative width factor runs the pen leftwards.
    boxes.push_back({std::min(0.0, end), 0.0, std::max(0.0, end), m_textSize});

    const double t = std::tan(m_obliquingAngle);
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const InkBox& b : boxes) {
        // Shear moves the top and bottom of an edge differently, so both ends are tested. With t
        // 0.5 and y from -1 to 2, a left edge at 0 reaches -0.5 and a right edge at 4 reaches 5.
        x0 = std::min({x0, b.x0 + b.y0 * t, b.x0 + b.y1 * t});
        x1 = std::max({x1, b.x1 + b.y0 * t, b.x1 + b.y1 * t});
        y0 = std::min({y0, b.y0, b.y1});
        y1 = std::max({y1, b.y0, b.y1});
    }
    minPoint.set(x0, y0, 0.0);
    maxPoint.set(x1, y1, 0.0);
}

OdGePoint2d OdGiTextStyle::extents(const OdString& msg, int length, bool raw) const {
    OdGePoint3d lo, hi;
    textExtentsBox(msg, length, raw, lo, hi);
    // Gives only the size; how far the box lies from the insertion point is lost, and
    // textExtentsBox tells that.
    return OdGePoint2d(hi.x - lo.x, hi.y - lo.y);
}

double odgiTextLength(const OdString& text, double height, double widthFactor,
                      const OdString& fontFileName) {
    OdGiTextStyle style;
    style.setFileName(fontFileName);
    style.setTextSize(height);
    style.setXScale(widthFactor);
    OdGePoint3d lo, hi;
    // Raw, so control sequences are measured as typed. Ink standing out beyond the pen's run
    // counts, so the result can exceed the sum of advances.
    style.textExtentsBox(text, -1, true, lo, hi);
    return hi.x - lo.x;
}
