#include "host/commands/HostDrawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/Session.h"
#include "host/commands/CommandSupport.h"
#include "host/iced.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbLayerTableRecord.h"

namespace ichost {
namespace {

struct Current {
    OdDbDatabasePtr db;
    std::string path;
};

Current& current() {
    static Current c;
    return c;
}

std::string Extension(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    const std::string::size_type dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A DXF file is complete when its last line is the end marker.
bool DxfComplete(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return false;
    const std::streamoff tail = size < 16 ? size : 16;
    in.seekg(size - tail);
    std::string end(static_cast<std::size_t>(tail), '\0');
    in.read(&end[0], tail);
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' '))
        end.pop_back();
    return end.size() >= 3 && end.compare(end.size() - 3, 3, "EOF") == 0 &&
           (end.size() == 3 || end[end.size() - 4] == '\n' || end[end.size() - 4] == ' ');
}

void SyncSessionVariables(OdDbDatabase* db, const std::string& path) {
    if (!db)
        return;
    sds_resbuf rb{};
    rb.restype = RTSTR;
    try {
        OdDbLayerTableRecordPtr layer = db->getCLAYER().openObject(OdDb::kForRead);
        if (layer)
            cmd::SetClayerVariable(layer->getName().toGbk());
    } catch (const OdError&) {
    }
    const std::string::size_type slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    std::string name = path.empty() ? "Drawing1.dxf" : path.substr(slash == std::string::npos ? 0 : slash + 1);
    rb.resval.rstring = &name[0];
    icedSetVar("DWGNAME", &rb);
    rb.resval.rstring = &dir[0];
    icedSetVar("DWGPREFIX", &rb);
}

}  // namespace

void HostDrawing::set(OdDbDatabasePtr db, const std::string& pathUtf8) {
    Current& c = current();
    c.db = db;
    c.path = pathUtf8;
    oddbHostApplicationServices()->setWorkingDatabase(c.db.get());
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    session().setUcs(o, x, y);
    SyncSessionVariables(c.db.get(), pathUtf8);
}

void HostDrawing::newDrawing() { set(oddbHostApplicationServices()->createDatabase(true), std::string()); }

bool HostDrawing::open(const std::string& pathUtf8, std::string& error) {
    struct stat st {};
    if (stat(pathUtf8.c_str(), &st) != 0) {
        error = pathUtf8 + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = pathUtf8 + ": not a file";
        return false;
    }
    try {
        OdDbDatabasePtr db = oddbHostApplicationServices()->readFile(OdString::fromUtf8(pathUtf8));
        if (!db) {
            error = pathUtf8 + ": cannot be read";
            return false;
        }
        set(db, pathUtf8);
        return true;
    } catch (const OdError& e) {
        error = e.what();
        if (error.find(pathUtf8) == std::string::npos)
            error = pathUtf8 + ": " + error;
        return false;
    }
}

namespace {

// A link is saved through: the file it names is replaced, the link stays.
std::string LinkTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

bool HostDrawing::save(OdDbDatabase* db, const std::string& namedUtf8, std::string& error) {
    const std::string pathUtf8 = LinkTarget(namedUtf8);
    if (!db)
        db = oddbHostApplicationServices()->workingDatabase();
    if (!db) {
        error = "no drawing to save";
        return false;
    }
    if (pathUtf8.empty()) {
        error = "no file name";
        return false;
    }
    const std::string::size_type slash = pathUtf8.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : pathUtf8.substr(0, slash));
    const std::string base = slash == std::string::npos ? pathUtf8 : pathUtf8.substr(slash + 1);
    const std::string ext = Extension(pathUtf8);
    struct stat dirStat {};
    if (stat(dir.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) {
        error = namedUtf8 + ": the folder does not exist";
        return false;
    }
    struct stat old {};
    const bool exists = stat(pathUtf8.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        error = namedUtf8 + ": is a folder";
        return false;
    }

    // The temporary file keeps the extension: the file format is chosen by it.
    std::string pattern = dir + "/." + base + ".saving-XXXXXX" + ext;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemps(name.data(), static_cast<int>(ext.size()));
    if (fd < 0) {
        error = namedUtf8 + ": cannot write in its folder: " + std::strerror(errno);
        return false;
    }
    const std::string temp(name.data());
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    close(fd);

    try {
        db->writeFile(OdString::fromUtf8(temp));
    } catch (const OdError& e) {
        std::remove(temp.c_str());
        // The reason, told of the file the user named, not of the temporary one.
        std::string reason = e.what();
        for (std::string::size_type at; (at = reason.find(temp)) != std::string::npos;)
            reason.replace(at, temp.size(), namedUtf8);
        error = reason.find(namedUtf8) == std::string::npos ? namedUtf8 + ": " + reason : reason;
        return false;
    }
    bool complete = true;
    if (Lower(ext) == ".dxf")
        complete = DxfComplete(temp);
    // The data must be on disk before the name points at it.
    const int sync = ::open(temp.c_str(), O_RDONLY);
    if (sync >= 0) {
        if (fsync(sync) != 0)
            complete = false;
        close(sync);
    }
    if (!complete) {
        std::remove(temp.c_str());
        error = namedUtf8 + ": the file could not be written completely";
        return false;
    }
    if (std::rename(temp.c_str(), pathUtf8.c_str()) != 0) {
        error = namedUtf8 + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string HostDrawing::path() {
    Current& c = current();
    if (c.db.get() == oddbHostApplicationServices()->workingDatabase())
        return c.path;
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    return db ? db->getFilename().toUtf8() : std::string();
}

void HostDrawing::setPath(const std::string& pathUtf8) {
    Current& c = current();
    if (c.db.get() == oddbHostApplicationServices()->workingDatabase())
        c.path = pathUtf8;
    SyncSessionVariables(oddbHostApplicationServices()->workingDatabase(), pathUtf8);
}

OdDbDatabase* HostDrawing::database() { return oddbHostApplicationServices()->workingDatabase(); }

void HostDrawing::release() {
    Current& c = current();
    if (oddbHostApplicationServices()->workingDatabase() == c.db.get())
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    c.db = nullptr;
    c.path.clear();
}

}  // namespace ichost
