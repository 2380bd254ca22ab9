#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "solver/cramer.h"

namespace {

// What ManyDoublesGiveTheSameTexts gives with to_chars, GCC 12 on Linux.
constexpr std::uint64_t kDigest = 5080281992261149018u;

#ifdef _WIN32
// MinGW's C++ library names no locale but "C", so only the C library's can
// reach the digits there; the environment is set the C run-time's way.
constexpr bool kCppLocalesByName = false;
constexpr bool kLocalesHaveOtherPoints = true;
void SetEnvironment(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }
#else
constexpr bool kCppLocalesByName = true;
// emscripten's C library, musl, writes "." under every locale: there the rows
// run as they are, with nothing to prove about the locale.
#ifdef __EMSCRIPTEN__
constexpr bool kLocalesHaveOtherPoints = false;
#else
constexpr bool kLocalesHaveOtherPoints = true;
#endif
void SetEnvironment(const char* name, const char* value) {
  if (value) setenv(name, value, 1); else unsetenv(name);
}
#endif

struct TFormat {
  double value;
  const char* separator;
  const char* text;
};

void PrintTo(const TFormat& row, std::ostream* os) {
  *os << std::setprecision(17) << row.value << " with '" << row.separator << "' -> '"
      << row.text << "'";
}

// Puts the whole process, C and C++ alike, under a locale whose decimal point
// is "," and restores the previous one afterwards, so a row passes because
// FloatToStr ignores the locale, not because the machine happens to use ".".
class FloatToStrUnderCommaLocale : public testing::TestWithParam<TFormat> {
protected:
  void SetUp() override {
    savedC_ = std::setlocale(LC_ALL, nullptr);
    if (const char* path = std::getenv("LOCPATH")) savedLocPath_ = path;
    if (!kLocalesHaveOtherPoints) return;
    if (!UseInstalledCommaLocale() && !UseBuiltCommaLocale())
      GTEST_SKIP() << "no locale with ',' as decimal point: neither de_DE.UTF-8 nor "
                      "ru_RU.UTF-8 is installed, and none was built into "
                   << SOLVE3_COMMA_LOCALE_DIR << " (install Debian's 'locales' package)";
  }

  void TearDown() override {
    // global() also resets the C locale when the old one has a name; the
    // explicit setlocale covers one that hasn't.
    std::locale::global(savedCpp_);
    std::setlocale(LC_ALL, savedC_.c_str());
    SetEnvironment("LOCPATH", savedLocPath_ ? savedLocPath_->c_str() : nullptr);
  }

private:
  static bool TrySet(const char* name) {
    if (kCppLocalesByName) {
      try {
        std::locale::global(std::locale(name));
      } catch (const std::runtime_error&) {
        return false;
      }
    }
    if (!std::setlocale(LC_ALL, name)) return false;
    return std::string(std::localeconv()->decimal_point) == "," &&
           (!kCppLocalesByName || std::use_facet<std::numpunct<char>>(std::locale()).decimal_point() == ',');
  }

  static bool UseInstalledCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "de_DE.utf8", "ru_RU.utf8",
                             "German_Germany.1252", "Russian_Russia.1251"})
      if (TrySet(name)) return true;
    return false;
  }

  // The one the build generates when the machine has none installed.
  static bool UseBuiltCommaLocale() {
    SetEnvironment("LOCPATH", SOLVE3_COMMA_LOCALE_DIR);
    return TrySet("de_DE.UTF-8");
  }

  std::string savedC_;
  std::locale savedCpp_;
  std::optional<std::string> savedLocPath_;
};

