// Result buffers, host memory and the plane helpers.
#include "host/icut.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/Session.h"
#include "win/Codepage.h"

void* icad_malloc(std::size_t size) { return std::malloc(size ? size : 1); }
void* icad_realloc(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }
void icad_free(void* block) { std::free(block); }

char* icutNewString(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(icad_malloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

void icutDelString(char* text) { icad_free(text); }

int icutValueKind(int code)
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
    if (code >= 1010 && code <= 1039) return RT3DPOINT;
    if (code >= 1040 && code <= 1042) return RTREAL;
    if (code == 1070) return RTSHORT;
    if (code == 1071) return RTLONG;
    return -1;
}

sds_resbuf* icutNewRb(int restype)
{
    auto* rb = static_cast<sds_resbuf*>(icad_malloc(sizeof(sds_resbuf)));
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
    for (int code = restype; code != 0; code = va_arg(args, int)) {
        const int kind = icutValueKind(code);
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
            const int n = len < 0 ? 0 : (len > 32767 ? 32767 : len);
            rb->resval.rbinary.clen = static_cast<short>(n);
            rb->resval.rbinary.buf = static_cast<char*>(icad_malloc(static_cast<std::size_t>(n)));
            if (n && bytes)
                std::memcpy(rb->resval.rbinary.buf, bytes, static_cast<std::size_t>(n));
            break;
        }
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
    while (list) {
        sds_resbuf* next = list->rbnext;
        const int kind = icutValueKind(list->restype);
        if (kind == RTSTR)
            icad_free(list->resval.rstring);
        else if (kind == RTBINARY)
            icad_free(list->resval.rbinary.buf);
        icad_free(list);
        list = next;
    }
    return RTNORM;
}

double icutAngle(const sds_point a, const sds_point b)
{
    double angle = std::atan2(b[1] - a[1], b[0] - a[0]);
    if (angle < 0)
        angle += 2 * M_PI;
    if (angle >= 2 * M_PI)
        angle -= 2 * M_PI;
    return angle;
}

double icutDistance(const sds_point a, const sds_point b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int icutPolar(const sds_point base, double angle, double distance, sds_point result)
{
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
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        va_end(args);
        return RTERROR;
    }
    std::vector<char> text(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    ichost::session().writeMessage(GbkToUtf8(std::string(text.data(), static_cast<std::size_t>(n))));
    return RTNORM;
}
