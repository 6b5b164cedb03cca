#pragma once
// JSON of qvhost dump, written by nlohmann-json: objects keep their members
// in the order they are added; numbers print in the shortest text that reads
// back to the same double, whole numbers without a fraction.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qvhost {

using Json = nlohmann::ordered_json;

// A double as the dump gives it: -0 as 0, NaN and infinities as null.
Json JsonNumber(double value);
Json JsonPoint(double x, double y, double z);
Json JsonArray(std::vector<Json> items);
// One line of text; invalid UTF-8 (a damaged drawing's text) is replaced, never thrown at.
std::string JsonLine(const Json& value);

// Builds {"key":value,...} member by member, in the order they are added.
class JsonObject {
public:
    JsonObject& add(const std::string& key, Json value) {
        j_[key] = std::move(value);
        return *this;
    }
    JsonObject& text(const std::string& key, const std::string& utf8) { return add(key, Json(utf8)); }
    JsonObject& number(const std::string& key, double value) { return add(key, JsonNumber(value)); }
    JsonObject& integer(const std::string& key, long long value) { return add(key, Json(value)); }
    JsonObject& boolean(const std::string& key, bool value) { return add(key, Json(value)); }
    JsonObject& point(const std::string& key, double x, double y, double z) {
        return add(key, JsonPoint(x, y, z));
    }
    const Json& json() const { return j_; }
    std::string str() const { return JsonLine(j_); }

private:
    Json j_ = Json::object();
};

}  // namespace qvhost
