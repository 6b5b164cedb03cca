/*
 * Passes lines, tasks and output between the server's thread and the session thread under one
 * mutex and one condition variable. The server queues a line or a task and waits; the session
 * thread takes them in readLine. Before it waits there, and after each task, noteWaiting stores
 * what the page needs in snapshot_, so an answer is built without touching the host. take adds the
 * flags and the unsent text. Once finished() is called, waiting requests wake and no more lines or
 * tasks are accepted.
 */
#include "serve/WebSession.h"

#include <chrono>

#include "host/Session.h"
#include "host/commands/HostDrawing.h"
#include "mfc/CDialog.h"
#include "mfc/DialogDescription.h"
#include "oddb/OdDb.h"

namespace qvserve {
namespace {

using nlohmann::json;

// How long a request waits for the host to ask for its next line; a longer
// command answers "busy" and the page asks again.
constexpr auto kAnswerWait = std::chrono::seconds(20);

json ControlJson(const AfxControlInfo& c)
{
    json j = {{"id", c.id}, {"kind", c.kind}, {"text", c.text}, {"enabled", c.enabled}, {"visible", c.visible},
              {"rect", {c.x, c.y, c.width, c.height}}};
    // The address a dialog line uses for it: grids by their place among the grids.
    j["address"] = c.ordinal > 0 ? "#" + std::to_string(c.ordinal) : std::to_string(c.id);
    // checked is true for state 1 alone; check carries the raw number, so other states stay
    // distinguishable.
    if (c.kind == "check" || c.kind == "radio") {
        j["checked"] = c.check == 1;
        j["check"] = c.check;
    }
    if (c.kind == "edit" || c.kind == "combo" || c.kind == "droplist")
        j["value"] = c.text;
    if (!c.entries.empty() || c.kind == "combo" || c.kind == "droplist" || c.kind == "tab") {
        j["items"] = c.entries;
        j["selected"] = c.selected;
    }
    if (c.kind == "spin") {
        j["value"] = c.spinPosition;
        j["buddy"] = c.buddy;
    }
    if (c.kind == "list" || c.kind == "grid") {
        j["columns"] = c.columns;
        j["rows"] = c.rows;
        json selected = json::array();
        // Flags become indices: {false, true, true} gives [1, 2].
        for (std::size_t r = 0; r < c.rowSelected.size(); ++r)
            if (c.rowSelected[r]) selected.push_back(r);
        j["selectedRows"] = selected;
        if (c.kind == "grid") j["selectedColumn"] = c.selectedColumn;
    }
    json children = json::array();
    for (const AfxControlInfo& child : c.children)
        children.push_back(ControlJson(child));
    j["controls"] = children;
    return j;
}

json DialogJson(CDialog* dialog)
{
    AfxControlInfo info;
    // A dialog hidden while the user works in the drawing is not in the way.
    if (!dialog || !AfxDescribeDialog(dialog, info) || !info.visible)
        return nullptr;
    json j = ControlJson(info);
    j["caption"] = info.text;
    json menu = json::array();
    for (const AfxMenuItemInfo& item : AfxOpenPopupMenuItems())
        menu.push_back({{"id", item.id}, {"text", item.text}, {"enabled", item.enabled}});
    j["menu"] = menu.empty() ? json(nullptr) : menu;
    return j;
}

// Joins the boxes of the entities in model space, leaving out those that report no extents. No
// drawing, an OdError or no box at all gives null, otherwise two x,y corners such as
// [[0,0],[10,5]].
json ModelSpaceExtents(OdDbDatabase* db)
{
    if (!db)
        return nullptr;
    OdGeExtents3d all;
    try {
        OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
            OdDbEntityPtr e = it->entity();
            OdGeExtents3d ext;
            if (!e.isNull() && e->getGeomExtents(ext) == eOk) all.addExt(ext);
        }
    } catch (const OdError&) {
        return nullptr;
    }
    if (!all.isValidExtents())
        return nullptr;
    return json{{all.minPoint().x, all.minPoint().y}, {all.maxPoint().x, all.maxPoint().y}};
}

}  // namespace

WebSession::~WebSession()
{
    // goodbye() clears db when the drawing goes first, so the reactor is taken off only a drawing
    // that still exists.
    if (changes_.db) changes_.db->removeReactor(&changes_);
}

