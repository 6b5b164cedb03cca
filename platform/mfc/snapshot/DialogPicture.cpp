// Pictures of dialogs drawn with cairo: a library of its own, loaded when a
// script first asks for one, so programs start without cairo.
#include "mfc/DialogSnapshot.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mfc/AfxTypes.h"
#include "mfc/impl/Window.h"
#include "win/Codepage.h"

using afximpl::Live;

namespace {

// ---- colours and sizes ---------------------------------------------------------------------------

struct Rgb {
    double r, g, b;
};
// Turns the usual 0 to 255 components into the 0.0 to 1.0 range cairo takes: 240 becomes about
// 0.94. Nothing is clamped, so keep the arguments within 0 to 255.
constexpr Rgb rgb(int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; }

constexpr Rgb kFace = rgb(240, 240, 240);
constexpr Rgb kText = rgb(0, 0, 0);
constexpr Rgb kGreyText = rgb(140, 140, 140);
constexpr Rgb kWhite = rgb(255, 255, 255);
constexpr Rgb kFieldBorder = rgb(122, 122, 122);
constexpr Rgb kButton = rgb(225, 225, 225);
constexpr Rgb kButtonBorder = rgb(173, 173, 173);
constexpr Rgb kDefaultBorder = rgb(0, 120, 215);
constexpr Rgb kDisabledButton = rgb(222, 222, 222);
constexpr Rgb kDisabledBorder = rgb(191, 191, 191);
constexpr Rgb kHighlight = rgb(0, 120, 215);
constexpr Rgb kGreyHighlight = rgb(204, 204, 204);
constexpr Rgb kHeaderLine = rgb(213, 213, 213);
constexpr Rgb kGridHeaderFill = rgb(236, 236, 236);
constexpr Rgb kGridLine = rgb(226, 226, 226);
constexpr Rgb kEtch = rgb(160, 160, 160);
constexpr Rgb kEtchLight = rgb(255, 255, 255);
constexpr Rgb kTabBorder = rgb(137, 140, 149);
constexpr Rgb kTabIdle = rgb(228, 228, 228);
constexpr Rgb kCaption = rgb(0, 84, 153);
constexpr Rgb kFrameLine = rgb(40, 40, 40);
constexpr Rgb kScrollTrack = rgb(232, 232, 232);
constexpr Rgb kScrollThumb = rgb(192, 192, 192);
constexpr Rgb kMark = rgb(32, 32, 32);

constexpr double kFontPixels = 12.0;  // the toolkit's one font: 6 x 12 pixel base units
constexpr int kComboHeight = 20;      // a closed combo box; its rectangle includes the drop-down list
constexpr int kDropButton = 17;
constexpr int kListHeader = 20;
constexpr int kListRow = 18;
constexpr int kTabStrip = 20;  // as CTabCtrl::AdjustRect
constexpr int kGridHeader = 20;  // the grid's default header and row heights
constexpr int kGridRow = 20;
constexpr int kScrollBar = 17;

// Window texts are held in GBK while cairo's text calls take UTF-8, so a CString has to pass
// through here before it is measured or drawn.
std::string utf8(const CString& s) { return GbkToUtf8(s.str()); }

// A caption without its mnemonic markers: "&Open" -> "Open", "&&" -> "&".
std::string label(const CString& s) {
    std::string in = utf8(s), out;
    for (size_t i = 0; i < in.size(); ++i) {
        // Skips the marker and lets the line below append whatever follows it, so "Save && &Exit"
        // gives "Save & Exit". A lone '&' at the very end has nothing to mark and is dropped.
        // Comparing bytes is enough, since the bytes of a multi-byte UTF-8 character are 0x80 or
        // above.
        if (in[i] == '&' && i + 1 < in.size()) ++i;
        else if (in[i] == '&') continue;
        out += in[i];
    }
    return out;
}

// The UTF-8 sequences of a text, one code point each.
std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length: 0xE4 >> 4 is 14, so three bytes are taken. A byte that
        // is no valid lead counts as one, so the loop moves on even through malformed text, and
        // substr shortens a sequence cut off at the end.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// ---- the painter ---------------------------------------------------------------------------------

// The font file fontconfig picks for the CJK font (another Chinese one when
// it is missing), as a FreeType face that lives as long as the program.
cairo_font_face_t* dialogFont() {
    // The lambda runs once, on the first call; later calls return the same face. The face is kept
    // for reuse, so callers must not destroy it.
    static cairo_font_face_t* face = [] {
        cairo_font_face_t* f = nullptr;
        std::string path;
        int index = 0;
        // A configuration of our own, given back at once: only the file name is kept.
        if (FcConfig* config = FcInitLoadConfigAndFonts()) {
            FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"));
            FcPatternAddBool(want, FC_SCALABLE, FcTrue);
            // Both substitutions have to be applied before FcFontMatch: they add the configured
            // aliases and fill in the defaults the match compares against.
            FcConfigSubstitute(config, want, FcMatchPattern);
            FcDefaultSubstitute(want);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(config, want, &result);
            FcPatternDestroy(want);
            if (match) {
                FcChar8* file = nullptr;
                // The string belongs to the match pattern, so it is copied into path before the
                // pattern is destroyed. The index read next picks the face inside a collection
                // file that holds several.
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                FcPatternDestroy(match);
            }
            FcConfigDestroy(config);
        }
        // cairo does not take over the FT_Face it is given, and that face needs its library. Both
        // are therefore static and stay open as long as the cairo face may be used.
        static FT_Library library = nullptr;
        static FT_Face ft = nullptr;
        if (!path.empty() && FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), index, &ft) == 0)
            f = cairo_ft_font_face_create_for_ft_face(ft, 0);
        // Reached with f still null when no file was matched or FreeType could not open it. The
        // status is tested too, because cairo reports a failed creation through an error object
        // and not a null pointer. Either way the toy sans-serif face takes over, so drawing still
        // has a font.
        if (!f || cairo_font_face_status(f) != CAIRO_STATUS_SUCCESS)
            f = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        return f;
    }();
    return face;
}

