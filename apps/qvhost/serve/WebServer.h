#pragma once
// qvhost serve: the web page and its JSON API over one host session. The
// server is a library of its own (libqvhost_serve.so beside qvhost), loaded
// only by serve, so the other forms start without the web server and the
// TLS and compression libraries it links.
#include <iosfwd>
#include <string>

class OdDbDatabase;

namespace qvhost {

struct Options;

// What the server calls in the program that loaded it.
struct ServeCalls {
    bool (*openSession)(const Options& options);
    void (*shutDown)();
    void (*dumpDatabase)(OdDbDatabase* db, std::ostream& out);
    void (*reportError)(const std::string& text);
};

}  // namespace qvhost

// Serves the session until the page's QUIT, SIGINT or SIGTERM; answers the
// exit status. The library's entry, found by this name.
extern "C" int qvhostServeDrawing(const qvhost::Options& options, const qvhost::ServeCalls& calls);
