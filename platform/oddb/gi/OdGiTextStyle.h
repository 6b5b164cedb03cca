#pragma once
// Display text style: font, size, width factor and obliquing angle of drawn
// text, and the metrics of a text in that style.
//
// Metrics come from FreeType on the style's font. A font file name from a
// drawing ("simsun.ttf", "txt.shx", "Arial") is resolved by name through
// fontconfig; a name with no installed font, and the empty name, give the
// default font, the installed CJK-capable WenQuanYi Micro Hei. A character
// the font lacks is measured in the default font.
//
// Size convention: the text size is the height of capital letters, as in
// drawings. A font unit therefore measures textSize / capHeight, where
// capHeight is the font's declared capital height (OS/2 table), else the
// height of its "H", else 0.7 em.
//
// Text frame: origin at the insertion point on the baseline, x along the
// baseline, y up. The width factor scales x; obliquing shears the text by
// x += y * tan(obliquingAngle) after that scaling.
#include <string>
#include <vector>

#include "oddb/OdResult.h"
#include "oddb/OdString.h"
#include "oddb/ge/OdGePoint2d.h"
#include "oddb/ge/OdGePoint3d.h"

class OdDbDatabase;
class OdDbObjectId;

// An installed font face: file and the face's index inside it (.ttc).
struct OdGiFontFile {
    std::string path;
    int faceIndex = 0;
};

// One drawn character of a laid-out text.
struct OdGiGlyph {
    wchar_t ch = 0;          // the character shown (control sequences resolved)
    OdGiFontFile font;       // face that draws it
    unsigned glyphIndex = 0; // glyph in that face (0: the face's missing-glyph box)
    double x = 0.0;          // pen position on the baseline, width factor applied, before shear
    double advance = 0.0;    // pen advance, width factor applied
    double emSize = 0.0;     // height of the face's em square in drawing units (unscaled by width)
};

class OdGiTextStyle {
public:
    OdGiTextStyle();

    // Everything a drawing's text style gives, in one call.
    void set(const OdString& fontFileName, const OdString& bigFontFileName, double textSize,
             double xScale, double obliquingAngle);

    void setFileName(const OdString& fontFileName);
    const OdString& fileName() const { return m_fileName; }
    void setBigFontFileName(const OdString& bigFontFileName);
    const OdString& bigFontFileName() const { return m_bigFontFileName; }
    void setStyleName(const OdString& styleName);
    const OdString& styleName() const { return m_styleName; }
    void setTextSize(double size);
    double textSize() const { return m_textSize; }
    void setXScale(double widthFactor);
    double xScale() const { return m_xScale; }
    void setObliquingAngle(double radians);
    double obliquingAngle() const { return m_obliquingAngle; }

    // The installed face that draws this style's text.
    OdGiFontFile resolvedFont() const;

    // Extents box of msg in the text frame, in drawing units: the pen's run
    // from 0 to the total advance over the band from baseline to capital
    // height, grown to the ink of every glyph, obliquing included. length -1
    // takes the whole string, else its first length characters; with raw off
    // the sequences %%d %%p %%c %%% %%nnn are shown as their characters and
    // %%u %%o take no room. An empty text gives a zero box at the origin.
    void textExtentsBox(const OdString& msg, int length, bool raw, OdGePoint3d& minPoint,
                        OdGePoint3d& maxPoint) const;
    // Width and height of that box.
    OdGePoint2d extents(const OdString& msg, int length = -1, bool raw = true) const;
    // The characters of msg with their faces and pen positions, for drawing.
    std::vector<OdGiGlyph> layout(const OdString& msg, int length = -1, bool raw = true) const;

private:
    OdString m_fileName;
    OdString m_bigFontFileName;
    OdString m_styleName;
    double m_textSize = 1.0;
    double m_xScale = 1.0;
    double m_obliquingAngle = 0.0;
};

// Fills giStyle from the text style record styleId names: font (the file,
// else the typeface), big font, name, size, width factor, obliquing angle.
// giStyle is left unchanged when the record does not open (its status is
// answered) or is not a text style (eNotThatKindOfClass).
OdResult giFromDbTextStyle(const OdDbObjectId& styleId, OdGiTextStyle& giStyle);
OdResult fromOdDbTextStyle(OdGiTextStyle& giStyle, const OdDbObjectId& styleId);
// The same for the style of that name (any case) in database, or in the
// working database when database is null: eNoDatabase without one,
// eKeyNotFound for an unknown name.
OdResult fromOdDbTextStyle(OdGiTextStyle& giStyle, const OdString& styleName,
                           OdDbDatabase* database = nullptr);

// The installed face for a font file name, by the rules above.
OdGiFontFile odgiResolveFont(const OdString& fontFileName);

// Reads the font configuration and opens the default font now, as the first
// text measured would (several milliseconds); a program may call it on a
// thread of its own while it reads a drawing. Safe from any thread, any
// number of times; what text measures stays the same.
void odgiPrepareFonts();

// Length along the baseline (extents box max x less min x) of text at a
// capital height and width factor in the given font (empty: the default).
double odgiTextLength(const OdString& text, double height, double widthFactor,
                      const OdString& fontFileName = OdString());
