#pragma once
// qvhost serve: the web page and its JSON API over one host session.
namespace qvhost {
struct Options;
int ServeDrawing(const Options& options);
}  // namespace qvhost
