#pragma once
// Draws a drawing's model space as the host shows it (white paper, entities
// through their own worldDraw, colours by index and by layer, text with the
// font that measures it) into a PNG, SVG or PDF file with cairo.
#include <string>

#include "oddb/ge/OdGePoint3d.h"

class OdDbDatabase;

namespace qvrender {

struct RenderOptions {
    bool hasWindow = false;          // else the drawing's extents with a margin (an empty
                                     // drawing or one without size: 100 units square)
    OdGePoint3d windowMin, windowMax;
    int widthPixels = 1600;
};

// The picture's format from the output's extension (.png, .svg, .pdf). The
// picture is widthPixels wide and as high as the window's proportions make it.
// False with a one-line message for another extension, a window without width
// or height or too large for a double, a picture more than 32767 pixels on a
// side, or a file that cannot be written (a picture that fails part-way is
// removed).
bool RenderDrawing(OdDbDatabase* db, const std::string& outputPath, const RenderOptions& options,
                   std::string& error);

// RGB (0..255 each) of a colour index as shown on white paper (7 is black).
void ColorIndexToRgb(int colorIndex, int rgb[3]);

}  // namespace qvrender

// RenderDrawing under a name qvhost finds when it loads the library
// (libqv_render.so) for the form that draws.
extern "C" bool qvrenderRenderDrawing(OdDbDatabase* db, const std::string& outputPath,
                                      const qvrender::RenderOptions& options, std::string& error);
