#pragma once
// The core's UTF-8 text as Qt's.

#include <QString>
#include <string>

namespace vantor {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace vantor
