#pragma once
// One-line JSON output for qvhost dump: objects built key by key, numbers in
// the shortest text that reads back to the same double.
#include <string>
#include <vector>

namespace qvhost {

// "text" with JSON escapes; text is UTF-8 and passes through as it is.
std::string JsonString(const std::string& utf8);
// Shortest round-trip form of a double (std::to_chars); null for NaN and infinities.
std::string JsonNumber(double value);
std::string JsonPoint(double x, double y, double z);
std::string JsonArray(const std::vector<std::string>& items);

// Builds {"key":value,...} in the order the members are added.
class JsonObject {
public:
    JsonObject& add(const std::string& key, const std::string& jsonValue);
    JsonObject& text(const std::string& key, const std::string& utf8) {
        return add(key, JsonString(utf8));
    }
    JsonObject& number(const std::string& key, double value) { return add(key, JsonNumber(value)); }
    JsonObject& integer(const std::string& key, long long value) {
        return add(key, std::to_string(value));
    }
    JsonObject& boolean(const std::string& key, bool value) { return add(key, value ? "true" : "false"); }
    JsonObject& point(const std::string& key, double x, double y, double z) {
        return add(key, JsonPoint(x, y, z));
    }
    std::string str() const { return "{" + body_ + "}"; }

private:
    std::string body_;
};

}  // namespace qvhost
