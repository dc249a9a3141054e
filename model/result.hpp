#pragma once
// A value or the sentence that tells the user why there is none. The core reports failures this
// way rather than by exceptions (the WebAssembly build compiles with exceptions ignored).

#include <optional>
#include <string>
#include <utility>

namespace tavrin {

template <class T>
class [[nodiscard]] Result {
public:
    static Result success(T value) { return Result(std::move(value), {}); }
    static Result failure(std::string message) { return Result(std::nullopt, std::move(message)); }

    bool ok() const noexcept { return value_.has_value(); }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    // The message for the user; empty on success.
    const std::string& message() const noexcept { return message_; }

private:
    Result(std::optional<T> v, std::string m) : value_(std::move(v)), message_(std::move(m)) {}
    std::optional<T> value_;
    std::string message_;
};

}  // namespace tavrin