enum class Align { Left, Center, Right };

// Draws in whole-pixel coordinates on a cairo context it borrows: the caller creates the context,
// keeps it alive while the painter is used and destroys it afterwards. The constructor sets the
// font and takes its metrics once, so the font of the context must not be changed later, or the
// stored line height and the measured widths would no longer agree.
class Painter {
public:
    explicit Painter(cairo_t* cr) : cr_(cr) {
        cairo_set_font_face(cr_, dialogFont());
        cairo_set_font_size(cr_, kFontPixels);
        cairo_font_extents_t fe;
        cairo_font_extents(cr_, &fe);
        ascent_ = fe.ascent;
        // Rounded up so that stacked lines advance by whole pixels and do not overlap. The ascent
        // keeps its fraction and is rounded with the baseline in textAt.
        lineHeight_ = std::ceil(fe.ascent + fe.descent);
    }

    void fill(const CRect& r, Rgb c) {
        // Empty or inverted rectangles are skipped here, so callers, hline and vline among them,
        // may pass sizes that came out zero or negative.
        if (r.IsRectEmpty()) return;
        colour(c);
        cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
        cairo_fill(cr_);
    }
    // A one-pixel outline just inside r.
    void frame(const CRect& r, Rgb c) {
        if (r.Width() < 1 || r.Height() < 1) return;
        colour(c);
        cairo_set_line_width(cr_, 1);
        // A one-pixel stroke lies half on each side of its path, so the path runs through pixel
        // centres. For left 10 and right 20 it goes from 10.5 to 19.5 and covers pixels 10 and 19
        // exactly; on whole coordinates the line would blur over two pixels.
        cairo_rectangle(cr_, r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1);
        cairo_stroke(cr_);
    }
    void hline(int x0, int x1, int y, Rgb c) { fill(CRect(x0, y, x1, y + 1), c); }
    void vline(int x, int y0, int y1, Rgb c) { fill(CRect(x, y0, x + 1, y1), c); }

    double width(const std::string& text) {
        cairo_text_extents_t te;
        cairo_text_extents(cr_, text.c_str(), &te);
        // The advance, not the inked width, so spaces at the ends count and the results suit
        // alignment and line breaking.
        return te.x_advance;
    }
    int lineHeight() const { return static_cast<int>(lineHeight_); }

    // The text shortened with "..." to fit in w pixels.
    std::string fit(const std::string& text, double w) {
        // Text that fits is returned untouched. Otherwise code points are taken off the end one by
        // one and the result is measured again with the dots: "Filename" is tried as "Filenam...",
        // then "Filena...", down to "..." alone. If even the dots are too wide, or w is negative,
        // the result is empty. Working on code points keeps a multi-byte character from being cut
        // in half.
        if (width(text) <= w) return text;
        std::vector<std::string> cps = codePoints(text);
        while (!cps.empty()) {
            cps.pop_back();
            std::string t;
            for (const std::string& c : cps) t += c;
            t += "...";
            if (width(t) <= w) return t;
        }
        return std::string();
    }

    // One line of text in r: aligned across, centred from top to bottom, clipped to r.
    void text(const CRect& r, const std::string& s, Rgb c, Align a = Align::Left) {
        // A 20-pixel rectangle and a 14-pixel line leave 3 pixels above the text. In a rectangle
        // lower than a line the offset is negative, and the clip in textAt trims the text at top
        // and bottom alike.
        textAt(r, s, c, a, r.top + (r.Height() - lineHeight_) / 2.0);
    }

    // Lines of text from the top of r, broken at '\n' and where a line would
    // pass the right edge (at a space when the line has one).
    void wrapped(const CRect& r, const std::string& s, Rgb c, Align a, bool wrap = true) {
        double y = r.top;
        // Without wrapping the width limit is set so large that just the '\n' breaks remain. A
        // line that starts above the bottom edge is still drawn and cut off by the clip, so the
        // last visible line may be partial.
        for (const std::string& line : lines(s, wrap ? r.Width() : 1e9)) {
            if (y >= r.bottom) break;
            textAt(r, line, c, a, y);
            y += lineHeight_;
        }
    }

    // A filled triangle pointing down (or up) centred at (cx, cy).
    void arrow(double cx, double cy, bool down, Rgb c) {
        colour(c);
        // Flips the triangle. Pointing down at (10, 10), the base runs from x 6 to 14 at y 8 and
        // the tip is at y 12; pointing up, the two heights change places.
        const double d = down ? 1 : -1;
        cairo_move_to(cr_, cx - 4, cy - 2 * d);
        cairo_line_to(cr_, cx + 4, cy - 2 * d);
        cairo_line_to(cr_, cx, cy + 2 * d);
        cairo_close_path(cr_);
        cairo_fill(cr_);
    }

