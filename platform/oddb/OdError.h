#pragma once
// The database's exception: a status code and a description.
#include <exception>
#include <string>

#include "oddb/OdResult.h"
#include "oddb/OdString.h"

class OdRxClass;

class OdError : public std::exception {
public:
    explicit OdError(OdResult code);
    OdError(OdResult code, const OdString& description);
    explicit OdError(const OdString& description);  // code eInvalidInput

    OdResult code() const { return m_code; }
    OdString description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    OdResult m_code;
    OdString m_description;
    std::string m_what;
};

// Raised by a checked cast that meets an object of another class.
class OdError_NotThatKindOfClass : public OdError {
public:
    OdError_NotThatKindOfClass(const OdRxClass* fromClass, const OdRxClass* toClass);
    const OdRxClass* fromClass() const { return m_from; }
    const OdRxClass* toClass() const { return m_to; }

private:
    const OdRxClass* m_from;
    const OdRxClass* m_to;
};

// Text of a status code ("eWasOpenForWrite" ...).
OdString odResultText(OdResult code);
