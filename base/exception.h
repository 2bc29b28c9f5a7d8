#pragma once
// The root of every failure the system raises: a message text and a help
// context (always 0). Handlers catch by reference to the class they care about
// and read Message().
#include <exception>
#include <string>

namespace kv {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    int HelpContext() const noexcept { return 0; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace kv