    // (x, y) is the top left corner of the 13-pixel box drawCheck draws; the offsets of the three
    // points are made for that size.
    void checkMark(double x, double y, Rgb c) {
        colour(c);
        cairo_set_line_width(cr_, 2);
        cairo_move_to(cr_, x + 2.5, y + 6.5);
        cairo_line_to(cr_, x + 5.5, y + 9.5);
        cairo_line_to(cr_, x + 10.5, y + 3.5);
        cairo_stroke(cr_);
    }

    void circle(double cx, double cy, double radius, Rgb c, bool filled) {
        colour(c);
        // Drops the current point, because cairo_arc would otherwise join it to the start of the
        // arc with a straight line.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, cx, cy, radius, 0, 2 * 3.14159265358979323846);
        if (filled) {
            cairo_fill(cr_);
        } else {
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
        }
    }

    void cross(const CRect& r, Rgb c) {
        colour(c);
        cairo_set_line_width(cr_, 1.2);
        cairo_move_to(cr_, r.left + 0.5, r.top + 0.5);
        cairo_line_to(cr_, r.right - 0.5, r.bottom - 0.5);
        cairo_move_to(cr_, r.right - 0.5, r.top + 0.5);
        cairo_line_to(cr_, r.left + 0.5, r.bottom - 0.5);
        cairo_stroke(cr_);
    }

