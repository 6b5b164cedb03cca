#pragma once
// A host session with scripted answers and a captured transcript, fresh for
// every test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../../support/ScriptIo.h"
#include "host/icad.h"

namespace hosttest {

using qvtest::ScriptIo;

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ichost::session().reset();
        ichost::session().setUserIo(&io);
    }
    void TearDown() override
    {
        odedRegCmds()->removeGroup("HOSTTEST");
        ichost::session().setUserIo(nullptr);
        ichost::session().reset();
    }
    void script(std::initializer_list<const char*> lines)
    {
        for (const char* l : lines)
            io.lines.push_back(l);
    }
    // Number of times text occurs in the transcript.
    int countInTranscript(const std::string& text) const
    {
        int n = 0;
        for (std::size_t at = io.transcript.find(text); at != std::string::npos;
             at = io.transcript.find(text, at + text.size()))
            ++n;
        return n;
    }

    ScriptIo io;
};

}  // namespace hosttest
