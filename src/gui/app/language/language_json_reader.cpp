// Reads the translation file's JSON with an event (SAX) parser, because a plain document parser keeps the
// last of two equal members silently and skips a byte-order mark; both must be refused here.

#include "gui/app/language/language_file.h"
#include "platform/utf8.h"

#include <cstdint>
#include <fmt/format.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace tavirex {
namespace {

using Json = nlohmann::json;

// Walks the text for the parser and counts the bytes it has taken, so every error can name its place.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The count sits behind a pointer because iterators are passed by value: an advance made on a
    // copy must still reach the one total that the error messages use.
    CountingIterator(const char* position, std::size_t* taken) : position_(position), taken_(taken) {}
    reference operator*() const { return *position_; }
    CountingIterator& operator++() {
        ++position_;
        ++*taken_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return position_ == other.position_; }

  private:
    const char* position_;
    std::size_t* taken_;
};

// " at line L column C" of the last byte taken (both counted from 1).
std::string place_of(std::string_view text, std::size_t taken) {
    const std::size_t end = std::min(taken, text.size());
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i + 1 < end; ++i)
        if (text[i] == '\n') ++line, line_start = i + 1;
    // With nothing taken yet the column is 1, not 0.
    const std::size_t column = end > line_start ? end - line_start : 1;
    return fmt::format(" at line {} column {}", line, column);
}

// A string value as an error shows it: cut at 40 code points.
std::string shown_string(std::string_view value) {
    std::string_view rest = value;
    std::size_t points = 0;
    while (!rest.empty() && points < 40) {
        const auto decoded = decode_utf8(rest);
        // A byte that does not decode counts as one point, so the loop still moves on.
        rest.remove_prefix(decoded ? decoded->length : 1);
        ++points;
    }
    const std::string_view shown = value.substr(0, value.size() - rest.size());
    return fmt::format("string \"{}{}\"", shown, rest.empty() ? "" : "...");
}

enum class ValueKind { Scalar, String, Object, Array };

// What an open container stands for. Skipped marks a container inside an ignored member, at
// whatever depth.
enum class Frame { TopObject, TopArray, Translations, Table, Skipped };

enum class Member { None, ActiveLanguage, Translations, Ignored };

// Builds the configuration from the parser's events. The stack of frames, innermost last, tells
// what the next key or value means; a callback that returns false stops the parse, and the reason
// is then in error_.
class LanguageJsonReader {
  public:
    LanguageJsonReader(std::string_view text, const std::size_t& taken) : text_(text), taken_(taken) {}

    bool null() { return value(ValueKind::Scalar, "null", nullptr); }
    bool boolean(bool flag) { return value(ValueKind::Scalar, fmt::format("boolean `{}`", flag), nullptr); }
    bool number_integer(Json::number_integer_t number) {
        return value(ValueKind::Scalar, fmt::format("integer `{}`", number), nullptr);
    }
    bool number_unsigned(Json::number_unsigned_t number) {
        return value(ValueKind::Scalar, fmt::format("integer `{}`", number), nullptr);
    }
    bool number_float(Json::number_float_t, const Json::string_t& written) {
        return value(ValueKind::Scalar, fmt::format("floating point `{}`", written), nullptr);
    }
    // Strings alone pass their text along, so that it can be moved into the configuration; the
    // shortened form for errors is a separate string made beforehand.
    bool string(Json::string_t& text) { return value(ValueKind::String, shown_string(text), &text); }
    bool binary(Json::binary_t&) { return value(ValueKind::Scalar, "byte array", nullptr); }
    bool start_object(std::size_t) { return value(ValueKind::Object, "map", nullptr); }
    bool start_array(std::size_t) { return value(ValueKind::Array, "sequence", nullptr); }
    bool key(Json::string_t& name);
    bool end_object();
    bool end_array();
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error);

    Result<LanguageConfig> result() &&;

  private:
    bool value(ValueKind kind, std::string_view shown, Json::string_t* text);
    bool member_value(Member member, ValueKind kind, std::string_view shown, Json::string_t* text);
    bool fail(std::string_view message) {
        // The first error is kept; a later one does not overwrite it.
        if (!error_) error_ = fmt::format("{}{}", message, place_of(text_, taken_));
        return false;
    }
    bool invalid_type(std::string_view shown, std::string_view expected) {
        return fail(fmt::format("invalid type: {}, expected {}", shown, expected));
    }

    std::string_view text_;
    // Refers to the caller's running count, so an error names the place reached at the moment it
    // is raised. The count must outlive the reader.
    const std::size_t& taken_;
    std::vector<Frame> frames_;
    LanguageConfig config_;
    bool seen_active_language_ = false;
    bool seen_translations_ = false;
    // Set by a key of the top object and consumed by the value that follows it.
    Member pending_member_ = Member::None;
    std::size_t array_elements_ = 0;
    // The code and the key wait here between events: the key until its text comes, the code until
    // its whole table has been read.
    std::string language_code_;
    std::string translation_key_;
    TranslationTable table_;
    std::optional<std::string> error_;
};

