#include "Json.h"

#include <cmath>

namespace qvhost {

Json JsonNumber(double value) {
    if (!std::isfinite(value))
        return nullptr;
    if (value == 0)
        return 0;  // -0 prints as 0
    // Whole numbers that a double holds exactly print as integers ("600", not "600.0").
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value))
        return static_cast<long long>(value);
    return value;
}

Json JsonPoint(double x, double y, double z) { return Json::array({JsonNumber(x), JsonNumber(y), JsonNumber(z)}); }

Json JsonArray(std::vector<Json> items) {
    Json out = Json::array();
    for (Json& item : items)
        out.push_back(std::move(item));
    return out;
}

std::string JsonLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace qvhost
