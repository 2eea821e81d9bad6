// The game's UTF-8 texts as Qt strings.
#pragma once

#include <QString>

#include <string_view>

inline QString ToQString(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}
