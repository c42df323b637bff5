#include "baski/png_istegi.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using lumbex::parse_png_request;

// A 2 x 2 grey PNG: black, white / white, black.
const std::string png_2x2 =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAAAAABX3VL4AAAADElEQVR4nGNg+A+EAAYAAf+T0eSJAAAAAElFTkSuQmCC";

using Fields = std::vector<std::pair<std::string, std::string>>;

// The JSON object of a valid request with some members replaced, added or (value "DROP") removed.
std::string request(const Fields& changes = {}) {
  Fields fields{{"is_kimligi", R"("etiket:1-a")"},
                {"png", "\"" + png_2x2 + "\""},
                {"css_genislik", "384"},
                {"olcek", "100"},
                {"sol_bosluk", "0"},
                {"ust_bosluk", "0"}};
  for (const auto& [key, value] : changes) {
    auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
    if (value == "DROP")
      fields.erase(found);
    else if (found != fields.end())
      found->second = value;
    else
      fields.emplace_back(key, value);
  }
  std::string text = "{";
  for (const auto& [key, value] : fields) {
    if (text.size() > 1) text += ',';
    text += '"';
    text += key;
    text += "\":";
    text += value;
  }
  return text + "}";
}

// One QR area of n rows of `width` characters, all `fill`.
std::string qr(std::size_t rows, std::size_t width, char fill = '1', std::string boy = "10") {
  std::string text = R"({"x":0,"y":0,"boy":)" + boy + R"(,"moduller":[)";
  for (std::size_t i = 0; i < rows; ++i)
    text += (i ? ",\"" : "\"") + std::string(width, fill) + "\"";
  return text + "]}";
}

std::string areas(std::size_t count, const std::string& area) {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i)
    text += (i ? "," : "") + area;
  return text + "]";
}

// The array cases name the image as {png}.
std::string with_png(std::string text) {
  const auto at = text.find("{png}");
  if (at != std::string::npos) text.replace(at, 5, png_2x2);
  return text;
}

struct CheckCase {
  const char* name;
  std::optional<std::string> data;
  const char* message; // empty: accepted
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class PngRequestChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PngRequestChecks, AnswerWithTheFirstFailingCheck) {
  const auto& c = GetParam();
  const auto parsed = parse_png_request(c.data ? std::optional<std::string>(with_png(*c.data)) : std::nullopt);
  if (std::string(c.message).empty()) {
    EXPECT_TRUE(parsed.has_value()) << parsed.error().mesaj;
  } else {
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), (lumbex::BaskiHatasi{"GECERSIZ_ISTEK", c.message, false}));
  }
}

const char* invalid = "Baskı verisi geçersiz.";
const char* bad_id = "İş kimliği geçersiz.";
const char* bad_size = "Baskı ölçüsü geçersiz.";
const char* bad_qr = "QR alanı geçersiz.";

