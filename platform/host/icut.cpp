// Result buffers, host memory and the plane helpers.
#include "host/icut.h"
#include "host/impl/Texts.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

#include "host/Session.h"
#include "win/Codepage.h"

// Builds and releases result-buffer lists and holds the string, memory, geometry and printing
// helpers around them. Nodes and short strings are drawn from per-thread stores of released
// blocks, with malloc behind them, and icutRelRb refills those stores as it walks a list. One
// mapping from code to value kind tells icutBuildList which argument type to read and icutRelRb
// which member owns memory, so a change to it affects both. Requests for zero bytes become one
// byte, so that null means failure only.
void* icad_malloc(std::size_t size) { return std::malloc(size ? size : 1); }
// A size of 0 could make realloc free the block and answer null; asking for one byte keeps it
// alive.
void* icad_realloc(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }
void icad_free(void* block) { std::free(block); }

namespace {

// A selection reads a data list for each entity it finds, hundreds of small
// nodes and names that are released again at once. Their blocks are kept for
// the next lists instead of going back to malloc each time. Each kept block
// is still malloc's own (a node, or a string block of kStringBlock bytes), so
// icad_free takes any of them. The sanitizers see every block come and go.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_NO_BLOCK_REUSE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_NO_BLOCK_REUSE 1
#endif

// Short strings get a block of this size whatever their length, so a kept block fits the next
// short string without a size check.
constexpr std::size_t kStringBlock = 32;

// A last-in, first-out stack of raw blocks. It has no destructor, so blocks still inside are lost
// unless freeAll runs first.
class SpareBlocks {
public:
    void* take() { return count_ ? blocks_[--count_] : nullptr; }
    // False when full: the caller frees the block.
    bool keep(void* block)
    {
        if (count_ == kMax)
            return false;
        blocks_[count_++] = block;
        return true;
    }
    void freeAll()
    {
        while (count_)
            std::free(blocks_[--count_]);
    }

private:
    static constexpr int kMax = 512;
    // Left unset on purpose; only the entries below count_ hold blocks.
    void* blocks_[kMax];
    int count_ = 0;
};

// Nodes and strings stay apart because take() hands out a block without looking at its size.
struct Spares {
    SpareBlocks nodes, strings;
};

// Each thread's own, reached without a look-up (the library is loaded with
// the program, not opened later); freed when the thread ends, and not kept
// any more after that.
__attribute__((tls_model("initial-exec"))) thread_local Spares* t_spares = nullptr;
// A plain flag needs no destructor, so it can still be read after SparesOwner has been destroyed.
__attribute__((tls_model("initial-exec"))) thread_local bool t_sparesEnded = false;

struct SparesOwner {
    // Other thread-local destructors may release lists after this one. They then find t_spares
    // null and the flag set, and fall back to malloc and free instead of building a store nobody
    // would free.
    ~SparesOwner()
    {
        if (t_spares) {
            t_spares->nodes.freeAll();
            t_spares->strings.freeAll();
            delete t_spares;
            t_spares = nullptr;
        }
        t_sparesEnded = true;
    }
};

#ifndef QV_NO_BLOCK_REUSE
Spares* firstSpares()
{
    if (t_sparesEnded)
        return nullptr;
    // Passing here the first time constructs the owner and so registers its destructor for the end
    // of the thread; t_spares is a bare pointer and would free nothing itself.
    thread_local SparesOwner owner;
    (void)owner;
    t_spares = new Spares;
    return t_spares;
}
#endif

// Null is a normal answer, and callers must then use malloc and free directly.
inline Spares* spares()
{
#ifdef QV_NO_BLOCK_REUSE
    return nullptr;
#else
    Spares* s = t_spares;
    return s ? s : firstSpares();
#endif
}

void releaseString(Spares* spare, char* text)
{
    if (spare && text) {
        const std::size_t size = malloc_usable_size(text);
        // Strings may come from other malloc callers, so the real block size is asked for. Below
        // 32 bytes a later short string could overrun it; from 64 up, a large block would sit idle
        // holding short text. Both go back to the heap.
        if (size >= kStringBlock && size < 2 * kStringBlock && spare->strings.keep(text))
            return;
    }
    icad_free(text);
}

void releaseNode(Spares* spare, sds_resbuf* rb)
{
    if (!spare || !spare->nodes.keep(rb))
        icad_free(rb);
}

}  // namespace

char* icutNewString(const char* text) { return text ? ichost::newText(text, std::strlen(text)) : nullptr; }

