// The reader over an in-memory Value, as serde_json's Value deserializer: the same failure templates
// as the text reader, no positions, members taken in ascending key order, and an array longer than
// a record fails with invalid length "fewer elements in array".
#include "json/number.hpp"
#include "json/reader.hpp"

namespace lumbex::json {

namespace {

using detail::describe;

// Reads one in-memory value with no cursor, so every call sees the whole value. Only a reference
// is held, so the Value must outlive the reader, and errors carry no positions.
class ValueReader final : public Reader {
public:
  explicit ValueReader(const Value& v) : v_(v) {}

  Result<bool> read_bool() override {
    if (v_.is_boolean()) return v_.get<bool>();
    return std::unexpected(invalid_type(describe(v_), "a boolean"));
  }

  Result<std::string> read_string() override {
    if (v_.is_string()) return v_.get<std::string>();
    return std::unexpected(invalid_type(describe(v_), "a string"));
  }

  Result<std::uint64_t> read_unsigned(std::uint64_t max, std::string_view type_name) override {
    if (!v_.is_number()) return std::unexpected(invalid_type(describe(v_), type_name));
    return detail::to_unsigned(detail::number_of(v_), max, type_name);
  }

  Result<std::int64_t> read_signed(std::int64_t min, std::int64_t max, std::string_view type_name) override {
    if (!v_.is_number()) return std::unexpected(invalid_type(describe(v_), type_name));
    return detail::to_signed(detail::number_of(v_), min, max, type_name);
  }

  Result<double> read_f64() override {
    if (!v_.is_number()) return std::unexpected(invalid_type(describe(v_), "f64"));
    return detail::to_f64(detail::number_of(v_));
  }

  Result<float> read_f32() override {
    if (!v_.is_number()) return std::unexpected(invalid_type(describe(v_), "f32"));
    return detail::to_f32(detail::number_of(v_));
  }

  // Nothing is consumed, so after a false the value can still be read as something else.
  Result<bool> take_null() override { return v_.is_null(); }
  Result<Value> read_value() override { return v_; }
  Status skip_value() override { return {}; }
  Result<Deferred> defer() override {
    // The closure holds the Value's address, so the Value must stay alive until the Deferred is
    // run.
    return Deferred([value = &v_](const std::function<Status(Reader&)>& read) {
      ValueReader later(*value);
      return read(later);
    });
  }

  Status read_struct(std::string_view expecting, const StructForms& forms) override;
  Status read_seq(std::string_view expecting, const std::function<Status(Reader& element)>& element) override;
  Result<std::size_t> read_unit_variant(std::span<const std::string_view> variants) override;

private:
  const Value& v_;
};

// The elements of an array value, handed out one at a time.
class ValueItems final : public Items {
public:
  explicit ValueItems(const Value& array) : array_(array) {}
  // emplace replaces the previous element's reader, so each returned pointer is valid only until
  // the next call.
  Result<Reader*> next() override {
    if (index_ >= array_.size()) return nullptr;
    current_.emplace(array_[index_++]);
    return &*current_;
  }
  // True once every element has been handed out.
  bool exhausted() const { return index_ >= array_.size(); }

private:
  const Value& array_;
  std::size_t index_ = 0;
  std::optional<ValueReader> current_;
};

Status ValueReader::read_struct(std::string_view expecting, const StructForms& forms) {
  if (v_.is_object()) {
    // Members are visited in the object's iteration order, which is ascending key order, so no key
    // comes twice.
    for (auto it = v_.begin(); it != v_.end(); ++it) {
      ValueReader member(it.value());
      if (auto st = forms.member(it.key(), member); !st) return st;
    }
    return forms.end ? forms.end() : Status{};
  }
  if (v_.is_array() && forms.array) {
    ValueItems items(v_);
    if (auto st = forms.array(items); !st) return st;
    // For an array of 3 where the callback takes only 2 elements, this fails with invalid length
    // 3.
    if (!items.exhausted()) return std::unexpected(invalid_length(v_.size(), "fewer elements in array"));
    return {};
  }
  return std::unexpected(invalid_type(describe(v_), expecting));
}

Status ValueReader::read_seq(std::string_view expecting, const std::function<Status(Reader& element)>& element) {
  if (!v_.is_array()) return std::unexpected(invalid_type(describe(v_), expecting));
  for (const auto& e : v_) {
    ValueReader r(e);
    if (auto st = element(r); !st) return st;
  }
  return {};
}

Result<std::size_t> ValueReader::read_unit_variant(std::span<const std::string_view> variants) {
  const Value* content = nullptr;
  std::string name;
  if (v_.is_object()) {
    // An object must have exactly one member; its key is the name and its value is the content.
    if (v_.size() != 1) return std::unexpected(invalid_value(describe_map(), "map with a single key"));
    name = v_.begin().key();
    content = &v_.begin().value();
  } else if (v_.is_string()) {
    name = v_.get<std::string>();
  } else {
    return std::unexpected(invalid_type(describe(v_), "string or map"));
  }
  // variants.size() marks no match: with 3 variants and an unknown name, index stays 3 and the
  // read fails.
  std::size_t index = variants.size();
  for (std::size_t i = 0; i < variants.size(); ++i)
    if (variants[i] == name) index = i;
  if (index == variants.size()) return std::unexpected(unknown_variant(name, variants));
  // The content of a single-member object must be null; a bare string has no content to check.
  if (content && !content->is_null()) return std::unexpected(invalid_type(describe(*content), "unit"));
  return index;
}

} // namespace

// The callback's result is returned as is, with no position added.
Status read_in_memory(const Value& value, const std::function<Status(Reader&)>& read) {
  ValueReader reader(value);
  return read(reader);
}

} // namespace lumbex::json
