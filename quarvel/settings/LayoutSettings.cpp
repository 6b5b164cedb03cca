/*
 * Moves two flat records, numbering and label style, between memory and their own sections of the
 * settings file. No state is kept between calls: a reader builds a fresh record, and values are
 * passed on without range checks. Reader and writer must spell a key alike, or a saved value would
 * be ignored at the next read.
 */
#include "quarvel/settings/LayoutSettings.h"

#include "quarvel/settings/SettingsFile.h"
#include "win/Codepage.h"

namespace {

const char kNumberSection[] = "NUMBER";
const char kStyleSection[] = "STYLE";

}  // namespace

SNumberSettings ReadNumberSettings()
{
    SNumberSettings s;
    s.Number = ReadSettingInt(kNumberSection, "Number", 1);
    s.Increase = ReadSettingInt(kNumberSection, "Increase", 1);
    s.Prefix = ReadSettingText(kNumberSection, "Prefix", "");
    s.Suffix = ReadSettingText(kNumberSection, "Suffix", "");
    // A stored text that does not start with a number gives 0 through atoi; the default applies
    // only when the key is absent.
    s.Alpha = ReadSettingTextInt(kNumberSection, "Alpah", "0");
    s.Arrow = ReadSettingTextInt(kNumberSection, "Arrow", "1");
    return s;
}

void WriteNumberSettings(const SNumberSettings& s)
{
    WriteSettingInt(kNumberSection, "Number", s.Number);
    WriteSettingInt(kNumberSection, "Increase", s.Increase);
    WriteSettingText(kNumberSection, "Prefix", s.Prefix);
    WriteSettingText(kNumberSection, "Suffix", s.Suffix);
    WriteSettingInt(kNumberSection, "Alpah", s.Alpha);
    WriteSettingInt(kNumberSection, "Arrow", s.Arrow);
}

// Going through WriteNumberSettings instead would need a full record and overwrite the other five
// keys.
void WriteNextNumber(int number) { WriteSettingInt(kNumberSection, "Number", number); }

SStyleSettings ReadStyleSettings()
{
    // The defaults below repeat the initial values in SStyleSettings. Change both together, or a
    // record read without a file would differ from a newly constructed one.
    SStyleSettings s;
    s.Layer = ReadSettingText(kStyleSection, "Layar", "0");
    s.Color = ReadSettingTextInt(kStyleSection, "Color", "256");
    s.Style = ReadSettingText(kStyleSection, "Style", "Standard");
    s.Align = ReadSettingText(kStyleSection, "Align", GBK("左下"));
    s.Height = ReadSettingReal(kStyleSection, "Height", "200.0");
    s.WFactor = ReadSettingReal(kStyleSection, "WFactor", "0.8");
    s.Angle = ReadSettingReal(kStyleSection, "Angle", "0.0");
    s.Lean = ReadSettingReal(kStyleSection, "Lean", "0.0");
    s.FollowAngle = ReadSettingInt(kStyleSection, "FollowAngle", 1);
    return s;
}

void WriteStyleSettings(const SStyleSettings& s)
{
    WriteSettingText(kStyleSection, "Layar", s.Layer);
    WriteSettingInt(kStyleSection, "Color", s.Color);
    WriteSettingText(kStyleSection, "Style", s.Style);
    WriteSettingText(kStyleSection, "Align", s.Align);
    WriteSettingReal(kStyleSection, "Height", s.Height);
    // Reals keep four decimals in the file, so 0.33333 comes back as 0.3333.
    WriteSettingReal(kStyleSection, "WFactor", s.WFactor);
    WriteSettingReal(kStyleSection, "Angle", s.Angle);
    WriteSettingReal(kStyleSection, "Lean", s.Lean);
    WriteSettingInt(kStyleSection, "FollowAngle", s.FollowAngle);
}
