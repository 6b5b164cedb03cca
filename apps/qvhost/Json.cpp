#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qvhost {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    if (value == 0)
        value = 0;  // -0 prints as 0
    char buf[32];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string JsonPoint(double x, double y, double z) {
    return "[" + JsonNumber(x) + "," + JsonNumber(y) + "," + JsonNumber(z) + "]";
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        out += items[i];
    }
    return out + "]";
}

JsonObject& JsonObject::add(const std::string& key, const std::string& jsonValue) {
    if (!body_.empty())
        body_ += ',';
    body_ += JsonString(key) + ":" + jsonValue;
    return *this;
}

}  // namespace qvhost
