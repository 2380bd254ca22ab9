#pragma once

#include <cstdint>
#include <string_view>

// Reads a coefficient as the user typed it: optional leading spaces, one
// optional sign, then decimal digits or a hexadecimal number behind "$", "x"
// or "0x". Anything else throws EConvertError naming the whole text.
std::int32_t StrToInt(std::string_view text);
