/*
 * Serves one host session over HTTP: the page's files, JSON state and input, and the drawing as
 * SVG, dump or DXF. ServeDrawing opens the session and runs its command loop on one thread, takes
 * signals on a second and listens on the calling thread. Request handlers reach the drawing
 * through WebSession, which queues a line or a task for the session thread and waits for the
 * outcome. The signal mask is set before the threads start, the session opens before the bind, and
 * on the way out the session is stopped before it is joined.
 */
#include "serve/WebServer.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "QvHost.h"
#include "host/Session.h"
#include "host/commands/HostDrawing.h"
#include "render/DrawingRenderer.h"
#include "serve/WebAssets.h"
#include "serve/WebSession.h"

namespace qvhost {
namespace {

using nlohmann::json;
// The error handler's text for status 413 names this limit as 1 MB, so the two change together.
constexpr std::size_t kMaxBody = 1024 * 1024;

void SendJson(httplib::Response& res, const json& body, int status = 200)
{
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

void SendError(httplib::Response& res, int status, const std::string& message)
{
    SendJson(res, json{{"error", message}}, status);
}

void SendState(httplib::Response& res, const qvserve::WebSession::State& s) { SendJson(res, s.json); }

// A file the session writes, read back whole and removed.
bool ReadAndRemove(const std::string& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    content = all.str();
    std::remove(path.c_str());
    return true;
}

// A name for a temporary file of the given extension.
std::string TemporaryPath(const std::string& extension)
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/qvhost-serve-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp fills in the X's in place, so it needs a writable, NUL-terminated buffer.
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return std::string();
    close(fd);
    std::remove(name.data());
    return std::string(name.data()) + extension;
}

// "x1,y1,x2,y2" as four finite numbers.
bool ParseWindow(const std::string& text, double w[4])
{
    std::istringstream in(text);
    char comma = 0;
    if (!(in >> w[0] >> comma >> w[1] >> comma >> w[2] >> comma >> w[3])) return false;
    in >> std::ws;
    // Text after the fourth number fails the parse: "0,0,10,5" passes, "0,0,10,5,7" does not.
    if (!in.eof()) return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(w[i])) return false;
    return w[0] != w[2] && w[1] != w[3];
}

// The handlers keep references to web and calls, so both must outlive the server.
void AddRoutes(httplib::Server& server, qvserve::WebSession& web, const ServeCalls& calls)
{
    auto asset = [](const char* path) {
        return [path](const httplib::Request&, httplib::Response& res) {
            const qvserve::WebAsset* a = qvserve::FindWebAsset(path);
            if (!a) return SendError(res, 404, "not found");
            res.set_content(reinterpret_cast<const char*>(a->data), a->size, a->contentType);
        };
    };
    server.Get("/", asset("/index.html"));
    server.Get(R"(/(index\.html|app\.js|style\.css))", [](const httplib::Request& req, httplib::Response& res) {
        const qvserve::WebAsset* a = qvserve::FindWebAsset(req.path.c_str());
        if (!a) return SendError(res, 404, "not found");
        res.set_content(reinterpret_cast<const char*>(a->data), a->size, a->contentType);
    });

    server.Get("/api/state", [&web](const httplib::Request&, httplib::Response& res) { SendState(res, web.state()); });

    server.Post("/api/input", [&web](const httplib::Request& req, httplib::Response& res) {
        json body;
        try {
            body = json::parse(req.body);
        } catch (const json::exception&) {
            return SendError(res, 400, "the body is not JSON");
        }
        // Valid JSON may still be an array or a bare string, so the shape is checked before the
        // get, which throws on another type.
        if (!body.is_object() || !body.contains("line") || !body["line"].is_string())
            return SendError(res, 400, "the body needs a \"line\" string");
        const std::string line = body["line"].get<std::string>();
        if (line.find('\0') != std::string::npos) return SendError(res, 400, "a line cannot hold NUL");
        // The session hands each queued string to the host as one line, so text of several lines
        // has to arrive as several requests.
        if (line.find_first_of("\r\n") != std::string::npos)
            return SendError(res, 400, "one line at a time: the line holds a line end");
        SendState(res, web.input(line));
    });

    server.Get("/api/drawing.svg", [&web](const httplib::Request& req, httplib::Response& res) {
        qvrender::RenderOptions options;
        if (req.has_param("window")) {
            double w[4];
            if (!ParseWindow(req.get_param_value("window"), w))
                return SendError(res, 400, "window needs x1,y1,x2,y2 of a box that is not flat");
            options.hasWindow = true;
            // The corners are sorted per axis: window=10,0,0,5 gives minimum (0,0) and maximum
            // (10,5).
            options.windowMin = OdGePoint3d(std::min(w[0], w[2]), std::min(w[1], w[3]), 0);
            options.windowMax = OdGePoint3d(std::max(w[0], w[2]), std::max(w[1], w[3]), 0);
        }
        if (req.has_param("width")) {
            char* end = nullptr;
            const std::string text = req.get_param_value("width");
            const long width = std::strtol(text.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "800px" leaves *end at 'p' and
            // fails. A number too large for long comes back as LONG_MAX and fails the upper bound.
            if (text.empty() || *end || width < 16 || width > 8000)
                return SendError(res, 400, "width needs a whole number of pixels from 16 to 8000");
            options.widthPixels = static_cast<int>(width);
        }
        const std::string path = TemporaryPath(".svg");
        std::string error, svg;
        bool ok = false;
        // run returns after the task has run or the session has ended, so the task can fill these
        // locals by reference.
        if (!web.run([&] { ok = qvrender::RenderDrawing(ichost::HostDrawing::database(), path, options, error); }))
            return SendError(res, 503, "the session has ended");
        if (!ok || !ReadAndRemove(path, svg)) return SendError(res, 400, error.empty() ? "no picture" : error);
        // The same path gives a different picture after an edit, so the browser must not reuse an
        // old one.
        res.set_header("Cache-Control", "no-store");
        res.set_content(svg, "image/svg+xml");
    });

    server.Get("/api/dump", [&web, &calls](const httplib::Request&, httplib::Response& res) {
        std::ostringstream out;
        if (!web.run([&] { calls.dumpDatabase(ichost::HostDrawing::database(), out); }))
            return SendError(res, 503, "the session has ended");
        res.set_content(out.str(), "application/x-ndjson; charset=utf-8");
    });

    server.Get("/drawing.dxf", [&web](const httplib::Request&, httplib::Response& res) {
        const std::string path = TemporaryPath(".dxf");
        std::string error, dxf;
        bool ok = false;
        // Written as a copy: the drawing keeps its own file.
        if (!web.run([&] {
                // Caught inside the task because it runs on the session thread, which the server's
                // exception handler does not cover.
                try {
                    ichost::HostDrawing::database()->writeFile(OdString::fromUtf8(path));
                    ok = true;
                } catch (const OdError& e) {
                    error = e.description().toUtf8();
                }
            }))
            return SendError(res, 503, "the session has ended");
        if (!ok || !ReadAndRemove(path, dxf)) {
            std::remove(path.c_str());
            return SendError(res, 500, error.empty() ? "the drawing could not be written" : error);
        }
        res.set_header("Content-Disposition", "attachment; filename=\"drawing.dxf\"");
        res.set_content(dxf, "application/dxf");
    });

    server.Post("/api/save", [&web](const httplib::Request&, httplib::Response& res) {
        std::string error, path;
        bool ok = false;
        if (!web.run([&] {
                // Read on the session thread as well, and kept outside the task so that a drawing
                // without a file (400) can be told from a failed save (500).
                path = ichost::HostDrawing::path();
                ok = !path.empty() && ichost::HostDrawing::save(nullptr, path, error);
            }))
            return SendError(res, 503, "the session has ended");
        if (path.empty()) return SendError(res, 400, "the drawing has no file: start serve with -i FILE.dxf");
        if (!ok) return SendError(res, 500, error);
        SendJson(res, json{{"saved", path}});
    });

    // Gives errors raised by the library itself the same JSON shape as the handlers' own; an
    // oversized body is answered with 400 instead of 413.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;  // a handler's own error
        if (res.status == 413) return SendError(res, 400, "the body is larger than 1 MB");
        if (res.status == 404) return SendError(res, 404, "not found");
        SendError(res, res.status, "bad request");
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        SendError(res, 500, "the request failed");
    });
}

}  // namespace

