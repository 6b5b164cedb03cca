/*
 * Writes a label's fields to the writer as name and value pairs, reading them through the label's
 * getters, which assert that it is open for reading. Texts are converted from GBK to UTF-8 on the
 * way. An entity of another class adds nothing.
 */
#include "slabtag/SlabtagPropertyDump.h"

#include "slabtag/AcSlabtag.h"
#include "win/Codepage.h"

void SlabtagPropertyDump::dump(const OdDbEntity* entity, IcDbPropertyWriter& out) const {
    const AcSlabtag* label = AcSlabtag::cast(entity);
    if (!label) return;
    auto text = [](const CString& gbk) { return GbkToUtf8(gbk.str()); };
    out.field("prefix", text(label->GetPrefix()));
    // This is the code as drawn: in alpha mode 28 appears as "AB", where GetNumber would give
    // "28".
    out.field("numberText", text(label->GetNumberText()));
    out.field("suffix", text(label->GetSuffix()));
    out.field("alpha", label->GetIsAlpha());
    out.field("arrow", label->GetIsArrow());
    out.field("textStyle", text(label->GetTextStyle()));
    out.field("paperScale", label->GetPaperScale());
    out.field("textHeight", label->GetTextHeight());
    out.field("widthFactor", label->GetWidthFactor());
    out.field("angle", label->GetAngle());
    out.field("lean", label->GetLean());
    // The getter has already replaced an out-of-range mode with left, or baseline for the vertical
    // one, so the raw filed value does not show here.
    out.field("horzMode", static_cast<int>(label->GetHorzMode()));
    out.field("vertMode", static_cast<int>(label->GetVertMode()));
    out.field("position", label->GetPosition());
    out.field("planerEdge", label->GetPlanerEdge());
    out.field("planerWidth", label->GetPlanerWidth());
    out.field("planerHeight", label->GetPlanerHeight());
    out.field("area", label->GetArea());
    out.field("zzUp", label->GetZzUp());
    out.field("zzDown", label->GetZzDown());
    out.field("zzLeft", label->GetZzLeft());
    out.field("zzRight", label->GetZzRight());
}
