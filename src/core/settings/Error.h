#pragma once
// The one way the core's fallible calls report a failure: a `Status` for a call with nothing to
// return, a `Result<T>` for one that returns a value. Either holds, on failure, an `Error` whose
// message is the text shown to the user as it is ("Could not open file: /a/b.fixture").
#include <cassert>
#include <optional>
#include <string>
#include <utility>

struct Error {
    std::string message;
};

class Status {
public:
    Status() = default;  // success
    Status(Error error) : message_(std::move(error.message)), failed_(true) {}

    bool ok() const { return !failed_; }
    // The failure's message; empty on success.
    const std::string& error() const { return message_; }

private:
    std::string message_;
    bool failed_ = false;
};

// For a step whose own answer is a reason text, empty when it went well.
inline Status StatusFromReason(std::string reason) {
    if (reason.empty()) return {};
    return Error{std::move(reason)};
}

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : message_(std::move(error.message)) {}

    bool ok() const { return value_.has_value(); }
    // The failure's message; empty on success.
    const std::string& error() const { return message_; }
    Status status() const {
        if (ok()) return {};
        return Error{message_};
    }

    // The value; only on success.
    T& value() & {
        assert(ok());
        return *value_;
    }
    const T& value() const& {
        assert(ok());
        return *value_;
    }
    T&& value() && {
        assert(ok());
        return std::move(*value_);
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::optional<T> value_;
    std::string message_;
};