    void clip(const CRect& r) {
        // cairo intersects this with the clip already in force, and it can be undone just by
        // restoring a saved state, so call it between save and restore. Negative sizes become 0
        // and hide everything; cairo would take a negative width as a rectangle reaching to the
        // left.
        cairo_rectangle(cr_, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
        cairo_clip(cr_);
    }
    void save() { cairo_save(cr_); }
    void restore() { cairo_restore(cr_); }

private:
    void colour(Rgb c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

    // The common end of text and wrapped; top is the upper edge of the line, not its baseline.
    // Centred text wider than r starts left of it and loses both ends to the clip, while
    // right-aligned text loses its beginning. The saved state keeps that clip from affecting later
    // drawing.
    void textAt(const CRect& r, const std::string& s, Rgb c, Align a, double top) {
        if (s.empty()) return;
        double x = r.left;
        if (a != Align::Left) {
            double w = width(s);
            x = a == Align::Center ? r.left + (r.Width() - w) / 2.0 : r.right - w;
        }
        save();
        clip(r);
        colour(c);
        // cairo places text by its baseline, hence the added ascent. Both coordinates are rounded
        // so that the same text looks alike wherever it stands.
        cairo_move_to(cr_, std::round(x), std::round(top + ascent_));
        cairo_show_text(cr_, s.c_str());
        restore();
    }

    // Splits s at '\n', then breaks each paragraph to the width w by adding code points until the
    // next one would pass the limit. An empty paragraph yields an empty line, so blank lines keep
    // their height, and an empty s gives one empty line.
    std::vector<std::string> lines(const std::string& s, double w) {
        std::vector<std::string> out;
        std::string para;
        auto flush = [&](const std::string& p) {
            std::vector<std::string> cps = codePoints(p);
            std::string line;
            size_t lastSpace = std::string::npos;  // in line
            for (const std::string& cp : cps) {
                // A line takes at least one code point even if that alone is too wide; otherwise
                // empty lines would be put out for a narrow rectangle.
                if (!line.empty() && width(line + cp) > w) {
                    // Breaks at the last space and carries the rest over. With room for four
                    // characters, "ab cd" overflows at 'd' while line is "ab c": "ab" is put out,
                    // "c" stays and grows to "cd". Text without a space, such as Chinese, is
                    // broken right before the code point that did not fit.
                    if (cp != " " && lastSpace != std::string::npos) {
                        out.push_back(line.substr(0, lastSpace));
                        line = line.substr(lastSpace + 1);
                    } else {
                        out.push_back(line);
                        line.clear();
                    }
                    // The old index pointed into the line just put out. The carried-over rest
                    // holds no space, since the cut was made at the last one.
                    lastSpace = std::string::npos;
                    // A space that causes the break is swallowed, so the next line does not begin
                    // with it.
                    if (cp == " ") continue;
                }
                if (cp == " ") lastSpace = line.size();
                line += cp;
            }
            out.push_back(line);
        };
        for (char ch : s) {
            // Makes "\r\n" count as one line break and keeps the '\r' from being drawn.
            if (ch == '\r') continue;
            if (ch == '\n') {
                flush(para);
                para.clear();
            } else {
                para += ch;
            }
        }
        flush(para);
        return out;
    }

    cairo_t* cr_;
    double ascent_ = 0;
    double lineHeight_ = 0;
};

// ---- controls ------------------------------------------------------------------------------------

bool enabled(const HWND__* w) { return !(w->style & WS_DISABLED); }
Rgb textColour(const HWND__* w) { return enabled(w) ? kText : kGreyText; }

void drawStatic(Painter& p, const HWND__* w, const CRect& r) {
    // The two low style bits hold the alignment; a value that is neither centre nor right is drawn
    // left-aligned.
    const DWORD a = w->style & 3u;
    p.wrapped(r, label(w->text), textColour(w), a == SS_CENTER ? Align::Center : a == SS_RIGHT ? Align::Right : Align::Left);
}

void drawPushButton(Painter& p, const HWND__* w, const CRect& r, bool isDefault) {
    const bool on = enabled(w);
    p.fill(r, on ? kButton : kDisabledButton);
    p.frame(r, on ? (isDefault ? kDefaultBorder : kButtonBorder) : kDisabledBorder);
    // The second frame, one pixel further in, makes the border of a default button two pixels
    // thick. A disabled button keeps the plain single frame even when it is the default.
    if (on && isDefault) {
        CRect inner = r;
        inner.DeflateRect(1, 1);
        p.frame(inner, kDefaultBorder);
    }
    CRect t = r;
    t.DeflateRect(3, 1);
    p.text(t, p.fit(label(w->text), t.Width()), textColour(w), Align::Center);
}

// A 13-pixel box or circle at the left, centred down the rectangle, the caption after it.
void drawCheck(Painter& p, const HWND__* w, const CRect& r, bool radio) {
    const bool on = enabled(w);
    const int size = 13;
    // In a 20-pixel-high control the box starts (20 - 13) / 2 = 3 pixels down.
    const int top = r.top + (r.Height() - size) / 2;
    const CRect box(r.left, top, r.left + size, top + size);
    const Rgb mark = on ? kMark : kGreyText;
    if (radio) {
        // The disc is filled first and outlined second, so the outline stays whole; 6.5 is the
        // middle of the 13-pixel box. The dot for a checked button goes on top.
        p.circle(box.left + 6.5, box.top + 6.5, 6, on ? kWhite : kFace, true);
        p.circle(box.left + 6.5, box.top + 6.5, 6, on ? rgb(51, 51, 51) : kGreyText, false);
        if (w->check == BST_CHECKED) p.circle(box.left + 6.5, box.top + 6.5, 3.2, mark, true);
    } else {
        p.fill(box, on ? kWhite : kFace);
        p.frame(box, on ? rgb(51, 51, 51) : kGreyText);
        if (w->check == BST_CHECKED) {
            p.checkMark(box.left, box.top, mark);
        } else if (w->check == BST_INDETERMINATE) {
            // The third state is a filled square: 3 pixels off each side of the 13-pixel box leave
            // 7.
            CRect in = box;
            in.DeflateRect(3, 3);
            p.fill(in, mark);
        }
    }
    // The caption starts 4 pixels after the box and is not shortened with dots; what passes the
    // right edge is clipped.
    CRect t(r.left + size + 4, r.top, r.right, r.bottom);
    p.text(t, label(w->text), textColour(w));
}

// An etched frame from the middle of the caption down, the caption on the face colour.
void drawGroup(Painter& p, const HWND__* w, const CRect& r) {
    // The top edge of the frame runs through the middle of the caption line. Nothing inside the
    // frame is filled, so controls drawn earlier within the group box stay visible.
    const int mid = r.top + p.lineHeight() / 2;
    CRect f(r.left, mid, r.right, r.bottom);
    // The etched look comes from two frames: the light one, moved one pixel right and down, is
    // drawn first and the dark one over it. In the other order the light lines would cover the
    // dark ones where they cross.
    CRect light = f;
    light.OffsetRect(1, 1);
    p.frame(light, kEtchLight);
    CRect dark(f.left, f.top, f.right - 1, f.bottom - 1);
    p.frame(dark, kEtch);
    const std::string caption = label(w->text);
    if (caption.empty()) return;
    const int tw = static_cast<int>(std::ceil(p.width(caption)));
    // This strip, filled with the face colour, interrupts the top edge behind the caption. With
    // r.left at 0 and a 30-pixel caption it covers 8 to 42 and the text stands at 10 to 40, two
    // pixels clear on each side. A long caption is cut 4 pixels before the right edge, so the
    // corner of the frame remains.
    CRect t(r.left + 8, r.top, std::min(r.right - 4, r.left + 8 + tw + 4), r.top + p.lineHeight());
    p.fill(t, kFace);
    t.left += 2;
    p.text(t, caption, textColour(w));
}

void drawEdit(Painter& p, const HWND__* w, const CRect& r) {
    const bool readOnly = (w->style & ES_READONLY) != 0;
    // White marks a field the user can type in, so a read-only edit gets the face colour even
    // while enabled; its text still keeps the normal colour.
    p.fill(r, enabled(w) && !readOnly ? kWhite : kFace);
    if ((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)) p.frame(r, enabled(w) ? kFieldBorder : kDisabledBorder);
    CRect t = r;
    t.DeflateRect(3, 1);
    const DWORD a = w->style & 3u;
    const Align align = a == ES_CENTER ? Align::Center : a == ES_RIGHT ? Align::Right : Align::Left;
    if (w->style & ES_MULTILINE) {
        t.top += 2;
        // Edit contents go through utf8 and not label, because an '&' typed by the user is
        // ordinary text and must stay.
        p.wrapped(t, utf8(w->text), textColour(w), align);
    } else {
        p.text(t, utf8(w->text), textColour(w), align);
    }
}

void drawCombo(Painter& p, const HWND__* w, const CRect& r) {
    const int kind = afximpl::ComboKind(w);
    const bool on = enabled(w);
    // The closed part is capped at kComboHeight; a control lower than that uses the height it has.
    CRect field(r.left, r.top, r.right, r.top + std::min(r.Height(), kComboHeight));
    p.fill(field, on ? kWhite : kFace);
    p.frame(field, on ? kFieldBorder : kDisabledBorder);
    std::string value = utf8(w->text);
    // A drop-down list shows the entry that is selected. curSel is -1 when nothing is, and it is
    // checked against the entries before it is used as an index; in those cases the window text is
    // shown, as for the other two kinds.
    if (kind == static_cast<int>(CBS_DROPDOWNLIST) && w->curSel >= 0 && w->curSel < static_cast<int>(w->entries.size()))
        value = utf8(w->entries[static_cast<size_t>(w->curSel)].text);
    CRect t = field;
    t.DeflateRect(3, 1);
    if (kind != static_cast<int>(CBS_SIMPLE)) {
        // The button sits inside the one-pixel border: for a field from 0 to 100 it spans 82 to
        // 99, and the text area then ends at 81.
        CRect button(field.right - 1 - kDropButton, field.top + 1, field.right - 1, field.bottom - 1);
        p.fill(button, on ? kButton : kFace);
        p.vline(button.left, button.top, button.bottom, on ? kButtonBorder : kDisabledBorder);
        p.arrow(button.left + button.Width() / 2.0 + 0.5, button.top + button.Height() / 2.0, true,
                on ? kMark : kGreyText);
        t.right = button.left - 1;
    }
    p.text(t, p.fit(value, t.Width()), textColour(w));
    if (kind != static_cast<int>(CBS_SIMPLE) || r.Height() <= kComboHeight) return;
    // A simple combo box shows its list under the field.
    CRect list(r.left, field.bottom + 1, r.right, r.bottom);
    p.fill(list, on ? kWhite : kFace);
    p.frame(list, on ? kFieldBorder : kDisabledBorder);
    for (size_t i = 0; i < w->entries.size(); ++i) {
        CRect row(list.left + 1, list.top + 1 + static_cast<int>(i) * kListRow, list.right - 1,
                  list.top + 1 + static_cast<int>(i + 1) * kListRow);
        // The list starts at entry 0 and stops at the first row that would begin on or below the
        // bottom border. A row that fits in part is shortened by the next line, so its highlight
        // does not paint over the border.
        if (row.top >= list.bottom - 1) break;
        row.bottom = std::min(row.bottom, list.bottom - 1);
        const bool sel = static_cast<int>(i) == w->curSel;
        if (sel) p.fill(row, on ? kHighlight : kGreyHighlight);
        CRect t2 = row;
        t2.DeflateRect(3, 0);
        p.text(t2, utf8(w->entries[i].text), sel && on ? kWhite : textColour(w));
    }
}

// A vertical scroll bar at the right of area for first .. first + shown of total.
void drawScrollBar(Painter& p, const CRect& area, int first, int shown, int total) {
    CRect bar(area.right - kScrollBar, area.top, area.right, area.bottom);
    p.fill(bar, kScrollTrack);
    // Returns with just the track drawn when there is nothing to scroll or no room for a thumb;
    // this also keeps the divisions below from dividing by zero.
    if (total <= 0 || bar.Height() < 6) return;
    const int h = bar.Height() - 4;
    // Multiplying before dividing keeps the integer results useful. With h = 100, first = 10,
    // shown = 20 and total = 50, the thumb starts 20 pixels into the track and is 40 high. It is
    // at least 8 pixels high and is cut off two pixels above the bottom of the bar.
    const int thumbTop = bar.top + 2 + h * std::clamp(first, 0, total) / total;
    const int thumbH = std::max(8, h * std::min(shown, total) / total);
    p.fill(CRect(bar.left + 3, thumbTop, bar.right - 3, std::min(bar.bottom - 2, thumbTop + thumbH)), kScrollThumb);
}

// Cells of a table: columns with headings, widths and alignments, rows of texts.
struct Table {
    struct Column {
        std::string heading;
        int width;
        Align align;
    };
    std::vector<Column> columns;
    // A row may hold fewer texts than there are columns, which leaves its last cells blank, or
    // more, in which case the surplus is not drawn.
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> selected;
    // This and rowHeight have no default, so whoever fills a Table must set both before calling
    // drawTable. A header height of 0 means no header.
    int headerHeight;
    int rowHeight;
    Rgb headerFill = kWhite;
    // A pixel offset, whereas firstRow counts rows. firstRow is used directly as an index into
    // rows and so must not be negative.
    int scrollX = 0;
    int firstRow = 0;
    bool gridLines = false;
    bool fullRow = true;  // a selected row is highlighted across, else in its first column only
    int focusRow = -1, focusColumn = -1;  // a selected cell, framed
};

// Paints the background, the border, the header and then the rows from firstRow down; drawList and
// drawDescribedGrid differ just in how they fill the Table. Columns rule the drawing: cells are
// placed by adding up the column widths, for the header and the rows alike, so both move together
// with scrollX.
void drawTable(Painter& p, const HWND__* w, const CRect& r, const Table& t) {
    const bool on = enabled(w);
    p.fill(r, on ? kWhite : kFace);
    const bool border = (w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE);
    if (border) p.frame(r, on ? rgb(130, 135, 144) : kDisabledBorder);
    CRect in = r;
    if (border) in.DeflateRect(1, 1);
    // Counts whole rows: 200 pixels inside the border with a 20-pixel header and 18-pixel rows
    // give 180 / 18 = 10.
    const int visibleRows = t.rowHeight > 0 ? std::max(0, (in.Height() - t.headerHeight) / t.rowHeight) : 0;
    const int total = static_cast<int>(t.rows.size());
    // The bar appears when rows are hidden above or below. With 25 rows and room for 10 it shows
    // at the top, and still when scrolled to row 20, although the five rows left would fit.
    const bool scrolls = t.firstRow > 0 || total - t.firstRow > visibleRows;
    CRect area = in;
    // Done before the clip is set, so cells and header end where the scroll bar begins.
    if (scrolls) area.right -= kScrollBar;
    p.save();
    p.clip(area);
    // Header.
    if (t.headerHeight > 0) {
        int x = area.left - t.scrollX;
        CRect strip(area.left, area.top, area.right, area.top + t.headerHeight);
        p.fill(strip, on ? t.headerFill : kFace);
        p.hline(strip.left, strip.right, strip.bottom - 1, kHeaderLine);
        for (const Table::Column& c : t.columns) {
            CRect cell(x, strip.top, x + c.width, strip.bottom - 1);
            p.vline(cell.right - 1, cell.top, cell.bottom, kHeaderLine);
            CRect tr = cell;
            tr.DeflateRect(6, 0);
            p.text(tr, p.fit(c.heading, tr.Width()), textColour(w), c.align);
            x += c.width;
        }
    }
    // Rows.
    const int top = area.top + t.headerHeight;
    for (int i = t.firstRow; i < total; ++i) {
        const int y = top + (i - t.firstRow) * t.rowHeight;
        // Compares the top of the row, so a row that fits in part is still drawn and the clip cuts
        // it.
        if (y >= area.bottom) break;
        CRect row(area.left, y, area.right, y + t.rowHeight);
        const bool sel = static_cast<size_t>(i) < t.selected.size() && t.selected[static_cast<size_t>(i)];
        int x = area.left - t.scrollX;
        for (size_t c = 0; c < t.columns.size(); ++c) {
            const int cw = t.columns[c].width;
            CRect cell(x, row.top, x + cw, row.bottom);
            // The selected cell of a selected row stands out white in its frame.
            const bool current = i == t.focusRow && static_cast<int>(c) == t.focusColumn;
            const bool lit = sel && (t.fullRow || c == 0) && !current;
            if (lit) p.fill(cell, on ? kHighlight : kGreyHighlight);
            const std::vector<std::string>& texts = t.rows[static_cast<size_t>(i)];
            if (c < texts.size()) {
                CRect tr = cell;
                tr.DeflateRect(6, 0);
                // The text is white just on the highlight colour. On the grey highlight of a
                // disabled table it keeps the grey text colour.
                p.text(tr, p.fit(texts[c], tr.Width()), lit && on ? kWhite : textColour(w), t.columns[c].align);
            }
            if (t.gridLines) p.vline(cell.right - 1, cell.top, cell.bottom, kGridLine);
            if (current) {
                CRect f = cell;
                // Leaves the last pixel column of the cell free, so the frame does not cover the
                // vertical grid line.
                f.right -= 1;
                p.frame(f, kHighlight);
            }
            x += cw;
        }
        // Drawn after the cells of the row, because their highlight fills would paint over it.
        if (t.gridLines) p.hline(row.left, row.right, row.bottom - 1, kGridLine);
    }
    // The clip has to be lifted first: it ends at the left edge of the scroll bar and would hide
    // the bar completely.
    p.restore();
    if (scrolls) drawScrollBar(p, CRect(in.left, in.top + t.headerHeight, in.right, in.bottom), t.firstRow, visibleRows, total);
}

void drawList(Painter& p, const HWND__* w, const CRect& r) {
    Table t;
    const bool report = (w->style & LVS_TYPEMASK) == LVS_REPORT;
    t.headerHeight = report ? kListHeader : 0;
    t.rowHeight = kListRow;
    t.gridLines = report && (w->listExStyle & LVS_EX_GRIDLINES);
    t.fullRow = report && (w->listExStyle & LVS_EX_FULLROWSELECT);
    if (report) {
        for (const auto& c : w->columns)
            t.columns.push_back({utf8(c.heading), c.width,
                                 c.format == LVCFMT_RIGHT ? Align::Right : c.format == LVCFMT_CENTER ? Align::Center
                                                                                                     : Align::Left});
    } else {
        // The other view styles are shown as a plain list: one column over the whole width and no
        // header. Sub-items are still collected below but fall outside that single column and do
        // not appear.
        t.columns.push_back({std::string(), r.Width(), Align::Left});
    }
    for (const auto& e : w->entries) {
        std::vector<std::string> texts{utf8(e.text)};
        for (const CString& s : e.subItems) texts.push_back(utf8(s));
        t.rows.push_back(texts);
        t.selected.push_back((e.state & LVIS_SELECTED) != 0);
    }
    drawTable(p, w, r, t);
}


// A control that describes itself as a grid: "grid sel=ROW,COL", a line of
// columns "NAME"(WIDTH) and a line per row.
bool drawDescribedGrid(Painter& p, const HWND__* w, const CRect& r) {
    std::string kind;
    std::vector<std::string> lines;
    // False means that nothing was drawn, and drawOther then paints a plain field. That happens
    // when the window has no object, when the object does not describe itself, or when it
    // describes something other than a grid.
    if (!w->wnd || !w->wnd->DescribeForScript(kind, lines)) return false;
    if (kind.rfind("grid", 0) != 0) return false;
    Table t;
    t.headerHeight = kGridHeader;
    t.rowHeight = kGridRow;
    t.headerFill = kGridHeaderFill;
    t.gridLines = true;
    t.scrollX = w->scrollPos[SB_HORZ];
    // A negative position would become an invalid row index in drawTable.
    t.firstRow = std::max(0, w->scrollPos[SB_VERT]);
    int selRow = -1, selColumn = -1;
    size_t at = kind.find("sel=");
    // Both values stay -1 without a "sel=" part, which selects nothing. If just the row can be
    // read, the column stays -1: the row is highlighted but no cell is framed.
    if (at != std::string::npos) std::sscanf(kind.c_str() + at, "sel=%d,%d", &selRow, &selColumn);
    for (const std::string& line : lines) {
        if (line.rfind("columns:", 0) == 0) {
            std::vector<int> widths;
            std::vector<std::string> names = afximpl::QuotedTexts(line, &widths);
            // Takes the width at the same index as the name, so it relies on QuotedTexts
            // delivering one width for each text.
            for (size_t i = 0; i < names.size(); ++i) t.columns.push_back({names[i], widths[i], Align::Left});
        } else if (line.rfind("row ", 0) == 0) {
            size_t colon = line.find(':');
            // A line without a colon still adds a row. Rows are numbered by their order here and
            // not by a number in the line, so a skipped one would shift the selection.
            t.rows.push_back(afximpl::QuotedTexts(colon == std::string::npos ? std::string() : line.substr(colon + 1)));
            t.selected.push_back(static_cast<int>(t.rows.size()) - 1 == selRow);
        }
    }
    if (selColumn >= 0) {
        t.focusRow = selRow;
        t.focusColumn = selColumn;
    }
    drawTable(p, w, r, t);
    return true;
}

void drawTab(Painter& p, const HWND__* w, const CRect& r) {
    const bool on = enabled(w);
    CRect page(r.left, r.top + kTabStrip, r.right, r.bottom);
    p.frame(page, kTabBorder);
    struct Tab {
        CRect rect;
        std::string text;
    };
    std::vector<Tab> tabs;
    int x = r.left + 2;
    for (const auto& e : w->entries) {
        std::string s = label(e.text);
        // Eight pixels of room on each side of the caption, and at least 40 in total: a 30-pixel
        // caption makes a 46-pixel tab, a 20-pixel one a 40-pixel tab.
        const int tw = std::max(40, static_cast<int>(std::ceil(p.width(s))) + 16);
        // The bottom reaches one pixel past page.top, so it takes in the top line of the page
        // frame; drawOne depends on that overlap.
        tabs.push_back({CRect(x, r.top + 2, x + tw, page.top + 1), s});
        x += tw;
    }
    p.save();
    p.clip(r);
    auto drawOne = [&](const Tab& t, bool current) {
        CRect tr = t.rect;
        // Negative amounts enlarge the rectangle: the current tab grows by two pixels to the left,
        // top and right, and its bottom stays.
        if (current) tr.DeflateRect(-2, -2, -2, 0);
        // The current tab is filled down over the top line of the page frame, so it opens into the
        // page. Idle tabs stop one pixel earlier and leave that line in place.
        p.fill(CRect(tr.left, tr.top, tr.right, tr.bottom - (current ? 0 : 1)), current ? kFace : kTabIdle);
        p.hline(tr.left, tr.right, tr.top, kTabBorder);
        p.vline(tr.left, tr.top, tr.bottom, kTabBorder);
        p.vline(tr.right - 1, tr.top, tr.bottom, kTabBorder);
        CRect text(tr.left + 4, tr.top + 1, tr.right - 4, page.top);
        p.text(text, t.text, on ? kText : kGreyText, Align::Center);
    };
    for (size_t i = 0; i < tabs.size(); ++i)
        if (static_cast<int>(i) != w->curSel) drawOne(tabs[i], false);
    // Drawn last, because the enlarged tab has to cover the edges of its neighbours. With no valid
    // selection, all tabs are drawn idle.
    if (w->curSel >= 0 && w->curSel < static_cast<int>(tabs.size())) drawOne(tabs[static_cast<size_t>(w->curSel)], true);
    p.restore();
}

void drawSpin(Painter& p, const HWND__* w, const CRect& r) {
    const bool on = enabled(w);
    // With an odd height the lower half gets the extra pixel: 21 splits into 10 and 11.
    const int mid = r.top + r.Height() / 2;
    for (const CRect& half : {CRect(r.left, r.top, r.right, mid), CRect(r.left, mid, r.right, r.bottom)}) {
        p.fill(half, on ? kButton : kDisabledButton);
        p.frame(half, on ? kButtonBorder : kDisabledBorder);
    }
    const double cx = r.left + r.Width() / 2.0;
    p.arrow(cx, r.top + (mid - r.top) / 2.0, false, on ? kMark : kGreyText);
    p.arrow(cx, mid + (r.bottom - mid) / 2.0, true, on ? kMark : kGreyText);
}

void drawOther(Painter& p, const HWND__* w, const CRect& r) {
    if (drawDescribedGrid(p, w, r)) return;
    p.fill(r, enabled(w) ? kWhite : kFace);
    p.frame(r, kFieldBorder);
    CRect t = r;
    t.DeflateRect(3, 1);
    p.text(t, utf8(w->text), textColour(w));
}

void drawControl(Painter& p, const HWND__* w, const CRect& r) {
    switch (w->kind) {
        case WndKind::Dialog: break;  // a page: its controls only
        case WndKind::Static: drawStatic(p, w, r); break;
        case WndKind::Edit: drawEdit(p, w, r); break;
        case WndKind::ComboBox: drawCombo(p, w, r); break;
        case WndKind::ListView: drawList(p, w, r); break;
        case WndKind::Tab: drawTab(p, w, r); break;
        case WndKind::Spin: drawSpin(p, w, r); break;
        case WndKind::Button:
            // The mask separates the button type from the other style bits. The thick default
            // border follows the button's own type here, not the default id kept in the dialog's
            // record. Types without a case are drawn as plain push buttons.
            switch (w->style & BS_TYPEMASK) {
                case BS_CHECKBOX:
                case BS_AUTOCHECKBOX:
                case BS_3STATE:
                case BS_AUTO3STATE: drawCheck(p, w, r, false); break;
                case BS_RADIOBUTTON:
                case BS_AUTORADIOBUTTON: drawCheck(p, w, r, true); break;
                case BS_GROUPBOX: drawGroup(p, w, r); break;
                case BS_DEFPUSHBUTTON: drawPushButton(p, w, r, true); break;
                default: drawPushButton(p, w, r, false); break;
            }
            break;
        default: drawOther(p, w, r); break;
    }
}

// The visible children of parent, whose client origin is at origin, in creation order.
void drawChildren(Painter& p, const HWND__* parent, CPoint origin) {
    for (HWND c : parent->children) {
        const HWND__* w = Live(c);
        // Handles without a live record are passed over. A hidden window is skipped together with
        // everything inside it, since the recursion below is not reached.
        if (!w || !(w->style & WS_VISIBLE)) continue;
        CRect r = w->rect;
        // Rectangles are relative to the parent, so its origin is added: a control at (10, 20) in
        // a parent at (50, 60) is drawn at (60, 80), and that point is the origin for its own
        // children.
        r.OffsetRect(origin.x, origin.y);
        p.save();
        drawControl(p, w, r);
        // Set after the control itself is drawn, so it limits the children and not the control.
        // Nested clips intersect, which keeps a deeper child inside all the windows around it;
        // restore lifts the clip before the next sibling.
        p.clip(r);
        drawChildren(p, w, CPoint(r.left, r.top));
        p.restore();
    }
}

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    // A short write, as on a full disk, is reported to cairo, which stops and returns the error
    // from cairo_surface_write_to_png_stream.
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

bool endsWithPng(const std::string& file) {
    // Asks for at least one character before the extension, so ".png" alone is refused; it also
    // keeps the substr below within the string.
    if (file.size() < 5) return false;
    std::string ext = file.substr(file.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII names can have. "A.PNG" is accepted this way.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

}  // namespace

// AfxSnapshotDialog's work, under the name libqv_mfc finds when it loads
// this library for the first picture.
extern "C" bool qvmfcSnapshotDialog(CWnd* dialog, const std::string& file, std::string& error) {
    // Also covers a null dialog and one whose window does not exist. This and the two file name
    // checks come before the drawing and the fopen, so a refused call leaves an existing file
    // untouched. Each failure fills error and returns false.
    HWND__* d = Live(dialog ? dialog->m_hWnd : nullptr);
    if (!d) {
        error = "no dialog to draw";
        return false;
    }
    if (file.empty()) {
        error = "~snapshot needs a file name (FILE.png)";
        return false;
    }
    if (!endsWithPng(file)) {
        error = "~snapshot writes PNG pictures: \"" + file + "\" does not end in .png";
        return false;
    }
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a
    // window with a mere border gets no title bar.
    const bool caption = (d->style & WS_CAPTION) == WS_CAPTION;
    const int titleH = caption ? kSnapshotCaptionHeight : 0;
    // At least one pixel each way, so that a dialog with an empty rectangle still gives a picture.
    const int cw = std::max(1, d->rect.Width()), ch = std::max(1, d->rect.Height());
    const int width = cw + 2 * kSnapshotBorder, height = ch + 2 * kSnapshotBorder + titleH;
    const CPoint origin(kSnapshotBorder, kSnapshotBorder + titleH);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    {
        // Lives in a block of its own, so the painter is gone before the context it borrows is
        // destroyed.
        Painter p(cr);
        // The frame: the caption colour round the client area, a dark outline.
        p.fill(CRect(0, 0, width, height), kCaption);
        p.frame(CRect(0, 0, width, height), kFrameLine);
        if (caption) {
            CRect title(kSnapshotBorder + 6, kSnapshotBorder, width - kSnapshotBorder - 6, kSnapshotBorder + titleH);
            if (d->style & WS_SYSMENU) {
                const int s = 9, cy = kSnapshotBorder + titleH / 2;
                // With cy at 20 the cross spans 16 to 25, nine pixels around the middle of the
                // title bar.
                CRect x(title.right - s - 4, cy - s / 2, title.right - 4, cy - s / 2 + s);
                p.cross(x, kWhite);
                // Ends the title six pixels before the cross, so a long caption is shortened by
                // fit and does not run under it.
                title.right = x.left - 6;
            }
            p.text(title, p.fit(utf8(d->text), title.Width()), kWhite);
        }
        CRect client(origin.x, origin.y, origin.x + cw, origin.y + ch);
        p.fill(client, kFace);
        p.save();
        // Keeps controls that reach beyond the dialog's client area from painting over the frame
        // and the title bar.
        p.clip(client);
        drawChildren(p, d, origin);
        p.restore();
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        // The message is put together before the surface is released, since that call might change
        // errno.
        error = "cannot write the picture \"" + file + "\": " + std::strerror(errno);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, writeToFile, out);
    cairo_surface_destroy(surface);
    // fclose runs whether or not the writing succeeded. Its result matters, because buffered bytes
    // may reach the disk just now and a failure would show up here first.
    const bool closed = std::fclose(out) == 0;
    if (status != CAIRO_STATUS_SUCCESS || !closed) {
        // Removes the incomplete file, so a failed call does not leave a broken picture behind.
        std::remove(file.c_str());
        error = "cannot write the picture \"" + file + "\": " +
                (status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : std::strerror(errno));
        return false;
    }
    return true;
}
