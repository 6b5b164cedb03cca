#pragma once
// The module-wide environment record: the "ENVIONMENT" constants and the
// "TABLE" parameters of the settings file, with the scaled values derived
// from them (drawing units = paper units x PaperScale).
#include <functional>

#include "mfc/CString.h"

struct SEnvironment {
    double PaperScale = 1.0;  // drawing units per paper unit
    double MaxWidth = 3000.0; // largest slab width, paper units
    double MaxGap = 50.0;     // largest seam between slabs, paper units
    double Error = 2.0;       // intersection tolerance, paper units
    double DefGap = 0.0;      // gap left at each slab edge, paper units
    CString Title;
    CString Head;
    CString Body;
    CString Sum;
    double Height = 400.0;    // table row height, paper units

    // Derived (UpdateDerivedSettings), drawing units.
    int nMaxGap = 50;
    int nHalfMaxWidth = 1500;
    int nMaxWidth = 3000;
    double dTolerance = 2.0;
    double dWorkTolerance = 2.0;
};

// The one instance of the module; main thread only.
extern SEnvironment g_Environment;

// Back to the initial values (what constructing an environment page does).
void ResetEnvironment();
// Recomputes the five derived fields from PaperScale as read (no guard).
void UpdateDerivedSettings();

// Which template list a base name belongs to.
enum ETemplateKind { kTemplateHead = 0, kTemplateBody = 1, kTemplateSum = 2 };

// Reads "ENVIONMENT" then "TABLE" into g_Environment, then the derived values.
// onTemplateName, when given, is told each of Head, Body and Sum that is not
// empty right after it is read (a settings page selects it in its list).
void ReadEnvironmentSettings(const std::function<void(ETemplateKind, const CString&)>& onTemplateName = {});

// Writes the five "ENVIONMENT" keys, "Title", Head/Body/Sum, "Height", then the
// derived values. A template name is written only when a choice is given for
// it (the page's list has a selection): the field takes the choice first.
// Without one the key keeps its text in the file and in memory.
void WriteEnvironmentSettings(const CString* headChoice = nullptr, const CString* bodyChoice = nullptr,
                              const CString* sumChoice = nullptr);

// PaperScale when greater than 0, else 1.0 (also for not-a-number).
double GetEffectiveScale();
// DefGap when 0 or greater; otherwise the row-height fallback 400 / scale.
double GetEdgeGap();
// "TABLE" Height when greater than 0, else 400 / GetEffectiveScale().
double GetTableRowHeight();
