/*
 * Checks wildcardMatch on wide strings against a table of texts, patterns and expected answers.
 */
#include <gtest/gtest.h>

#include "host/impl/Wildcard.h"

namespace {

TEST(Wildcards, PatternTable)
{
    struct Case { const wchar_t* text; const wchar_t* pattern; bool match; };
    // A pattern must cover the whole text and ignores case. "@#" wants a letter and then a digit,
    // so A1 matches and 11 does not. A backtick makes the next character literal, a comma
    // separates alternatives, and an unclosed bracket matches nothing here.
    const Case cases[] = {
        {L"LINE", L"LINE", true},        {L"line", L"LINE", true},      {L"LINES", L"LINE", false},
        {L"LINE", L"L*", true},          {L"L", L"L*", true},           {L"ALINE", L"L*", false},
        {L"LWPOLYLINE", L"*LINE", true}, {L"ARC", L"?RC", true},        {L"RC", L"?RC", false},
        {L"Layer7", L"Layer#", true},    {L"LayerX", L"Layer#", false}, {L"A1", L"@#", true},
        {L"11", L"@#", false},           {L"a-b", L"a.b", true},        {L"axb", L"a.b", false},
        {L"CIRCLE", L"ARC,CIRCLE", true}, {L"ARC", L"ARC,CIRCLE", true}, {L"POINT", L"ARC,CIRCLE", false},
        {L"TEXT", L"~LINE", true},       {L"LINE", L"~LINE", false},    {L"B", L"[ABC]", true},
        {L"D", L"[ABC]", false},         {L"D", L"[~ABC]", true},       {L"m", L"[A-Z]", true},
        {L"*", L"`*", true},             {L"X", L"`*", false},          {L"a,b", L"a`,b", true},
        {L"轮廓线", L"轮廓*", true},      {L"轮廓线", L"??线", true},     {L"磨边线", L"轮廓*", false},
        {L"", L"*", true},               {L"", L"", true},              {L"A", L"", false},
        {L"A", L"[AB", false},
    };
    // The loop variable must stay a reference into the array, because the case number in the
    // message is its distance from the start.
    for (const Case& c : cases)
        EXPECT_EQ(ichost::wildcardMatch(c.text, c.pattern), c.match) << "case " << (&c - cases);
}

}  // namespace