// Takes the length from the caller, so text needs no terminator and zero bytes inside it are
// copied too.
char* ichost::newText(const char* text, std::size_t length)
{
    const std::size_t n = length + 1;
    char* copy = nullptr;
    // The terminator counts: 31 characters fill a 32-byte block exactly, while 32 characters need
    // 33 bytes and a block of their own.
    if (n <= kStringBlock) {
        Spares* spare = spares();
        copy = spare ? static_cast<char*>(spare->strings.take()) : nullptr;
        if (!copy)
            copy = static_cast<char*>(icad_malloc(kStringBlock));
    } else {
        copy = static_cast<char*>(icad_malloc(n));
    }
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void icutDelString(char* text) { icad_free(text); }

namespace {

// Being constexpr lets the table below be filled at compile time. The named codes are matched
// first, then the group ranges; numbers in the gaps, such as 80 or 101, end at -1.
constexpr int valueKindOf(int code)
{
    switch (code) {
    case RTSTR: case RTDXF0: return RTSTR;
    case RTREAL: case RTANG: case RTORINT: return RTREAL;
    case RTPOINT: case RT3DPOINT: return RT3DPOINT;
    case RTSHORT: return RTSHORT;
    case RTLONG: return RTLONG;
    case RTENAME: case RTPICKS: return RTENAME;
    case RTBINARY: return RTBINARY;
    case RTLB: case RTLE: case RTDOTE: case RTNIL: case RTT: case RTNONE: case RTVOID:
        return RTNONE;
    default: break;
    }
    if (code == -1 || code == -2) return RTENAME;
    if (code == -3) return RTNONE;
    if (code == -4 || code == -5) return RTSTR;
    if (code >= 0 && code <= 9) return RTSTR;
    if (code >= 10 && code <= 19) return RT3DPOINT;
    if (code >= 20 && code <= 37) return RTREAL;   // lone y or z values
    if (code >= 38 && code <= 59) return RTREAL;
    if (code >= 60 && code <= 79) return RTSHORT;
    if (code >= 90 && code <= 99) return RTLONG;
    if (code == 100 || code == 102 || code == 105) return RTSTR;
    if (code >= 110 && code <= 112) return RT3DPOINT;
    if (code >= 140 && code <= 149) return RTREAL;
    if (code >= 170 && code <= 179) return RTSHORT;
    if (code == 210) return RT3DPOINT;
    if (code >= 211 && code <= 239) return RTREAL;
    if (code >= 270 && code <= 289) return RTSHORT;
    if (code >= 290 && code <= 299) return RTSHORT;  // booleans
    if (code >= 300 && code <= 309) return RTSTR;
    if (code >= 310 && code <= 319) return RTBINARY;
    if (code >= 320 && code <= 329) return RTSTR;
    if (code >= 330 && code <= 369) return RTENAME;
    if (code >= 370 && code <= 389) return RTSHORT;
    if (code >= 390 && code <= 399) return RTSTR;
    if (code >= 400 && code <= 409) return RTSHORT;
    if (code >= 410 && code <= 419) return RTSTR;
    if (code >= 420 && code <= 429) return RTLONG;
    if (code >= 430 && code <= 439) return RTSTR;
    if (code >= 440 && code <= 459) return RTLONG;
    if (code >= 460 && code <= 469) return RTREAL;
    if (code >= 470 && code <= 479) return RTSTR;
    if (code == 999) return RTSTR;
    if (code >= 1000 && code <= 1003) return RTSTR;
    if (code == 1004) return RTBINARY;
    if (code == 1005) return RTSTR;
    // Unlike groups 20 to 37, which are lone reals, this whole range is points: 1020 is a point,
    // 20 a real.
    if (code >= 1010 && code <= 1039) return RT3DPOINT;
    if (code >= 1040 && code <= 1042) return RTREAL;
    if (code == 1070) return RTSHORT;
    if (code == 1071) return RTLONG;
    return -1;
}

}  // namespace

namespace {

// The kinds of the group codes, asked for every node a list release walks.
constexpr int kLowCode = -5, kHighCode = 1071;
// Indexed by code minus kLowCode: code -5 is slot 0, code 0 slot 5 and code 1071 slot 1076.
struct CodeKinds {
    short kind[kHighCode - kLowCode + 1] = {};
};
constexpr CodeKinds codeKinds()
{
    CodeKinds k;
    for (int c = kLowCode; c <= kHighCode; ++c)
        k.kind[c - kLowCode] = static_cast<short>(valueKindOf(c));
    return k;
}
constexpr CodeKinds kCodeKinds = codeKinds();   // made by the compiler: ready before any caller

// Inlined where lists are built and released (the exported function is
// called through the library's symbol table).
inline int kindOfCode(int code)
{
    return code >= kLowCode && code <= kHighCode ? kCodeKinds.kind[code - kLowCode] : valueKindOf(code);
}

}  // namespace

int icutValueKind(int code) { return kindOfCode(code); }

sds_resbuf* icutNewRb(int restype)
{
    Spares* spare = spares();
    auto* rb = spare ? static_cast<sds_resbuf*>(spare->nodes.take()) : nullptr;
    if (!rb)
        rb = static_cast<sds_resbuf*>(icad_malloc(sizeof(sds_resbuf)));
    // A reused node still holds its old link and value. Clearing it ends the list here and leaves
    // null pointers, which a release can take before any value is stored.
    std::memset(rb, 0, sizeof(sds_resbuf));
    rb->restype = static_cast<short>(restype);
    return rb;
}

sds_resbuf* icutBuildList(int restype, ...)
{
    va_list args;
    va_start(args, restype);
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    bool failed = false;
    // A 0 ends the arguments, so a type-name group has to be passed as RTDXF0.
    for (int code = restype; code != 0; code = va_arg(args, int)) {
        const int kind = kindOfCode(code);
        // Without a kind the C type of the value is unknown, and the argument list cannot be
        // stepped past it. Building stops and the nodes made so far are released.
        if (kind < 0) {
            failed = true;
            break;
        }
        sds_resbuf* rb = icutNewRb(code);
        switch (kind) {
        case RTSTR: rb->resval.rstring = icutNewString(va_arg(args, const char*)); break;
        case RTREAL: rb->resval.rreal = va_arg(args, double); break;
        case RT3DPOINT: {
            const double* p = va_arg(args, const double*);
            if (p) {
                rb->resval.rpoint[0] = p[0];
                rb->resval.rpoint[1] = p[1];
                rb->resval.rpoint[2] = p[2];
            }
            break;
        }
        // Variadic calls pass a short as int, so int is read and cut to 16 bits: 70000 is stored
        // as 4464.
        case RTSHORT: rb->resval.rint = static_cast<short>(va_arg(args, int)); break;
        case RTLONG: rb->resval.rlong = static_cast<std::int32_t>(va_arg(args, int)); break;
        case RTENAME: {
            const std::int32_t* n = va_arg(args, const std::int32_t*);
            if (n) {
                rb->resval.rlname[0] = n[0];
                rb->resval.rlname[1] = n[1];
            }
            break;
        }
        case RTBINARY: {
            const int len = va_arg(args, int);
            const char* bytes = va_arg(args, const char*);
            // clen is a short, so a length of 40000 keeps the first 32767 bytes and a negative one
            // counts as 0.
            const int n = len < 0 ? 0 : (len > 32767 ? 32767 : len);
            rb->resval.rbinary.clen = static_cast<short>(n);
            rb->resval.rbinary.buf = static_cast<char*>(icad_malloc(static_cast<std::size_t>(n)));
            if (n && bytes)
                std::memcpy(rb->resval.rbinary.buf, bytes, static_cast<std::size_t>(n));
            break;
        }
        // Kinds without a value must read no argument, or each later pair would be shifted.
        default: break;
        }
        if (tail)
            tail->rbnext = rb;
        else
            head = rb;
        tail = rb;
    }
    va_end(args);
    if (failed) {
        icutRelRb(head);
        return nullptr;
    }
    return head;
}

int icutRelRb(sds_resbuf* list)
{
    // Looked up once for the whole list; a null list does not create a store.
    Spares* spare = list ? spares() : nullptr;
    while (list) {
        // The link is read first, because the node may be freed or handed to the store below.
        sds_resbuf* next = list->rbnext;
        // The node's present restype decides what is freed, so changing it after storing a string
        // or chunk would leak that memory or free something that is no pointer. An unknown code
        // releases just the node.
        const int kind = kindOfCode(list->restype);
        if (kind == RTSTR)
            releaseString(spare, list->resval.rstring);
        else if (kind == RTBINARY)
            icad_free(list->resval.rbinary.buf);
        releaseNode(spare, list);
        list = next;
    }
    return RTNORM;
}

double icutAngle(const sds_point a, const sds_point b)
{
    double angle = std::atan2(b[1] - a[1], b[0] - a[0]);
    // atan2 answers from -pi to pi; straight down gives -pi/2, which becomes 3pi/2.
    if (angle < 0)
        angle += 2 * M_PI;
    // A tiny negative angle such as -1e-20 rounds to exactly 2pi after the addition; this folds it
    // to 0 and keeps the range half open.
    if (angle >= 2 * M_PI)
        angle -= 2 * M_PI;
    return angle;
}

// Measures in space, z included, whereas icutAngle ignores z: from the origin to (2, 3, 6) is 7.
double icutDistance(const sds_point a, const sds_point b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int icutPolar(const sds_point base, double angle, double distance, sds_point result)
{
    // Both coordinates are computed before result is written, since result may be the same array
    // as base.
    const double x = base[0] + distance * std::cos(angle);
    const double y = base[1] + distance * std::sin(angle);
    result[0] = x;
    result[1] = y;
    result[2] = base[2];
    return RTNORM;
}

int icutPrintf(const char* format, ...)
{
    if (!format)
        return RTERROR;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // real formatting.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        va_end(args);
        return RTERROR;
    }
    // vsnprintf's count leaves out the terminator, so the buffer has one byte more, which is
    // dropped again when the string is made.
    std::vector<char> text(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    ichost::session().writeMessage(GbkToUtf8(std::string(text.data(), static_cast<std::size_t>(n))));
    return RTNORM;
}
