#include <array>
#include <functional>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cramer.h"

namespace {

// a11 a12 a13 a21 a22 a23 a31 a32 a33 b1 b2 b3
using TTexts = std::array<const char*, 12>;
// Delta DeltaX1 DeltaX2 DeltaX3 X1 X2 X3
using TResults = std::array<const char*, 7>;

std::array<std::string, 12> ToStrings(const TTexts& texts) {
  std::array<std::string, 12> strings;
  for (std::size_t i = 0; i < texts.size(); ++i) strings[i] = texts[i];
  return strings;
}

void PrintTexts(const TTexts& texts, std::ostream* os) {
  *os << "{";
  for (std::size_t i = 0; i < texts.size(); ++i) *os << (i ? ", '" : "'") << texts[i] << "'";
  *os << "}";
}

// The expected texts below were worked out with exact rational arithmetic:
// each determinant as an integer, each unknown as the nearest double to the
// exact fraction, then written with 15 significant digits.
struct TSolve {
  TTexts texts;
  const char* separator;
  TResults results;
};

void PrintTo(const TSolve& row, std::ostream* os) {
  PrintTexts(row.texts, os);
  *os << " with '" << row.separator << "' -> {";
  for (std::size_t i = 0; i < row.results.size(); ++i)
    *os << (i ? ", '" : "'") << row.results[i] << "'";
  *os << "}";
}

class SolveByCramerSolves : public testing::TestWithParam<TSolve> {};

TEST_P(SolveByCramerSolves, GivesSevenTexts) {
  const auto results = SolveByCramer(ToStrings(GetParam().texts), GetParam().separator);
  EXPECT_THAT(results, testing::ElementsAreArray(GetParam().results));
}

INSTANTIATE_TEST_SUITE_P(Small, SolveByCramerSolves, testing::Values(
    TSolve{{"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3"}, ",",
           {"-1", "-2", "-3", "1", "X1=2", "X2=3", "X3=-1"}},
    TSolve{{"1", "0", "0", "0", "1", "0", "0", "0", "1", "1", "2", "3"}, ",",
           {"1", "1", "2", "3", "X1=1", "X2=2", "X3=3"}},
    TSolve{{"2", "0", "0", "0", "3", "0", "0", "0", "3", "1", "1", "1"}, ",",
           {"18", "9", "6", "6", "X1=0,5", "X2=0,333333333333333", "X3=0,333333333333333"}},
    // 0 / -15 is -0 in floating point; it must still read "0".
    TSolve{{"3", "0", "0", "0", "-5", "0", "0", "0", "1", "1", "0", "0"}, ",",
           {"-15", "-5", "0", "0", "X1=0,333333333333333", "X2=0", "X3=0"}},
    // 45/158 is the double 0.28481012658227849998..., which shows as ...279.
    TSolve{{"158", "0", "0", "0", "1", "0", "0", "0", "1", "45", "0", "0"}, ",",
           {"158", "45", "0", "0", "X1=0,284810126582279", "X2=0", "X3=0"}},
    // Hex, signs and leading spaces all come through the integer reading.
    TSolve{{"$2", " 1", "-$1", "-3", "-0x1", "+2", "-2", "x1", "2", "8", "-$B", "  -3"}, ",",
           {"-1", "-2", "-3", "1", "X1=2", "X2=3", "X3=-1"}}));

// Determinants are exact: none wraps at 32 bits, and each shows as the
// nearest double to the exact integer, scientific from 10^15 up.
INSTANTIATE_TEST_SUITE_P(LargeDeterminants, SolveByCramerSolves, testing::Values(
    // 2000^3 = 8000000000 is past the 32-bit range.
    TSolve{{"2000", "0", "0", "0", "2000", "0", "0", "0", "2000", "1", "1", "1"}, ",",
           {"8000000000", "4000000", "4000000", "4000000", "X1=0,0005", "X2=0,0005",
            "X3=0,0005"}},
    // Delta = 2^32, which is 0 modulo 2^32: a solvable system, not a singular one.
    TSolve{{"65536", "0", "0", "0", "65536", "0", "0", "0", "1", "1", "1", "1"}, ",",
           {"4294967296", "65536", "65536", "4294967296", "X1=1,52587890625E-5",
            "X2=1,52587890625E-5", "X3=1"}},
    // Delta = 10^15 exactly: the first determinant written in scientific form.
    TSolve{{"1000000", "0", "0", "0", "1000000", "0", "0", "0", "1000", "1", "1", "1"}, ",",
           {"1E15", "1000000000", "1000000000", "1000000000000", "X1=1E-6", "X2=1E-6",
            "X3=0,001"}},
    // Delta = -18419187264474049614403932847, between two doubles; the nearer
    // one reads ...741E28, the one towards zero ...74E28.
    TSolve{{"-2094028857", "1404123742", "-1738186020", "899513630", "1883504516",
            "1266051977", "-1639806436", "-785657559", "1782375241", "1", "0", "0"}, ",",
           {"-1,84191872644741E28", "4,35179512144703E18", "-3,67935100324916E18",
            "2,38187314473884E18", "X1=-2,36264231367067E-10", "X2=1,99756425211317E-10",
            "X3=-1,2931477977494E-10"}},
    // The extreme entries: Delta = -39614081238685424725209907200, near -2^95.
    TSolve{{"-2147483648", "-2147483648", "-2147483648", "-2147483648", "2147483647",
            "-2147483648", "-2147483648", "-2147483648", "2147483647", "2147483647",
            "-2147483648", "2147483647"}, ",",
           {"-3,96140812386854E28", "-1,84467440651196E19", "3,96140812386854E28", "0",
            "X1=4,65661287307739E-10", "X2=-1", "X3=0"}}));

// Quotients whose numerator or denominator is past 2^53 can't be divided as
// two doubles without rounding twice. In each row the twice-rounded quotient
// would show differently from the nearest one (given in the comment).
INSTANTIATE_TEST_SUITE_P(LongDivision, SolveByCramerSolves, testing::Values(
    // Delta = 1, DeltaX1 = 4194317 + 2147483647 * 4194304 = 9007199254741005,
    // halfway between the doubles ...004 and ...006. The tie goes to the even
    // one, ...004, which shows as 9,007199254741E15; ...006 would round up
    // to 9,00719925474101E15.
    TSolve{{"1", "2147483647", "0", "0", "1", "0", "0", "0", "1", "4194317", "-4194304", "0"},
           ",",
           {"1", "9,007199254741E15", "-4194304", "0", "X1=9,007199254741E15", "X2=-4194304",
            "X3=0"}},
    // Delta = -1, DeltaX1 = -9007199254740995: this tie goes up, to ...996,
    // which shows as 9,007199254741E15; ...994 would show as 9,00719925474099E15.
    TSolve{{"1", "2147483647", "0", "0", "1", "0", "0", "0", "-1", "4194307", "-4194304", "0"},
           ",",
           {"-1", "-9,007199254741E15", "4194304", "0", "X1=9,007199254741E15", "X2=-4194304",
            "X3=0"}},
    // Delta = -6, DeltaX3 = -4896635401905597108: X3 = 816105900317599518 exactly,
    // past 2^53. Rounded twice it would read 8,161059003176E17.
    TSolve{{"-574738397", "3", "0", "-574738396", "3", "0", "-6", "3", "2", "1653274116",
            "-1186647189", "886152897"}, ",",
           {"-6", "17039527830", "3,26442363357715E18", "-4,8966354019056E18",
            "X1=-2839921305", "X2=-5,44070605596191E17", "X3=8,16105900317599E17"}},
    // Delta = -36, DeltaX3 = 19215035712101321522: X3 = -533750992002814486.72...
    // Rounded twice it would read -5,33750992002815E17.
    TSolve{{"-1613982156", "6", "0", "-1613982155", "6", "0", "-6", "4", "6", "-1475499949",
            "1500839621", "-74115693"}, ",",
           {"-36", "-107148224520", "-2,88225537282073E19", "1,92150357121013E19",
            "X1=2976339570", "X2=8,00626492450202E17", "X3=-5,33750992002814E17"}},
    // Delta = 5550451821, DeltaX3 = 28722092785130204529: X3 = 5174730582.5556150753...
    // That lies past the midpoint of the doubles ...55561447... and ...55561543...,
    // so the upper one is nearest; the lower one would show as 5174730582,55561.
    TSolve{{"-1850150611", "2", "0", "-1850150609", "1", "0", "9", "-6", "3", "779458452",
            "-1666048731", "851148643"}, ",",
           {"5550451821", "12334667742", "1,35736698218203E19", "2,87220927851302E19",
            "X1=2,22228174206144", "X2=2445507187,44456", "X3=5174730582,55562"}},
    // Delta = 5377831812621460859201, DeltaX3 = 343061190812239993304223:
    // X3 = 63.791729225725352686..., a hair above the midpoint of the doubles
    // ...72535347877... and ...72535497920...; the lower one would show as
    // 63,7917292257253. Of the 55 quotient bits the division yields, the one
    // below the round bit is zero: only the remainder shows that the quotient
    // is past the midpoint.
    TSolve{{"-2994056", "-6842459", "-16446009", "-10822553", "12380219", "-8224018",
            "12051840", "4988912", "-13325283", "-763941473", "-810695623", "-1197683101"}, ",",
           {"5,37783181262146E21", "-7,61343744590317E22", "-1,90821471420319E23",
            "3,4306119081224E23", "X1=-14,1570761436512", "X2=-35,4829749365669",
            "X3=63,7917292257254"}},
    // Delta = -4091087336925689588997331386, DeltaX1 = 3640109287416984701845043286:
    // both past 2^53. X1 = -0.88976572427622645..., which rounded twice would
    // read -0,889765724276227.
    TSolve{{"-1890243436", "1275697694", "254670688", "-1584984309", "617251762",
            "-1647085633", "-1233232531", "1652983084", "-1242490126", "-1716557731",
            "2101534788", "-1231610341"}, ",",
           {"-4,09108733692569E27", "3,64010928741698E27", "9,82105750287796E27",
            "5,39747972171722E27", "X1=-0,889765724276226", "X2=-2,40059834808077",
            "X3=-1,31932644727483"}}));

INSTANTIATE_TEST_SUITE_P(Separator, SolveByCramerSolves, testing::Values(
    TSolve{{"2", "0", "0", "0", "3", "0", "0", "0", "3", "1", "1", "1"}, ".",
           {"18", "9", "6", "6", "X1=0.5", "X2=0.333333333333333", "X3=0.333333333333333"}},
    TSolve{{"2", "0", "0", "0", "3", "0", "0", "0", "3", "1", "1", "1"}, "\u066B",
           {"18", "9", "6", "6", "X1=0\u066B5", "X2=0\u066B333333333333333",
            "X3=0\u066B333333333333333"}}));

// A singular system: Delta = 0, and DeltaX1 alone picks the error, which
// a row names by its class and message.
using TRaises = testing::Matcher<std::function<void()>>;

TRaises RaisesEZeroDivide() {
  return testing::ThrowsMessage<EZeroDivide>(testing::StrEq("Floating point division by zero"));
}

TRaises RaisesEInvalidOp() {
  return testing::ThrowsMessage<EInvalidOp>(testing::StrEq("Invalid floating point operation"));
}

struct TSingular {
  const char* why;
  TTexts texts;
  TRaises raises;
};

void PrintTo(const TSingular& row, std::ostream* os) {
  *os << row.why << ": ";
  PrintTexts(row.texts, os);
}

class SolveByCramerSingular : public testing::TestWithParam<TSingular> {};

TEST_P(SolveByCramerSingular, RaisesByDeltaX1) {
  const std::array<std::string, 12> texts = ToStrings(GetParam().texts);
  EXPECT_THAT(std::function<void()>([&texts] { (void)SolveByCramer(texts, ","); }), GetParam().raises);
}

INSTANTIATE_TEST_SUITE_P(DeltaX1NotZero, SolveByCramerSingular, testing::Values(
    TSingular{"DeltaX1 = 1",
              {"1", "2", "3", "2", "4", "6", "1", "1", "1", "1", "3", "1"},
              RaisesEZeroDivide()},
    // 2^32 wraps to 0 at 32 bits, which would make it look like 0/0.
    TSingular{"DeltaX1 = 2^32",
              {"1", "65536", "0", "1", "65536", "0", "0", "0", "1", "65536", "0", "0"},
              RaisesEZeroDivide()}));

INSTANTIATE_TEST_SUITE_P(DeltaX1Zero, SolveByCramerSingular, testing::Values(
    TSingular{"twelve zeros",
              {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
              RaisesEInvalidOp()},
    // DeltaX2 = -3 and DeltaX3 = 3 play no part.
    TSingular{"DeltaX1 = 0, DeltaX2 and DeltaX3 not",
              {"1", "1", "1", "0", "1", "1", "0", "0", "0", "1", "2", "3"},
              RaisesEInvalidOp()},
    TSingular{"all entries -2^31",
              {"-2147483648", "-2147483648", "-2147483648", "-2147483648", "-2147483648",
               "-2147483648", "-2147483648", "-2147483648", "-2147483648", "-2147483648",
               "-2147483648", "-2147483648"},
              RaisesEInvalidOp()}));

struct TBadText {
  TTexts texts;
  const char* message;
};

void PrintTo(const TBadText& row, std::ostream* os) {
  PrintTexts(row.texts, os);
  *os << " -> " << row.message;
}

class SolveByCramerRejects : public testing::TestWithParam<TBadText> {};

TEST_P(SolveByCramerRejects, RaisesEConvertErrorForFirstBadText) {
  EXPECT_THAT([] { (void)SolveByCramer(ToStrings(GetParam().texts), ","); },
              testing::ThrowsMessage<EConvertError>(testing::StrEq(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(Texts, SolveByCramerRejects, testing::Values(
    TBadText{{"abc", "xyz", "0", "0", "1", "0", "0", "0", "1", "1", "1", "1"},
             "'abc' is not a valid integer value"},
    TBadText{{"2", "1", "-1", "-3", "-1", "2", "-2", "1", "2", "8", "-11", "-3,0"},
             "'-3,0' is not a valid integer value"},
    // The start-up texts of the boxes: a11 is the first, and "x11" would pass.
    TBadText{{"a11", "a12", "a13", "a21", "a22", "a23", "a31", "a32", "a33", "b1", "b2", "b3"},
             "'a11' is not a valid integer value"},
    TBadText{{"1", "0", "0", "0", "1", "0", "0", "0", "1", "1", "", "3"},
             "'' is not a valid integer value"},
    // A bad text outranks the singular matrix that the valid ones make.
    TBadText{{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", " q"},
             "' q' is not a valid integer value"}));

// The two math errors are processor-style faults, catchable as such; a bad
// text is not one of them.
TEST(SolveByCramerErrors, CatchableByTheirBases) {
  const std::array<std::string, 12> zeros{"0", "0", "0", "0", "0", "0",
                                          "0", "0", "0", "0", "0", "0"};
  const std::array<std::string, 12> singular{"1", "2", "3", "2", "4", "6",
                                             "1", "1", "1", "1", "3", "1"};
  const std::array<std::string, 12> badText{"1", "0", "0", "0", "1", "0",
                                            "0", "0", "1", "1", "2", "b3"};
  for (const auto* texts : {&zeros, &singular}) {
    EXPECT_THROW((void)SolveByCramer(*texts, ","), EMathError);
    EXPECT_THROW((void)SolveByCramer(*texts, ","), EExternal);
    EXPECT_THROW((void)SolveByCramer(*texts, ","), Exception);
  }
  EXPECT_THROW((void)SolveByCramer(badText, ","), Exception);
  try {
    (void)SolveByCramer(badText, ",");
    ADD_FAILURE() << "a bad b3 solved";
  } catch (const EExternal&) {
    ADD_FAILURE() << "a bad text came as a processor fault";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "'b3' is not a valid integer value");
    EXPECT_EQ(error.Message(), "'b3' is not a valid integer value");
  }
}

}  // namespace
