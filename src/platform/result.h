/*
 * Either outcome of a call travels in one object: the general template keeps a variant whose index
 * tells success from failure, the void form a flag beside the text. Callers check ok() before
 * taking the value or the error.
 */
#pragma once
// Result of a fallible call: a value or a French error text meant for the console or a status line.

#include <string>
#include <utility>
#include <variant>

namespace tavirex {

struct Error {
    std::string text;
};

inline Error make_error(std::string text) { return Error{std::move(text)}; }

template <class T> class [[nodiscard]] Result {
  public:
    // Both constructors are implicit, so a function can return a plain value or make_error(...)
    // directly.
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // On a failed result std::get throws std::bad_variant_access.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Throws likewise on success, whereas Result<void> returns an empty string.
    const std::string& error() const { return std::get<1>(state_).text; }

  private:
    std::variant<T, Error> state_;
};

template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error.text)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    std::string error_;
    // Kept apart from the text, so an error with empty text still counts as failure.
    bool failed_ = false;
};

using Status = Result<void>;

} // namespace tavirex
