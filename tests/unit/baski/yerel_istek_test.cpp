#include "baski/yerel_istek.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using lumbex::deserialize_yerel_istek;
using lumbex::serialize_yerel_istek;

struct ReadCase {
  const char* name;
  std::string data;
  bool accepted;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class YerelIstekReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(YerelIstekReading, AcceptsOrRefuses) {
  const ReadCase& c = GetParam();
  const auto read = deserialize_yerel_istek(c.data);
  EXPECT_EQ(read.has_value(), c.accepted) << (read ? serialize_yerel_istek(*read) : read.error().to_string());
}

// A request whose one element is `element` (JSON text).
std::string with_element(const std::string& element) {
  return R"({"is_kimligi":"a","ogeler":[)" + element + "]}";
}

// A request with the one QR element and a further member (JSON text "key":value).
std::string with_member(const std::string& member) {
  return R"({"is_kimligi":"a","ogeler":[{"tur":"qr","veri":"ABC","modul":4}],)" + member + "}";
}

const std::string line = R"({"tur":"metin","font":"A","hiza":"sol","parcalar":[{"metin":"x"}]})";

INSTANTIATE_TEST_SUITE_P(
    Edges, YerelIstekReading,
    ::testing::Values(
        ReadCase{"EmptyElementList", R"({"is_kimligi":"a","ogeler":[]})", true},
        ReadCase{"WhiteSpaceAround", " \t\r\n" + with_element(line) + "\n\t ", true},
        ReadCase{"TextAfterTheValue", with_element(line) + " x", false},
        ReadCase{"SecondValue", with_element(line) + "{}", false}, ReadCase{"String", R"("a")", false},
        ReadCase{"Number", "5", false}, ReadCase{"Null", "null", false}, ReadCase{"NoJobId", R"({"ogeler":[]})", false},
        ReadCase{"NoElements", R"({"is_kimligi":"a"})", false},
        ReadCase{"UnknownTopKey", with_member(R"("kopya":1)"), false},
        ReadCase{"TopKeyTwiceWithEqualValues", with_member(R"("kagidi_kes":true,"kagidi_kes":true)"), false},
        ReadCase{"UnknownKeyInLine", with_element(R"({"tur":"metin","font":"A","hiza":"sol","parcalar":[],"x":1})"),
                 false},
        ReadCase{"UnknownKeyInRun",
                 with_element(R"({"tur":"metin","font":"A","hiza":"sol","parcalar":[{"metin":"x","alti":1}]})"), false},
        ReadCase{"RunKeyTwice",
                 with_element(R"({"tur":"metin","font":"A","hiza":"sol","parcalar":[{"metin":"x","metin":"y"}]})"),
                 false},
        ReadCase{"RunWithoutText", with_element(R"({"tur":"metin","font":"A","hiza":"sol","parcalar":[{}]})"), false},
        ReadCase{"QrWithFont", with_element(R"({"tur":"qr","veri":"ABC","modul":4,"font":"A"})"), false},
        ReadCase{"QrTagLast", with_element(R"({"veri":"ABC","modul":4,"tur":"qr"})"), true},
        ReadCase{"LineTagInTheMiddle", with_element(R"({"font":"A","tur":"metin","hiza":"sol","parcalar":[]})"), true},
        ReadCase{"QrWithoutModule", with_element(R"({"tur":"qr","veri":"ABC"})"), false},
        ReadCase{"LineWithoutRuns", with_element(R"({"tur":"metin","font":"A","hiza":"sol"})"), false},
        ReadCase{"TagUpperCaseQr", with_element(R"({"tur":"QR","veri":"ABC","modul":4})"), false},
        ReadCase{"TagCapitalMetin", with_element(R"({"tur":"Metin","font":"A","hiza":"sol","parcalar":[]})"), false},
        ReadCase{"NoTag", with_element(R"({"veri":"ABC","modul":4})"), false},
        ReadCase{"TagTwice", with_element(R"({"tur":"qr","veri":"ABC","modul":4,"tur":"qr"})"), false},
        ReadCase{"TagNotText", with_element(R"({"tur":1,"veri":"ABC","modul":4})"), false},
        ReadCase{"ElementNumber", with_element("4"), false},
        ReadCase{"TableNumber255", with_member(R"("kod_sayfasi":255)"), true},
        ReadCase{"TableNumber256", with_member(R"("kod_sayfasi":256)"), false},
        ReadCase{"TableNumberNegative", with_member(R"("kod_sayfasi":-1)"), false},
        ReadCase{"TableNumberWithFraction", with_member(R"("kod_sayfasi":13.0)"), false},
        ReadCase{"TableNumberWithExponent", with_member(R"("kod_sayfasi":1e1)"), false},
        ReadCase{"TableNumberText", with_member(R"("kod_sayfasi":"13")"), false},
        ReadCase{"TableNumberNull", with_member(R"("kod_sayfasi":null)"), true},
        ReadCase{"EncodingNull", with_member(R"("karakter_kodlamasi":null)"), true},
        ReadCase{"EncodingNumber", with_member(R"("karakter_kodlamasi":857)"), false},
        ReadCase{"PrinterNull", with_member(R"("hedef_yazici":null)"), true},
        ReadCase{"LineSpacingNull", with_member(R"("satir_araligi_nokta":null)"), false},
        ReadCase{"LineSpacing2Point0", with_member(R"("satir_araligi_nokta":2.0)"), false},
        ReadCase{"CutNull", with_member(R"("kagidi_kes":null)"), false},
        ReadCase{"CutText", with_member(R"("kagidi_kes":"true")"), false},
        ReadCase{"AdvanceNull", with_member(R"("alt_ilerletme_mm":null)"), false},
        ReadCase{"AdvanceExponent", with_member(R"("alt_ilerletme_mm":1e1)"), true},
        ReadCase{"MarginNegative", with_member(R"("alt_bosluk_mm":-3.5)"), true},
        ReadCase{"WidthNull", with_element(R"({"tur":"metin","font":"A","hiza":"sol","en":null,"parcalar":[]})"), true},
        ReadCase{"WidthFraction", with_element(R"({"tur":"metin","font":"A","hiza":"sol","en":1.5,"parcalar":[]})"),
                 false},
        ReadCase{"ModuleNull", with_element(R"({"tur":"qr","veri":"ABC","modul":null})"), false},
        ReadCase{"FontNull", with_element(R"({"tur":"metin","font":null,"hiza":"sol","parcalar":[]})"), false},
        ReadCase{"FontNumber", with_element(R"({"tur":"metin","font":1,"hiza":"sol","parcalar":[]})"), false},
        ReadCase{"BoldNull",
                 with_element(R"({"tur":"metin","font":"A","hiza":"sol","parcalar":[{"metin":"x","kalin":null}]})"),
                 false},
        ReadCase{"RunsObject", with_element(R"({"tur":"metin","font":"A","hiza":"sol","parcalar":{}})"), false},
        ReadCase{"ElementsObject", R"({"is_kimligi":"a","ogeler":{}})", false},
        ReadCase{"ControlCharactersKept", with_element(R"({"tur":"qr","veri":"A\u0001\n","modul":4})"), true},
        ReadCase{"InvalidUtf8", with_element("{\"tur\":\"qr\",\"veri\":\"\xC3\",\"modul\":4}"), false},
        ReadCase{"ArrayOfTwo", R"(["a",[["qr","ABC",4]]])", true}, ReadCase{"ArrayOfOne", R"(["a"])", false},
        ReadCase{"ArrayOfNine", R"(["a",[],0,10,false,null,null,null,0])", true},
        ReadCase{"ArrayOfTen", R"(["a",[],0,10,false,null,null,null,0,0])", false},
        ReadCase{"LineArrayWithNulls", with_element(R"(["metin","A","sol",null,null,[["x"],["y",true]]])"), true},
        ReadCase{"LineArrayWithoutSizes", with_element(R"(["metin","A","sol",[["x"]]])"), false},
        ReadCase{"QrArrayTooLong", with_element(R"(["qr","ABC",4,1])"), false},
        ReadCase{"QrArrayTagUpperCase", with_element(R"(["QR","ABC",4])"), false},
        ReadCase{"RunArrayTooLong", with_element(R"(["metin","A","sol",null,null,[["x",true,1]]])"), false},
        ReadCase{"EmptyElementArray", with_element("[]"), false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct CanonicalCase {
  const char* name;
  std::string data;
  std::string canonical;
};

void PrintTo(const CanonicalCase& c, std::ostream* os) {
  *os << c.name;
}

class YerelIstekCanonicalText : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(YerelIstekCanonicalText, WritesEveryFieldInDeclarationOrder) {
  const CanonicalCase& c = GetParam();
  const auto read = deserialize_yerel_istek(c.data);
  ASSERT_TRUE(read) << read.error().to_string();
  EXPECT_EQ(serialize_yerel_istek(*read), c.canonical);
}

const std::string defaults_after_elements = R"("alt_bosluk_mm":0.0,"alt_ilerletme_mm":10.0,"kagidi_kes":false,)"
                                            R"("hedef_yazici":null,"kod_sayfasi":null,"karakter_kodlamasi":null,)"
                                            R"("satir_araligi_nokta":0})";
const std::string qr_abc = R"({"tur":"qr","veri":"ABC","modul":4})";
const std::string one_qr = R"({"is_kimligi":"a","ogeler":[)" + qr_abc + "]," + defaults_after_elements;

INSTANTIATE_TEST_SUITE_P(
    Local, YerelIstekCanonicalText,
    ::testing::Values(
        CanonicalCase{"DefaultsWrittenOut", R"({"ogeler":[{"modul":4,"veri":"ABC","tur":"qr"}],"is_kimligi":"a"})",
                      one_qr},
        CanonicalCase{"DefaultsGivenEqualDefaultsLeftOut",
                      R"({"is_kimligi":"a","ogeler":[{"tur":"qr","veri":"ABC","modul":4}],"alt_bosluk_mm":0,)"
                      R"("alt_ilerletme_mm":1e1,"kagidi_kes":false,"hedef_yazici":null,"kod_sayfasi":null,)"
                      R"("karakter_kodlamasi":null,"satir_araligi_nokta":0})",
                      one_qr},
        CanonicalCase{"ArrayFormOfTwo", R"(["a",[["qr","ABC",4]]])", one_qr},
        CanonicalCase{"LineWithSizesAndBoldAsNone",
                      R"({"is_kimligi":"a","ogeler":[{"parcalar":[{"metin":"Ş\"\\\u0001\t"},["b",true]],"hiza":"orta",)"
                      R"("font":"B","tur":"metin","boy":2,"en":null},["qr","ABC",4]]})",
                      R"({"is_kimligi":"a","ogeler":[{"tur":"metin","font":"B","hiza":"orta","en":null,"boy":2,)"
                      R"("parcalar":[{"metin":"Ş\"\\\u0001\t","kalin":false},{"metin":"b","kalin":true}]},)" +
                          qr_abc + "]," + defaults_after_elements},
        CanonicalCase{"FloatsInTheirShortestForm", R"(["a",[],-0.0,2.50,true,null,13,"pc857",24])",
                      R"({"is_kimligi":"a","ogeler":[],"alt_bosluk_mm":-0.0,"alt_ilerletme_mm":2.5,)"
                      R"("kagidi_kes":true,"hedef_yazici":null,"kod_sayfasi":13,"karakter_kodlamasi":"pc857",)"
                      R"("satir_araligi_nokta":24})"},
        CanonicalCase{"SmallAndTenthFloats", R"(["a",[],1e-7,0.1])",
                      R"({"is_kimligi":"a","ogeler":[],"alt_bosluk_mm":1e-7,"alt_ilerletme_mm":0.1,)"
                      R"("kagidi_kes":false,"hedef_yazici":null,"kod_sayfasi":null,"karakter_kodlamasi":null,)"
                      R"("satir_araligi_nokta":0})"},
        CanonicalCase{"PrinterUnderEnglishKeysWrittenInTurkish",
                      R"({"is_kimligi":"a","ogeler":[],"hedef_yazici":{"name":"POS-58 Yazıcı","driver_name":"D",)"
                      R"("port_name":"USB001","is_default":true,"status":"Ready","connection_type":"USB",)"
                      R"("bluetooth_id":null}})",
                      R"({"is_kimligi":"a","ogeler":[],"alt_bosluk_mm":0.0,"alt_ilerletme_mm":10.0,)"
                      R"("kagidi_kes":false,"hedef_yazici":{"isim":"POS-58 Yazıcı","surucu_adi":"D",)"
                      R"("port_adi":"USB001","varsayilan_mi":true,"durum":"Ready","baglanti_turu":"USB",)"
                      R"("bluetooth_kimligi":null},"kod_sayfasi":null,"karakter_kodlamasi":null,)"
                      R"("satir_araligi_nokta":0})"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(YerelIstekDigestText, NegativeZeroMarginDiffersFromZero) {
  const auto zero = deserialize_yerel_istek(R"(["a",[],0])");
  const auto negative = deserialize_yerel_istek(R"(["a",[],-0.0])");
  ASSERT_TRUE(zero && negative);
  EXPECT_NE(serialize_yerel_istek(*zero), serialize_yerel_istek(*negative));
}

} // namespace