bool LanguageJsonReader::value(ValueKind kind, std::string_view shown, Json::string_t* text) {
    const bool container = kind == ValueKind::Object || kind == ValueKind::Array;
    // No open frame means this value is the document itself, which must be an object or an array.
    if (frames_.empty()) {
        if (!container) return invalid_type(shown, "struct LanguageConfig");
        frames_.push_back(kind == ValueKind::Object ? Frame::TopObject : Frame::TopArray);
        return true;
    }
    switch (frames_.back()) {
    case Frame::Skipped:
        // Nested containers are pushed although their content is dropped, because each end event
        // pops one frame.
        if (container) frames_.push_back(Frame::Skipped);
        return true;
    case Frame::TopObject:
        return member_value(std::exchange(pending_member_, Member::None), kind, shown, text);
    case Frame::TopArray: {
        // Elements past the second are ignored here but still counted, so that end_array can
        // report the real length: ["fr", {}, 5] fails there with length 3.
        const std::size_t index = array_elements_++;
        const Member member = index == 0   ? Member::ActiveLanguage
                              : index == 1 ? Member::Translations
                                           : Member::Ignored;
        return member_value(member, kind, shown, text);
    }
    case Frame::Translations:
        if (kind != ValueKind::Object) return invalid_type(shown, "a map");
        table_.clear();
        frames_.push_back(Frame::Table);
        return true;
    case Frame::Table:
        if (kind != ValueKind::String) return invalid_type(shown, "a string");
        // The pointer is not null here: ValueKind::String comes from string() alone, which always
        // passes its text.
        table_.insert_or_assign(translation_key_, std::move(*text));
        return true;
    }
    return false;
}

// Shared by both forms of the document: the object form names the member by its key, the array
// form by its position.
bool LanguageJsonReader::member_value(Member member, ValueKind kind, std::string_view shown,
                                      Json::string_t* text) {
    switch (member) {
    case Member::ActiveLanguage:
        if (kind != ValueKind::String) return invalid_type(shown, "a string");
        config_.active_language = std::move(*text);
        return true;
    case Member::Translations:
        if (kind != ValueKind::Object) return invalid_type(shown, "a map");
        config_.translations.clear();
        frames_.push_back(Frame::Translations);
        return true;
    case Member::Ignored:
    case Member::None:
        if (kind == ValueKind::Object || kind == ValueKind::Array) frames_.push_back(Frame::Skipped);
        return true;
    }
    return false;
}

bool LanguageJsonReader::key(Json::string_t& name) {
    // A key comes only inside an object, whose start has pushed a frame, so the stack is not
    // empty.
    switch (frames_.back()) {
    case Frame::TopObject: {
        if (name == "active_language" || name == "translations") {
            bool& seen = name == "active_language" ? seen_active_language_ : seen_translations_;
            // Refused at the second key, before its value is read, so the first value is never
            // overwritten.
            if (seen) return fail(fmt::format("duplicate field `{}`", name));
            seen = true;
            pending_member_ = name == "active_language" ? Member::ActiveLanguage : Member::Translations;
        } else {
            pending_member_ = Member::Ignored;
        }
        return true;
    }
    case Frame::Translations:
        language_code_ = std::move(name);
        return true;
    case Frame::Table:
        translation_key_ = std::move(name);
        return true;
    case Frame::TopArray:
    case Frame::Skipped:
        return true;
    }
    return true;
}

bool LanguageJsonReader::end_object() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    if (frame == Frame::Table) {
        // A language given twice keeps its last table, whole.
        config_.translations.insert_or_assign(std::move(language_code_), std::move(table_));
        // A moved-from table has no guaranteed content; this makes it empty for certain.
        table_ = {};
    }
    if (frame != Frame::TopObject) return true;
    // Absence can be known only once the top object closes. An empty object reports
    // `active_language`, as it is tested first.
    if (!seen_active_language_) return fail("missing field `active_language`");
    if (!seen_translations_) return fail("missing field `translations`");
    return true;
}

bool LanguageJsonReader::end_array() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    // Skipped arrays end here too, and their length does not matter. A top array of one element,
    // such as ["fr"], fails with length 1.
    if (frame == Frame::TopArray && array_elements_ != 2)
        return fail(fmt::format("invalid length {}, expected struct LanguageConfig with 2 elements",
                                array_elements_));
    return true;
}

bool LanguageJsonReader::parse_error(std::size_t position, const std::string&,
                                     const nlohmann::detail::exception& error) {
    // The parser's text reads "[json.exception...] parse error at line L, column C: <what>"; keep <what> and
    // give the place in this program's own form.
    std::string_view what = error.what();
    const auto heading = what.find("parse error");
    const auto colon = what.find(": ", heading == std::string_view::npos ? 0 : heading);
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    // Uses the position the parser reports instead of the running count.
    if (!error_) error_ = fmt::format("{}{}", what, place_of(text_, position));
    return false;
}

// Moves the configuration out, so it is called once, on a reader that is no longer needed.
Result<LanguageConfig> LanguageJsonReader::result() && {
    if (error_) return make_error(*error_);
    return std::move(config_);
}

} // namespace

Result<LanguageConfig> parse_language_json(std::string_view text) {
    // The parser would step over a byte-order mark; it is not white space, so it is refused here.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return make_error("expected value at line 1 column 1");
    // Declared before the reader and the iterators, which all refer to it.
    std::size_t taken = 0;
    LanguageJsonReader reader(text, taken);
    // The final true makes the parser refuse anything but white space after the document's value.
    const bool parsed = Json::sax_parse(CountingIterator(text.data(), &taken),
                                        CountingIterator(text.data() + text.size(), &taken), &reader,
                                        Json::input_format_t::json, true);
    if (!parsed) {
        auto failed = std::move(reader).result();
        if (!failed) return failed;
        // Reached when the parse failed but the reader recorded no reason, so a failure is never
        // returned as a configuration.
        return make_error(fmt::format("invalid JSON{}", place_of(text, taken)));
    }
    return std::move(reader).result();
}

} // namespace tavirex