int ServeDrawing(const Options& options, const ServeCalls& calls)
{
    // Signals are taken by one thread that stops the server; every other
    // thread (the session's, the server's) has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask, so it is set before the first one starts. A signal then stays
    // pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    qvserve::WebSession web;
    httplib::Server server;
    std::atomic<bool> serving{false};
    std::promise<bool> started;
    // The session is opened on the thread that will run it, so the host stays on one thread.
    // started carries the result back, and nothing is bound before it is known.
    std::thread session([&] {
        const bool ok = calls.openSession(options);
        started.set_value(ok);
        if (!ok) {
            web.finished();
            return;
        }
        ichost::session().setUserIo(&web);
        ichost::session().runCommandLoop();
        // Comes before finished(), so requests waiting on the session are released only after the
        // host's shutdown call.
        calls.shutDown();
        web.finished();
        // QUIT or EXIT typed on the page ends the server with the session.
        while (serving && !server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // stop acts on a running server, hence the wait above for one that is still starting.
        // serving is false when the port was not bound, and the wait is skipped.
        server.stop();
    });
    if (!started.get_future().get()) {
        session.join();
        return kExitUsage;
    }

    // WebSession's counting of tasks relies on this single worker.
    server.new_task_queue = [] { return new httplib::ThreadPool(1); };  // one request at a time
    server.set_payload_max_length(kMaxBody);
    AddRoutes(server, web, calls);
    int port = options.port;
    bool bound = false;
    // Port 0 lets the system choose. bind_to_any_port returns the chosen number, or a negative one
    // on failure, so the printed port can differ from options.port.
    if (port == 0) {
        port = server.bind_to_any_port(options.host.c_str());
        bound = port > 0;
    } else {
        bound = server.bind_to_port(options.host.c_str(), port);
    }
    // Started even when the bind failed, so the ending below can wake and join it in either case.
    std::thread signals([&] {
        int which = 0;
        sigwait(&stopSignals, &which);
        server.stop();
    });
    int status = kExitOk;
    if (!bound) {
        calls.reportError("serve: cannot listen on " + options.host + ":" + std::to_string(options.port));
        status = kExitUsage;
    } else {
        // An IPv6 host holds colons itself, so it goes in brackets to keep the port apart. endl
        // flushes, so a program reading through a pipe gets the line at once.
        const bool v6 = options.host.find(':') != std::string::npos;
        std::cout << "http://" << (v6 ? "[" + options.host + "]" : options.host) << ":" << port << "/" << std::endl;
        // Set before the blocking listen call: it tells a session that ends early to wait until
        // the server runs and can be stopped.
        serving = true;
        server.listen_after_bind();
        serving = false;
    }
    // Makes the host's next read the end of its input, so the command loop can return. Joining
    // first would wait on a host that still waits for a line.
    web.stop();
    session.join();
    // Wakes the signal thread when the server ended for another reason.
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
    return status;
}

}  // namespace qvhost

extern "C" int qvhostServeDrawing(const qvhost::Options& options, const qvhost::ServeCalls& calls)
{
    return qvhost::ServeDrawing(options, calls);
}
