#pragma once
// One round of asking: the prompt, the answer, keywords set by icedInitGet.
#include <string>

#include "host/Session.h"

namespace ichost {

enum class Read { kValue, kEmpty, kCancel, kKeyword };

// Reads one answer under the icedInitGet state of this input call (taken
// and cleared by beginInput). kKeyword when the line names a keyword (kept
// for icedGetInput).
struct InputCall {
    int bits = 0;
    std::string keywords;   // GBK, space separated
    InputCall();            // takes the pending icedInitGet state
    Read read(const std::string& promptUtf8, Answer& answer);
    // Message and next round for an answer that does not fit.
    void reject(const std::string& messageUtf8);
    // RSG_OTHER: an answer that does not fit is taken as it was typed (kept
    // for icedGetInput); the caller answers RTKWORD.
    bool takesOtherInput(const Answer& answer);
};

std::string gbkPrompt(const char* prompt, const char* fallbackUtf8);
void setLastKeyword(const std::string& gbk);

}  // namespace ichost