TEST_P(FloatToStrUnderCommaLocale, WritesText) {
  EXPECT_EQ(FloatToStr(GetParam().value, GetParam().separator), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(ZeroAndSign, FloatToStrUnderCommaLocale, testing::Values(
    TFormat{0.0, ",", "0"},
    TFormat{-0.0, ",", "0"},
    TFormat{-7.0, ",", "-7"},
    TFormat{-1.0 / 3, ",", "-0,333333333333333"},
    TFormat{-std::ldexp(1.0, -14), ",", "-6,103515625E-5"}));

INSTANTIATE_TEST_SUITE_P(Fixed, FloatToStrUnderCommaLocale, testing::Values(
    TFormat{0.5, ",", "0,5"},
    TFormat{1.0, ",", "1"},
    TFormat{12.25, ",", "12,25"},
    TFormat{100.0, ",", "100"},
    TFormat{1.5e10, ",", "15000000000"},
    TFormat{2147483648.0, ",", "2147483648"},
    TFormat{1e15 - 1, ",", "999999999999999"},
    // Fifteen integer digits is the widest fixed form; the fraction rounds away.
    TFormat{123456789012345.6, ",", "123456789012346"},
    TFormat{0.1, ",", "0,1"},
    TFormat{0.001, ",", "0,001"},
    TFormat{0.0001, ",", "0,0001"},
    TFormat{std::ldexp(1.0, -13), ",", "0,0001220703125"}));

INSTANTIATE_TEST_SUITE_P(Scientific, FloatToStrUnderCommaLocale, testing::Values(
    TFormat{std::ldexp(1.0, -14), ",", "6,103515625E-5"},
    TFormat{0.00001, ",", "1E-5"},
    TFormat{1.0 / 3e6, ",", "3,33333333333333E-7"},
    TFormat{std::ldexp(1.0, -31), ",", "4,65661287307739E-10"},
    TFormat{1e15, ",", "1E15"},
    TFormat{1234567890123456.0, ",", "1,23456789012346E15"},
    TFormat{std::ldexp(1.0, 53), ",", "9,00719925474099E15"},
    TFormat{std::ldexp(1.0, -17), ",", "7,62939453125E-6"},
    TFormat{std::ldexp(1.0, 100), ",", "1,26765060022823E30"},
    TFormat{1e300, ",", "1E300"},
    TFormat{1e-300, ",", "1E-300"}));

INSTANTIATE_TEST_SUITE_P(Extremes, FloatToStrUnderCommaLocale, testing::Values(
    TFormat{std::numeric_limits<double>::max(), ",", "1,79769313486232E308"},
    TFormat{-std::numeric_limits<double>::max(), ",", "-1,79769313486232E308"},
    TFormat{std::numeric_limits<double>::min(), ",", "2,2250738585072E-308"},
    TFormat{std::numeric_limits<double>::denorm_min(), ",", "4,94065645841247E-324"},
    TFormat{3 * std::numeric_limits<double>::denorm_min(), ",", "1,48219693752374E-323"}));

INSTANTIATE_TEST_SUITE_P(Rounding, FloatToStrUnderCommaLocale, testing::Values(
    TFormat{1.0 / 3, ",", "0,333333333333333"},
    TFormat{2.0 / 3, ",", "0,666666666666667"},
    // 999999999999999.875: the carry runs through all fifteen nines.
    TFormat{1e15 - 0.1, ",", "1E15"},
    // 0.99999999999999988898 rounds up to a new leading 1.
    TFormat{std::nextafter(1.0, 0.0), ",", "1"},
    // 99999999999999991611392: the carry also moves the exponent.
    TFormat{1e23, ",", "1E23"},
    // 9.99999999999999912e-5 rounds up to 0,0001, whose exponent keeps it
    // fixed: the choice of notation follows the rounded value.
    TFormat{std::nextafter(0.0001, 0.0), ",", "0,0001"},
    // 45/158 is the double 0.28481012658227849998...; at 18 digits that is
    // ...2785000, so the 16th digit is 5 and rounds up. Rounding the full
    // expansion straight to 15 digits would give ...278.
    TFormat{45.0 / 158, ",", "0,284810126582279"},
    // 6.7518904754323745763...E254 and 6.9512138218385746192...E-146: the
    // 16th digit is 4. Their shortest texts, 6.751890475432375E254 and
    // 6.951213821838575E-146, end in 5 and would round up.
    TFormat{6.751890475432375e254, ",", "6,75189047543237E254"},
    TFormat{6.951213821838575e-146, ",", "6,95121382183857E-146"},
    // The whole number 15219922232581549981696: its 18 digits are
    // ...815499|81696, which round to ...815500, so the 16th digit is 5.
    TFormat{15219922232581549981696.0, ",", "1,52199222325816E22"}));

INSTANTIATE_TEST_SUITE_P(Separator, FloatToStrUnderCommaLocale, testing::Values(
    TFormat{0.5, ".", "0.5"},
    TFormat{-1.0 / 3, ".", "-0.333333333333333"},
    TFormat{std::ldexp(1.0, -14), ".", "6.103515625E-5"},
    // The Arabic decimal separator U+066B is two bytes in UTF-8.
    TFormat{0.5, "\u066B", "0\u066B5"},
    TFormat{12.25, "\u066B", "12\u066B25"},
    TFormat{std::ldexp(1.0, -14), "\u066B", "6\u066B103515625E-5"},
    // A whole number and a one-digit mantissa carry no separator at all.
    TFormat{-7.0, "\u066B", "-7"},
    TFormat{1e15, "\u066B", "1E15"}));

// The texts of many doubles, as one digest: every platform's build must give
// the same one, whichever way its standard library writes digits. The
// doubles are spread over all exponents, and half of them sit next to a
// rounding step of the 16th digit, where a wrong way of rounding shows.
TEST(FloatToStrAcrossPlatforms, ManyDoublesGiveTheSameTexts) {
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state;
  };
  std::uint64_t digest = 0xCBF29CE484222325u;  // FNV-1a
  for (int i = 0; i < 200000; ++i) {
    double value;
    if (i % 2 == 0) {
      const std::uint64_t bits = next();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
    } else {
      // d.dddddddddddddd5 x 10^k and its neighbours. The power of ten comes
      // from multiplications and divisions, which round alike everywhere;
      // the C libraries' pow does not.
      double step = 1;
      for (int k = static_cast<int>(next() % 40) - 20; k != 0; k += k < 0 ? 1 : -1) step = k < 0 ? step / 10 : step * 10;
      const double base = static_cast<double>(next() % 1000000000000000u) + 0.5;
      value = std::nextafter(base * step, (next() & 1) ? HUGE_VAL : -HUGE_VAL);
    }
    for (const char c : FloatToStr(value, ",") + "\n") digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  }
  EXPECT_EQ(digest, kDigest);
}

}  // namespace