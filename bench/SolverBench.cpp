// The solver's three operations, each beside the standard conversion it has
// to keep up with, on the same inputs in the same run. bench/ratios.sh turns
// the items/s figures into the ratios that matter.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "solver/cramer.h"

namespace {

constexpr std::size_t kInputs = 1024;

// Decimal texts with and without "-", across all lengths up to ten digits, and
// unsigned hex texts behind each of the five prefixes. Only texts that
// std::from_chars can read too: no leading spaces and no "+".
std::vector<std::string> IntegerTexts() {
  std::mt19937_64 random(20240601);
  const std::array<const char*, 5> prefixes{"$", "0x", "x", "X", "0X"};
  std::vector<std::string> texts;
  texts.reserve(kInputs);
  for (std::size_t i = 0; i < kInputs; ++i) {
    const int digits = 1 + static_cast<int>(random() % 10);
    if (i % 2 == 0) {
      std::int64_t magnitude = 1;
      for (int d = 1; d < digits; ++d) magnitude *= 10;
      const std::int64_t upper = std::min<std::int64_t>(10 * magnitude - 1, 2147483647);
      std::int64_t value =
          magnitude + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(upper - magnitude + 1));
      if (random() % 2) value = -value;
      texts.push_back(std::to_string(value));
    } else {
      const int hexDigits = 1 + digits * 7 / 10;  // 1..8
      std::uint32_t value = static_cast<std::uint32_t>(random());
      if (hexDigits < 8) value &= (1u << (4 * hexDigits)) - 1;
      std::array<char, 8> buffer;
      auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16).ptr;
      texts.push_back(prefixes[i / 2 % prefixes.size()] + std::string(buffer.data(), end));
    }
  }
  return texts;
}

// Tiny and denormal values, fractions, whole numbers and huge values, half of
// them negative: every branch of the format, fixed and scientific.
std::vector<double> Doubles() {
  std::mt19937_64 random(20240602);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::vector<double> values;
  values.reserve(kInputs);
  for (std::size_t i = 0; i < kInputs; ++i) {
    double value = 0;
    switch (i % 6) {
      case 0:  // tiny, down to the smallest normal
        value = mantissa(random) * std::pow(10.0, -static_cast<int>(4 + random() % 304));
        break;
      case 1:  // denormal
        value = std::bit_cast<double>(random() & ((std::uint64_t(1) << 52) - 1));
        break;
      case 2:  // quotients of small integers, the solve's usual unknowns
        value = static_cast<double>(1 + random() % 1000) / static_cast<double>(1 + random() % 1000);
        break;
      case 3:  // whole numbers, the determinants
        value = static_cast<double>(static_cast<std::int32_t>(random()));
        break;
      case 4:  // between 10^-3 and 10^15: fixed with a fraction
        value = mantissa(random) * std::pow(10.0, static_cast<int>(random() % 18) - 3);
        break;
      case 5:  // huge, up to the largest finite
        value = mantissa(random) * std::pow(10.0, static_cast<int>(16 + random() % 292));
        break;
    }
    values.push_back(random() % 2 ? -value : value);
  }
  return values;
}

std::string RandomCoefficient(std::mt19937_64& random, std::uint32_t bound) {
  const auto value = static_cast<std::int64_t>(random() % (2 * std::uint64_t(bound) + 1)) - bound;
  return std::to_string(value);
}

// Solvable systems only: an error's unwinding would swamp the solve itself.
// Small coefficients (the everyday case), full 32-bit ones (128-bit products,
// long division) and hex texts.
std::vector<std::array<std::string, 12>> Systems() {
  std::mt19937_64 random(20240603);
  std::vector<std::array<std::string, 12>> systems;
  systems.push_back({"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"});
  systems.push_back({"2000", "0", "0", "0", "2000", "0", "0", "0", "2000", "1", "1", "1"});
  systems.push_back({"$2", "1", "-$1", "-3", "-0x1", "2", "-2", "x1", "2", "8", "-$B", "-3"});
  while (systems.size() < kInputs) {
    const std::uint32_t bound = systems.size() % 4 == 3 ? 2147483647u : 100u;
    std::array<std::string, 12> texts;
    for (auto& text : texts) text = RandomCoefficient(random, bound);
    try {
      (void)SolveByCramer(texts, ",");
      systems.push_back(texts);
    } catch (const Exception&) {
      // singular: left out
    }
  }
  return systems;
}

const std::vector<std::string>& IntegerInputs() {
  static const std::vector<std::string> texts = IntegerTexts();
  return texts;
}

const std::vector<double>& DoubleInputs() {
  static const std::vector<double> values = Doubles();
  return values;
}

void BM_StrToInt(benchmark::State& state) {
  const auto& texts = IntegerInputs();
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (const auto& text : texts) sum ^= StrToInt(text);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_StrToInt);

// from_chars knows no prefixes, so it is handed the same texts together with
// what StrToInt has to do besides reading digits: spot the prefix and choose
// the base, read hex as an unsigned 32-bit pattern, and insist that the whole
// text was consumed.
std::int32_t FromChars(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  std::size_t prefix = 0;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
    prefix = 1;
  else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    prefix = 2;
  if (prefix) {
    std::uint32_t pattern = 0;
    auto [end, ec] = std::from_chars(first + prefix, last, pattern, 16);
    if (ec != std::errc{} || end != last) std::abort();
    return std::bit_cast<std::int32_t>(pattern);
  }
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(first, last, value, 10);
  if (ec != std::errc{} || end != last) std::abort();
  return value;
}

void BM_FromChars(benchmark::State& state) {
  const auto& texts = IntegerInputs();
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (const auto& text : texts) sum ^= FromChars(text);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_FromChars);

void BM_FloatToStr(benchmark::State& state) {
  const auto& values = DoubleInputs();
  for (auto _ : state) {
    for (double value : values) {
      std::string text = FloatToStr(value, ",");
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FloatToStr);

// The same 15 significant digits into a stack buffer: the floor, with no
// string to allocate and none of our own rounding rule.
void BM_ToChars(benchmark::State& state) {
  const auto& values = DoubleInputs();
  for (auto _ : state) {
    for (double value : values) {
      std::array<char, 32> buffer;
      auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::general, 15).ptr;
      benchmark::DoNotOptimize(buffer.data());
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_ToChars);

// As above, handing back a std::string as FloatToStr does.
void BM_ToCharsString(benchmark::State& state) {
  const auto& values = DoubleInputs();
  for (auto _ : state) {
    for (double value : values) {
      std::array<char, 32> buffer;
      auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::general, 15).ptr;
      std::string text(buffer.data(), end);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_ToCharsString);

// One item is one whole solve: twelve readings, four determinants, three
// quotients and seven texts.
void BM_SolveByCramer(benchmark::State& state) {
  static const auto systems = Systems();
  for (auto _ : state) {
    for (const auto& texts : systems) {
      auto results = SolveByCramer(texts, ",");
      benchmark::DoNotOptimize(results.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(systems.size()));
}
BENCHMARK(BM_SolveByCramer);

}  // namespace

BENCHMARK_MAIN();
