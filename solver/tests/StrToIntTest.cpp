/*
 * Runs StrToInt over tables of texts, each expected either to give a 32-bit value or to throw
 * EConvertError. Accepted rows pair a text with its value; rejected rows are bare texts, since the
 * expected message is built from the text itself. The closing test spells out whole messages as
 * literals, independently of that construction.
 */
#include <cstdint>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cramer.h"

namespace {

struct TParse {
  const char* text;
  std::int32_t value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in TParse's namespace for a
// failing row to show its text and value.
void PrintTo(const TParse& row, std::ostream* os) {
  *os << "'" << row.text << "' -> " << row.value;
}

class StrToIntAccepts : public testing::TestWithParam<TParse> {};

TEST_P(StrToIntAccepts, GivesValue) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Decimal, StrToIntAccepts, testing::Values(
    TParse{"0", 0},
    TParse{"42", 42},
    TParse{"   42", 42},
    TParse{"+7", 7},
    TParse{"-0", 0},
    TParse{"-7", -7},
    TParse{"010", 10},  // no octal
    TParse{"00000000002147483647", 2147483647}));  // leading zeros cost nothing

// The minimum is written as -2147483647 - 1 because 2147483648 doesn't fit a 32-bit int before the
// minus applies.
INSTANTIATE_TEST_SUITE_P(Limits, StrToIntAccepts, testing::Values(
    TParse{"2147483647", 2147483647},
    TParse{"-2147483648", -2147483647 - 1},
    TParse{"214748364", 214748364},
    TParse{"-2147483647", -2147483647}));

// Eight significant digits fill the 32-bit pattern, read as two's complement: $FFFFFFFF gives -1.
// Leading zeros don't count, so the ten digits of $00000000FF still give 255.
INSTANTIATE_TEST_SUITE_P(Hex, StrToIntAccepts, testing::Values(
    TParse{"$1F", 31},
    TParse{"x1F", 31},
    TParse{"X1F", 31},
    TParse{"0x1F", 31},
    TParse{"0X1f", 31},
    TParse{"$abcdef", 0xABCDEF},
    TParse{"-$1F", -31},
    TParse{"+0x1F", 31},
    TParse{"  -x1F", -31},
    TParse{"$7FFFFFFF", 2147483647},
    TParse{"$FFFFFFFF", -1},
    TParse{"$80000000", -2147483647 - 1},
    TParse{"$00000000FF", 255},
    // The sign negates the 32-bit pattern with wrap-around.
    TParse{"-$FFFFFFFF", 1},
    TParse{"-$80000000", -2147483647 - 1},
    TParse{"x11", 17}));  // unlike "a11": "x" starts a hexadecimal number

class StrToIntRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, NamingWholeText) {
  // A std::string is needed here: two literals and a const char* can't be joined with +.
  const std::string text = GetParam();
  EXPECT_THAT([&] { (void)StrToInt(text); },
              testing::ThrowsMessage<EConvertError>(
                  testing::StrEq("'" + text + "' is not a valid integer value")));
}

// Only spaces, and only leading ones, are skipped.
INSTANTIATE_TEST_SUITE_P(Blank, StrToIntRejects, testing::Values(
    "", " ", "   ", "\t42", "42 ", "   42 ", "4 2", "42\n"));

INSTANTIATE_TEST_SUITE_P(Sign, StrToIntRejects, testing::Values(
    "+", "-", "- 5", "+ 7", "+-5", "--5", "-+5", "5-"));

// 2147483648 fits only with a minus. 4294967296 is 2^32, which would wrap to 0 if overflow went
// unchecked.
INSTANTIATE_TEST_SUITE_P(Range, StrToIntRejects, testing::Values(
    "2147483648", "-2147483649", "2147483650", "4294967296", "21474836470",
    "99999999999", "-99999999999"));

// $100000000 is 2^32, one past the largest pattern. A sign goes before the prefix, not after it.
INSTANTIATE_TEST_SUITE_P(Hex, StrToIntRejects, testing::Values(
    "$", "x", "X", "0x", "0X", "-$", "+0x",
    "$100000000", "0xFFFFFFFF0", "$1G", "$ 1F", "$-1", "$$1F", "0x0x1", "00x1F", "1x1"));

INSTANTIATE_TEST_SUITE_P(NotAnInteger, StrToIntRejects, testing::Values(
    "a11", "1.5", "1,5", "1e3", "1 000", "1'000", "٤٢"));

// The message keeps the text byte for byte, leading spaces and all.
TEST(StrToIntMessage, QuotesTextUnchanged) {
  EXPECT_THAT([] { (void)StrToInt(""); },
              testing::ThrowsMessage<EConvertError>(
                  testing::StrEq("'' is not a valid integer value")));
  EXPECT_THAT([] { (void)StrToInt("a11"); },
              testing::ThrowsMessage<EConvertError>(
                  testing::StrEq("'a11' is not a valid integer value")));
  EXPECT_THAT([] { (void)StrToInt("  4 2 "); },
              testing::ThrowsMessage<EConvertError>(
                  testing::StrEq("'  4 2 ' is not a valid integer value")));
}

}  // namespace
