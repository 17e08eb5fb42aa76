// The result of an operation that crosses a folder: a code (the enum's
// first value, zero, is success), a message for the user (Windows-1251;
// empty or a note on success, what went wrong otherwise) and ok(). A
// result that carries more (counts, names) derives from it and adds them.
#pragma once

#include <string>
#include <utility>

namespace corvane {

template <class Code> class Outcome {
public:
    Outcome() = default;
    Outcome(Code code, std::string message = {}) : code_(code), message_(std::move(message)) {}

    bool ok() const { return code_ == Code {}; }
    explicit operator bool() const { return ok(); }
    Code code() const { return code_; }
    const std::string& message() const { return message_; }

    // For a result built up step by step.
    void set_code(Code code) { code_ = code; }
    std::string& message() { return message_; }
    void Set(Code code, std::string message)
    {
        code_ = code;
        message_ = std::move(message);
    }

private:
    Code code_ {};
    std::string message_;
};

} // namespace corvane
