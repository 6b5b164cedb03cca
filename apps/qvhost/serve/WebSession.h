#pragma once
// One host session driven from the web page: the host's command loop runs on
// a thread of its own and reads its lines from here; the server hands it the
// page's lines one at a time and answers with what came back. Work on the
// drawing (pictures, dumps, saves) is run on the session's thread while it
// waits for a line, so the host is only ever touched by one thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "oddb/OdDbDatabaseReactor.h"
#include "win/UserIo.h"

namespace qvserve {

class WebSession : public win::UserIo {
public:
    ~WebSession() override;

    // What the page shows: the text written since the last answer, the
    // prompt, the open dialog (null when none) and the drawing's version.
    struct State {
        std::string transcript;
        nlohmann::json json;  // prompt, dialog, drawingVersion, extents, mode, busy
    };

    // The session thread: the host's reads and writes.
    bool readLine(std::string& utf8Line) override;
    void write(const std::string& utf8Text) override;

    // The server's side. input() hands one line to the host and waits until
    // it asks for the next one (or until the wait gives up: "busy" is true).
    State input(const std::string& line);
    State state();
    // Runs task on the session thread at its next wait; false when the session has ended.
    bool run(const std::function<void()>& task);
    // Ends the session: every further read is the end of the input.
    void stop();
    // The session thread has left the command loop.
    void finished();

private:
    void noteWaiting();      // session thread, lock held
    State take();            // lock held
    void waitForSession(std::unique_lock<std::mutex>& lock, std::uint64_t served);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    std::deque<std::function<void()>> tasks_;
    bool waiting_ = false, stopping_ = false, finished_ = false;
    std::uint64_t linesRead_ = 0, tasksRun_ = 0;
    std::string transcript_;
    std::size_t sent_ = 0;
    nlohmann::json snapshot_ = nlohmann::json::object();
    // The drawing's version: bumped when the host's drawing changes or is replaced.
    struct Changes : OdDbDatabaseReactor {
        void objectAppended(const OdDbDatabase*, const OdDbObject*) override { ++count; }
        void objectUnAppended(const OdDbDatabase*, const OdDbObject*) override { ++count; }
        void objectReAppended(const OdDbDatabase*, const OdDbObject*) override { ++count; }
        void objectModified(const OdDbDatabase*, const OdDbObject*) override { ++count; }
        void objectErased(const OdDbDatabase*, const OdDbObject*, bool) override { ++count; }
        void goodbye(const OdDbDatabase*) override { db = nullptr; }
        const OdDbDatabase* db = nullptr;  // the database watched
        std::uint64_t count = 0;
    };
    Changes changes_;
    std::uint64_t seenChanges_ = 0;
    std::uint64_t version_ = 0;
    nlohmann::json extents_;
    bool extentsStale_ = true;
};

}  // namespace qvserve
