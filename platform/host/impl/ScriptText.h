#pragma once
// Reading typed answers: numbers, points, words.
#include <string>
#include <vector>

namespace ichost {

std::string trim(const std::string& s);
// ASCII letters to upper case; other bytes (UTF-8, GBK) unchanged.
std::string upper(const std::string& s);
bool equalsNoCase(const std::string& a, const std::string& b);
bool startsWithNoCase(const std::string& s, const std::string& prefix);
// Splits on runs of spaces and tabs.
std::vector<std::string> words(const std::string& s);

// A whole decimal number ("12", "-3.5", "1e3"); nothing else on the line.
bool parseNumber(const std::string& text, double& value);
// "x,y", "x,y,z" (z defaults to 0), "@dx,dy[,dz]" relative to last, "@" = last.
bool parsePoint(const std::string& text, const double last[3], double out[3]);

// Shortest text that reads back as the same double ("0.5", "30", "1e-07"),
// without an exponent for ordinary magnitudes.
std::string formatNumber(double value);
std::string formatPoint(const double p[3], bool withZ);

}  // namespace ichost
