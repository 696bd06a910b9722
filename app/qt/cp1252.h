// Conversion between the program's 8-bit Windows-1252 texts and QString, at
// the boundary to Qt. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code
// page leaves undefined, map to the control characters of the same number so
// every byte survives a round trip; characters the code page cannot hold
// become '?'.
#pragma once

#include <QString>
#include <string>

namespace brakvel::qt {

QString fromCp1252(const std::string& text);
std::string toCp1252(const QString& text);

}  // namespace brakvel::qt
