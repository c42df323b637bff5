#pragma once
#include "json/record.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A union of records told apart by a tag member: a std::variant whose alternatives are records, each
// described once (json/record.hpp) and named by its tag text.
//
//   using Shape = std::variant<Circle, Square>;
//   constexpr auto shape_union = json::tagged_union<Shape>("Shape", "kind",
//       json::alternative("circle", circle_record), json::alternative("square", square_record));
//
// Object form: the tag member may stand anywhere; its value is read where it stands and must be one
// of the tag texts (a string, exactly so). Every other member is passed over and kept; once the
// object has ended, the chosen alternative's fields are read from the kept members in document order
// by the alternative's own rules (unknown and repeated keys, absent fields, null). A second tag fails
// with duplicate_field, no tag with missing_field, another text with unknown_variant.
// Array form: the first element is the tag, the others are the alternative's array form.
// Written as an object: the tag member first, then the alternative's fields in declaration order.

namespace lumbex::json {

template <class Rec> struct Alternative {
  using type = typename Rec::type;
  std::string_view tag;
  Rec record;
};

template <class Rec> constexpr Alternative<Rec> alternative(std::string_view tag, Rec record) {
  return {tag, record};
}

template <class V, class... A> class TaggedUnion {
public:
  using type = V;
  static constexpr std::size_t size = sizeof...(A);

  constexpr TaggedUnion(std::string_view name, std::string_view tag_key, A... alternatives)
      : name_(name), tag_key_(tag_key), alternatives_(alternatives...), tags_{alternatives.tag...} {}

  // "internally tagged enum Name", the expectation of an invalid-type error.
  std::string expecting() const {
    std::string out = "internally tagged enum ";
    out += name_;
    return out;
  }

  Result<V> read(Reader& r) const {
    std::optional<V> out;
    std::optional<std::size_t> chosen;
    std::vector<std::pair<std::string, Deferred>> kept;
    StructForms forms;
    forms.member = [&](std::string_view key, Reader& value) -> Status {
      if (key == tag_key_) {
        if (chosen) return std::unexpected(duplicate_field(tag_key_));
        auto index = read_tag(value);
        if (!index) return std::unexpected(std::move(index).error());
        chosen = *index;
        return {};
      }
      auto later = value.defer();
      if (!later) return std::unexpected(std::move(later).error());
      kept.emplace_back(std::string(key), std::move(*later));
      return {};
    };
    forms.end = [&]() -> Status {
      if (!chosen) return std::unexpected(missing_field(tag_key_));
      return fill(*chosen, out, [&](auto& filling) -> Status {
        for (const auto& [key, later] : kept) {
          const std::string_view name = key;
          if (auto st = later([&](Reader& value) { return filling.member(name, value); }); !st) return st;
        }
        return filling.end();
      });
    };
    forms.array = [&](Items& items) -> Status {
      auto first = items.next();
      if (!first) return std::unexpected(std::move(first).error());
      if (!*first) return std::unexpected(invalid_length(0, expecting()));
      auto index = read_tag(**first);
      if (!index) return std::unexpected(std::move(index).error());
      return fill(*index, out, [&](auto& filling) { return filling.array(items); });
    };
    if (auto st = r.read_struct(expecting(), forms); !st) return std::unexpected(std::move(st).error());
    return std::move(*out);
  }
  Result<V> operator()(Reader& r) const { return read(r); }

  void write(Writer& w, const V& v) const {
    w.begin_object();
    w.key(tag_key_);
    w.string(tags_[v.index()]);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((v.index() == I && (std::get<I>(alternatives_).record.write_members(w, std::get<I>(v)), true)) || ...);
    }
    (std::make_index_sequence<size>{});
    w.end_object();
  }

private:
  Result<std::size_t> read_tag(Reader& value) const {
    auto text = value.read_string();
    if (!text) return std::unexpected(std::move(text).error());
    for (std::size_t i = 0; i < size; ++i)
      if (tags_[i] == *text) return i;
    return std::unexpected(unknown_variant(*text, tags_));
  }

  // Reads alternative `index` with `steps(filling)` and stores it in `out`.
  template <class Steps> Status fill(std::size_t index, std::optional<V>& out, Steps&& steps) const {
    Status st;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((index == I && ((st = fill_one<I>(out, steps)), true)) || ...);
    }
    (std::make_index_sequence<size>{});
    return st;
  }

  template <std::size_t I, class Steps> Status fill_one(std::optional<V>& out, Steps& steps) const {
    const auto& record = std::get<I>(alternatives_).record;
    using Rec = std::remove_cvref_t<decltype(record)>;
    typename Rec::type value{};
    typename Rec::Filling filling(record, value);
    if (auto st = steps(filling); !st) return st;
    out.emplace(std::in_place_index<I>, std::move(value));
    return {};
  }

  std::string_view name_;
  std::string_view tag_key_;
  std::tuple<A...> alternatives_;
  std::array<std::string_view, size> tags_;
};

// The description of a tagged union V = std::variant<...>; alternative i reads and writes V's i-th type.
template <class V, class... A>
constexpr TaggedUnion<V, A...> tagged_union(std::string_view name, std::string_view tag_key, A... alternatives) {
  static_assert(std::variant_size_v<V> == sizeof...(A), "one alternative per type of the variant");
  static_assert(
      []<std::size_t... I>(std::index_sequence<I...>) {
        return (std::is_same_v<std::variant_alternative_t<I, V>, typename A::type> && ...);
      }(std::index_sequence_for<A...>{}),
      "alternative i reads another type than the variant's i-th");
  return TaggedUnion<V, A...>(name, tag_key, alternatives...);
}

} // namespace lumbex::json