void WebSession::noteWaiting()
{
    ichost::Session& session = ichost::session();
    const json dialogJson = DialogJson(AfxGetModalDialog());
    // The prompt is the text after the last line end, so a transcript that ends in a line end
    // gives an empty prompt.
    const std::size_t lineStart = transcript_.rfind('\n');
    const std::string prompt = lineStart == std::string::npos ? transcript_ : transcript_.substr(lineStart + 1);
    // The first match wins: a visible dialog, or its open menu, hides a running drag, and a drag
    // hides the running command.
    std::string mode = "input";
    if (!dialogJson.is_null())
        mode = AfxOpenPopupMenuItems().empty() ? "dialog" : "menu";
    else if (session.dragging())
        mode = "drag";
    else if (session.runningCommands().empty())
        mode = "command";
    OdDbDatabase* db = ichost::HostDrawing::database();
    if (db != changes_.db) {
        // Another drawing (OPEN, or the first one): watch it instead.
        if (changes_.db) changes_.db->removeReactor(&changes_);
        if (db) db->addReactor(&changes_);
        changes_.db = db;
        ++changes_.count;
    }
    // However many changes came since the last wait, the version rises by one: 500 modified
    // objects in one command make one new version.
    if (changes_.count != seenChanges_) {
        seenChanges_ = changes_.count;
        ++version_;
        extentsStale_ = true;
    }
    // The extents walk the whole model space: not at every sample of a drag.
    if (extentsStale_ && mode != "drag") {
        // During a drag the flag stays set and the page gets the older extents; the first wait
        // after it catches up.
        extents_ = ModelSpaceExtents(db);
        extentsStale_ = false;
    }
    snapshot_ = {{"prompt", prompt},
                 {"mode", mode},
                 {"dialog", dialogJson},
                 {"drawingVersion", version_},
                 {"extents", extents_},
                 {"file", ichost::HostDrawing::path()}};
}

bool WebSession::readLine(std::string& line)
{
    std::unique_lock<std::mutex> lock(mutex_);
    noteWaiting();
    waiting_ = true;
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !lines_.empty() || !tasks_.empty(); });
        // Tasks go before both the end of input and waiting lines, so a task already queued still
        // runs after stop().
        if (!tasks_.empty()) {
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            // The task runs unlocked: it may lead to output, and write() takes this same mutex,
            // which is not recursive.
            lock.unlock();
            task();
            lock.lock();
            ++tasksRun_;
            // The task may have changed the drawing, so the snapshot is taken again before the
            // waiting request can go on.
            noteWaiting();
            changed_.notify_all();
            continue;
        }
        // Lines still queued at this point are not handed to the host.
        if (stopping_)
            return false;
        line = std::move(lines_.front());
        lines_.pop_front();
        waiting_ = false;
        ++linesRead_;
        return true;
    }
}

void WebSession::write(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_ += text;
}

WebSession::State WebSession::take()
{
    State s;
    // Each piece of text goes out once: sent_ marks how far earlier answers reached.
    s.transcript = transcript_.substr(sent_);
    sent_ = transcript_.size();
    s.json = snapshot_;
    s.json["busy"] = !waiting_ && !finished_;
    s.json["ended"] = finished_;
    s.json["transcript"] = s.transcript;
    return s;
}

void WebSession::waitForSession(std::unique_lock<std::mutex>& lock, std::uint64_t served)
{
    // waiting_ alone would answer too early: it stays true until the session thread has taken the
    // new line. Running out of time is no error here; take() then reports busy.
    changed_.wait_for(lock, kAnswerWait,
                      [&] { return finished_ || (waiting_ && linesRead_ >= served && lines_.empty()); });
}

WebSession::State WebSession::input(const std::string& line)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!finished_) {
        lines_.push_back(line);
        // Lines read plus lines queued: with 4 read and this one alone in the queue, the answer
        // waits for the fifth.
        const std::uint64_t served = linesRead_ + lines_.size();
        changed_.notify_all();
        waitForSession(lock, served);
    }
    return take();
}

WebSession::State WebSession::state()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // A request right after start-up waits for the first prompt.
    if (!waiting_ && !finished_)
        waitForSession(lock, linesRead_);
    return take();
}

bool WebSession::run(const std::function<void()>& task)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_)
        return false;
    // With 3 tasks run and none queued, this one is done when the count reaches 4. A task taken
    // from the queue but still running is in neither number, so the sum holds for one caller at a
    // time.
    const std::uint64_t target = tasksRun_ + tasks_.size() + 1;
    tasks_.push_back(task);
    changed_.notify_all();
    // The task runs when the host next waits for a line; a command still
    // running holds it back (the server handles one request at a time).
    changed_.wait(lock, [&] { return finished_ || tasksRun_ >= target; });
    // False when the session ended before it reached the task.
    return tasksRun_ >= target;
}

void WebSession::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
}

void WebSession::finished()
{
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    waiting_ = false;
    changed_.notify_all();
}

}  // namespace qvserve
