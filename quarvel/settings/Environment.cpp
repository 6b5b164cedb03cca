/*
 * Keeps the module's one settings record in memory and moves it to and from the settings file.
 * Reading fills the paper-unit fields first and recomputes the drawing-unit ones last, so code
 * that assigns PaperScale, MaxWidth, MaxGap or Error directly must call UpdateDerivedSettings
 * afterwards. The getters at the end work out a usable value from the raw fields on demand and
 * leave the record unchanged.
 */
#include "quarvel/settings/Environment.h"

#include <cmath>
#include <limits>

#include "quarvel/settings/SettingsFile.h"
#include "sharekit/ImString.h"

SEnvironment g_Environment;

namespace {

const char kEnvSection[] = "ENVIONMENT";
const char kTableSection[] = "TABLE";

// Conversion toward zero; values beyond int (only by editing the file) are
// held at its ends instead of being undefined.
int TruncToInt(double v)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// ReadSettingReal takes its default as text, so a default goes through the same parse as a stored
// value.
CString DefaultText(double value) { return IM_DoubleToString(value, 2, 0); }

}  // namespace

void ResetEnvironment()
{
    g_Environment = SEnvironment();
    UpdateDerivedSettings();
}

void UpdateDerivedSettings()
{
    SEnvironment& e = g_Environment;
    e.nMaxGap = TruncToInt(e.MaxGap * e.PaperScale);
    // Truncation comes after halving and scaling: MaxWidth 2501 at scale 1 gives 1250 here and
    // 2501 for nMaxWidth, so twice the half can fall short of the whole.
    e.nHalfMaxWidth = TruncToInt(e.MaxWidth / 2 * e.PaperScale);
    e.nMaxWidth = TruncToInt(e.MaxWidth * e.PaperScale);
    e.dTolerance = e.Error * e.PaperScale;
    e.dWorkTolerance = e.Error * e.PaperScale;
}

void ReadEnvironmentSettings(const std::function<void(ETemplateKind, const CString&)>& onTemplateName)
{
    SEnvironment& e = g_Environment;
    e.PaperScale = ReadSettingReal(kEnvSection, "PaperScale", "1.0");
    e.MaxWidth = ReadSettingReal(kEnvSection, "MaxWidth", DefaultText(3000));
    e.MaxGap = ReadSettingReal(kEnvSection, "MaxGap", DefaultText(50));
    e.Error = ReadSettingReal(kEnvSection, "Error", DefaultText(2));
    e.DefGap = ReadSettingReal(kEnvSection, "DefGap", DefaultText(0));

    e.Title = ReadSettingText(kTableSection, "Title", "");
    const struct {
        const char* key;
        const char* def;
        CString SEnvironment::*field;
        ETemplateKind kind;
    } names[] = {
        {"Head", "HEAD", &SEnvironment::Head, kTemplateHead},
        {"Body", "BODY", &SEnvironment::Body, kTemplateBody},
        {"Sum", "SUM", &SEnvironment::Sum, kTemplateSum},
    };
    for (const auto& n : names) {
        e.*n.field = ReadSettingText(kTableSection, n.key, n.def);
        // A key present with a blank value reads as empty, not as the default, and is not
        // reported. The callback runs before Height and the derived values are refreshed, so it
        // must not depend on them.
        if (onTemplateName && !(e.*n.field).IsEmpty())
            onTemplateName(n.kind, e.*n.field);
    }
    e.Height = ReadSettingReal(kTableSection, "Height", DefaultText(400));
    UpdateDerivedSettings();
}

void WriteEnvironmentSettings(const CString* headChoice, const CString* bodyChoice, const CString* sumChoice)
{
    SEnvironment& e = g_Environment;
    WriteSettingReal(kEnvSection, "PaperScale", e.PaperScale);
    WriteSettingReal(kEnvSection, "MaxWidth", e.MaxWidth);
    WriteSettingReal(kEnvSection, "MaxGap", e.MaxGap);
    WriteSettingReal(kEnvSection, "Error", e.Error);
    WriteSettingReal(kEnvSection, "DefGap", e.DefGap);

    WriteSettingText(kTableSection, "Title", e.Title);
    // A pointer to an empty text still counts as a choice and blanks the stored name.
    if (headChoice) {
        e.Head = *headChoice;
        WriteSettingText(kTableSection, "Head", e.Head);
    }
    if (bodyChoice) {
        e.Body = *bodyChoice;
        WriteSettingText(kTableSection, "Body", e.Body);
    }
    if (sumChoice) {
        e.Sum = *sumChoice;
        WriteSettingText(kTableSection, "Sum", e.Sum);
    }
    WriteSettingReal(kTableSection, "Height", e.Height);
    UpdateDerivedSettings();
}

double GetEffectiveScale()
{
    const double s = g_Environment.PaperScale;
    return s > 0 ? s : 1.0;
}

double GetEdgeGap()
{
    const double g = g_Environment.DefGap;
    // Zero is a valid gap, unlike a zero row height. DefGap -1 at PaperScale 2 gives 400 / 2 =
    // 200.
    return g >= 0 ? g : 400.0 / GetEffectiveScale();
}

double GetTableRowHeight()
{
    const double h = g_Environment.Height;
    return h > 0 ? h : 400.0 / GetEffectiveScale();
}