INSTANTIATE_TEST_SUITE_P(
    Request, PngRequestChecks,
    ::testing::Values(
        CheckCase{"valid", request(), ""}, CheckCase{"valid_with_whitespace", " \t\n" + request() + "\r\n ", ""},
        CheckCase{"absent", std::nullopt, "Baskı verisi eksik."}, CheckCase{"not_json", "{", invalid},
        CheckCase{"text_after_value", request() + " x", invalid},
        CheckCase{"unknown_key", request({{"renk", "1"}}), invalid},
        CheckCase{"repeated_key", request({{"olcek", "100"}}).replace(0, 1, "{\"olcek\":100,"), invalid},
        CheckCase{"missing_required", request({{"ust_bosluk", "DROP"}}), invalid},
        CheckCase{"number_as_text", request({{"olcek", R"("100")"}}), invalid},
        CheckCase{"null_for_a_float", request({{"olcek", "null"}}), invalid},
        CheckCase{"null_for_the_printer", request({{"hedef_yazici", "null"}}), ""},
        CheckCase{"method_upper_case", request({{"baski_yontemi", R"("RESIM")"}}), invalid},
        CheckCase{"method_escpos", request({{"baski_yontemi", R"("escpos")"}}), ""},
        CheckCase{"float_beyond_64_bits", request({{"olcek", "1e400"}}), invalid},
        CheckCase{"array_of_six", R"(["a","{png}",384,100,0,0])", ""},
        CheckCase{"array_of_five", R"(["a","{png}",384,100,0])", invalid},
        CheckCase{"array_of_seventeen", R"(["a","{png}",384,100,0,0,"resim",10,false,0,null,0,false,"",false,[],1])",
                  invalid},
        CheckCase{"id_of_100", request({{"is_kimligi", "\"" + std::string(100, 'a') + "\""}}), ""},
        CheckCase{"id_of_101", request({{"is_kimligi", "\"" + std::string(101, 'a') + "\""}}), bad_id},
        CheckCase{"id_empty", request({{"is_kimligi", R"("")"}}), bad_id},
        CheckCase{"id_underscore", request({{"is_kimligi", R"("a_b")"}}), bad_id},
        CheckCase{"id_non_ascii", request({{"is_kimligi", R"("iş")"}}), bad_id},
        CheckCase{"width_20", request({{"css_genislik", "20"}}), ""},
        CheckCase{"width_2000", request({{"css_genislik", "2e3"}}), ""},
        CheckCase{"width_19_99", request({{"css_genislik", "19.99"}}), bad_size},
        CheckCase{"scale_300", request({{"olcek", "300"}}), ""},
        CheckCase{"scale_infinite", request({{"olcek", "1e39"}}), bad_size},
        CheckCase{"left_negative_zero", request({{"sol_bosluk", "-0.0"}}), ""},
        CheckCase{"top_201", request({{"ust_bosluk", "201"}}), bad_size},
        CheckCase{"advance_20", request({{"alt_ilerletme_mm", "20.0"}}), ""},
        CheckCase{"advance_negative", request({{"alt_ilerletme_mm", "-0.5"}}),
                  "Alt ilerletme 0–20 mm arasında olmalı."},
        CheckCase{"advance_infinite", request({{"alt_ilerletme_mm", "1e39"}}),
                  "Alt ilerletme 0–20 mm arasında olmalı."},
        CheckCase{"blank_10_01", request({{"alt_bosluk_mm", "10.01"}}), "Alt boşluk 0–10 mm arasında olmalı."},
        CheckCase{"signature_64", request({{"sabit_imza", "\"" + std::string(64, 'Z') + "\""}}), ""},
        CheckCase{"signature_65", request({{"sabit_imza", "\"" + std::string(65, 'Z') + "\""}}),
                  "Sabit kısım özeti geçersiz."},
        CheckCase{"signature_hyphen", request({{"sabit_imza", R"("ab-c")"}}), "Sabit kısım özeti geçersiz."},
        CheckCase{"header_2000_5", request({{"sabit_ust_px", "2000.5"}}), "Sabit üst kısım geçersiz."},
        CheckCase{"eight_areas", request({{"qr_kutulari", areas(8, qr(21, 21))}}), ""},
        CheckCase{"nine_areas", request({{"qr_kutulari", areas(9, qr(21, 21))}}), bad_qr},
        CheckCase{"area_of_20_rows", request({{"qr_kutulari", areas(1, qr(20, 20))}}), bad_qr},
        CheckCase{"area_of_177_rows", request({{"qr_kutulari", areas(1, qr(177, 177, '0'))}}), ""},
        CheckCase{"area_of_178_rows", request({{"qr_kutulari", areas(1, qr(178, 178))}}), bad_qr},
        CheckCase{"area_row_too_short", request({{"qr_kutulari", areas(1, qr(21, 20))}}), bad_qr},
        CheckCase{"area_with_a_2", request({{"qr_kutulari", areas(1, qr(21, 21, '2'))}}), bad_qr},
        CheckCase{"area_side_0", request({{"qr_kutulari", areas(1, qr(21, 21, '1', "0"))}}), ""},
        CheckCase{"area_side_5001", request({{"qr_kutulari", areas(1, qr(21, 21, '1', "5001"))}}), bad_qr},
        CheckCase{"area_unknown_key", request({{"qr_kutulari", R"([{"x":0,"y":0,"boy":1,"moduller":[],"z":1}])"}}),
                  invalid},
        CheckCase{"area_as_array",
                  request({{"qr_kutulari",
                            "[[0,0,10," +
                                qr(21, 21).substr(qr(21, 21).find('['), qr(21, 21).size() - qr(21, 21).find('[') - 1) +
                                "]]"}}),
                  ""},
        CheckCase{"area_array_of_three", request({{"qr_kutulari", "[[0,0,10]]"}}), invalid},
        CheckCase{"bad_id_before_bad_image", request({{"is_kimligi", R"("a b")"}, {"png", R"("@@@@")"}}), bad_id},
        CheckCase{"image_not_base64", request({{"png", R"("@@@@")"}}), "Görüntü verisi bozuk."},
        CheckCase{"image_not_png", request({{"png", R"("AAAA")"}}), "Görüntü PNG değil veya çok büyük."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PngRequest, ArrayFormReadsFieldsInOrder) {
  const auto parsed =
      parse_png_request(with_png(R"(["a","{png}",384,100,5,6,"escpos",2,true,3,null,7,true,"imza",true,[]])"));
  ASSERT_TRUE(parsed.has_value()) << parsed.error().mesaj;
  const auto& r = parsed->request;
  EXPECT_EQ(r.is_kimligi, "a");
  EXPECT_EQ(r.baski_yontemi, lumbex::BaskiYontemi::escpos);
  EXPECT_EQ((std::vector<float>{r.css_genislik, r.olcek, r.sol_bosluk, r.ust_bosluk, r.alt_ilerletme_mm,
                                r.alt_bosluk_mm, r.sabit_ust_px}),
            (std::vector<float>{384, 100, 5, 6, 2, 3, 7}));
  EXPECT_TRUE(r.kagidi_kes && r.on_baski && r.hizli);
  EXPECT_EQ(r.sabit_imza, "imza");
  EXPECT_EQ(parsed->image, (lumbex::GreyImage{2, 2, {0, 255, 255, 0}}));

  const auto six = parse_png_request(with_png(R"(["a","{png}",384,100,0,0])"));
  ASSERT_TRUE(six.has_value());
  EXPECT_EQ(six->request.alt_ilerletme_mm, 10.0f);
  EXPECT_EQ(six->request.baski_yontemi, lumbex::BaskiYontemi::resim);
}

lumbex::ContentDigest digest_of(const std::string& data) {
  const auto parsed = parse_png_request(with_png(data));
  EXPECT_TRUE(parsed.has_value()) << data << ": " << parsed.error().mesaj;
  return parsed ? parsed->digest : lumbex::ContentDigest{};
}

TEST(PngRequest, SameContentGivesTheSameDigest) {
  const auto base = digest_of(request());
  EXPECT_EQ(digest_of(R"({ "ust_bosluk" : 0 , "sol_bosluk":0, "olcek":1e2, "css_genislik":384.0,
                          "png":"{png}", "is_kimligi":"etiket:1-a" })"),
            base);
  EXPECT_EQ(digest_of(request({{"css_genislik", "3.84e2"},
                               {"baski_yontemi", R"("resim")"},
                               {"alt_ilerletme_mm", "10"},
                               {"kagidi_kes", "false"},
                               {"alt_bosluk_mm", "0"},
                               {"hedef_yazici", "null"},
                               {"sabit_ust_px", "0.0"},
                               {"on_baski", "false"},
                               {"sabit_imza", R"("")"},
                               {"hizli", "false"},
                               {"qr_kutulari", "[]"}})),
            base);
  EXPECT_EQ(digest_of(R"(["etiket:1-a","{png}",384,100,0,0])"), base);
  EXPECT_EQ(digest_of(R"(["etiket\u003a1-a","{png}",384,100,0,0])"), base);

  EXPECT_NE(digest_of(request({{"sol_bosluk", "-0.0"}})), base);
  EXPECT_NE(digest_of(request({{"ust_bosluk", "0.001"}})), base);
  EXPECT_NE(digest_of(request({{"is_kimligi", R"("etiket:1-A")"}})), base);
}

TEST(PngRequest, DigestInputIsTheCompactRequestInDeclarationOrder) {
  lumbex::PngIstegi request;
  request.is_kimligi = "a:1";
  request.png = "QUJD";
  request.css_genislik = 20;
  request.olcek = 12.5f;
  request.sol_bosluk = -0.0f;
  request.ust_bosluk = 1e-7f;
  request.baski_yontemi = lumbex::BaskiYontemi::escpos;
  request.alt_ilerletme_mm = 0.001f;
  request.kagidi_kes = true;
  request.hedef_yazici = lumbex::YaziciBilgi{
      "Yazıcı \"1\"", "Sürücü", std::nullopt, true, "Ready", lumbex::BaglantiTuru::USB, std::nullopt};
  request.sabit_ust_px = 2000;
  request.sabit_imza = "ab";
  request.qr_kutulari = {lumbex::QrAlani{1.5f, 0, 0.000001f, {"01", "10"}}};
  EXPECT_EQ(lumbex::serialize_png_request_for_digest(request),
            R"({"is_kimligi":"a:1","png":"QUJD","css_genislik":20.0,"olcek":12.5,"sol_bosluk":-0.0,)"
            R"("ust_bosluk":1e-7,"baski_yontemi":"escpos","alt_ilerletme_mm":0.001,"kagidi_kes":true,)"
            R"("alt_bosluk_mm":0.0,"hedef_yazici":{"isim":"Yazıcı \"1\"","surucu_adi":"Sürücü","port_adi":null,)"
            R"("varsayilan_mi":true,"durum":"Ready","baglanti_turu":"USB","bluetooth_kimligi":null},)"
            R"("sabit_ust_px":2000.0,"on_baski":false,"sabit_imza":"ab","hizli":false,)"
            R"("qr_kutulari":[{"x":1.5,"y":0.0,"boy":0.000001,"moduller":["01","10"]}]})");
}

} // namespace
