#pragma once
// The numbering ("NUMBER") and label style ("STYLE") defaults of the number
// layout dialog, as stored in the settings file. The dialog maps them to its
// controls; the key spellings ("Alpah", "Layar") are the file's own.
#include "mfc/CString.h"
#include "win/Codepage.h"

struct SNumberSettings {
    int Number = 1;
    int Increase = 1;
    CString Prefix;
    CString Suffix;
    int Alpha = 0;  // nonzero: the number is shown in letters
    int Arrow = 1;  // nonzero: the label draws its arrow mark
};

struct SStyleSettings {
    CString Layer = "0";
    int Color = 256;  // by layer
    CString Style = "Standard";
    CString Align = GBK("左下");  // one of the nine alignment names
    double Height = 200.0;
    double WFactor = 0.8;
    double Angle = 0.0;  // degrees
    double Lean = 0.0;   // degrees
    int FollowAngle = 1;
};

SNumberSettings ReadNumberSettings();
void WriteNumberSettings(const SNumberSettings& s);
// Writes "NUMBER" "Number" alone (after a placement run).
void WriteNextNumber(int number);

SStyleSettings ReadStyleSettings();
void WriteStyleSettings(const SStyleSettings& s);
