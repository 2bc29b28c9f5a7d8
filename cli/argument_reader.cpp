/*
 * Walks a command line and hands out one option or path per Next call, while the caller asks for
 * an option's value through Value. Between calls, attached_ holds the text after "=" of a long
 * option and bundle_ the letters left over from a short one. Next must be called until it returns
 * false, because an unused attached value is refused at the following call.
 */
#include "cli/argument_reader.h"

#include "cli/cli_options.h"
#include "texts/ui_text.h"

namespace kv::cli {

CArgumentReader::CArgumentReader(const std::vector<std::string>& arguments, std::size_t first)
    : arguments_(arguments), next_(first) {}

void CArgumentReader::RefuseUnusedValue() {
    if (attached_) throw CUsageError{FormatUiText(IDS_CLI_VALUE_NOT_TAKEN, option_)};
}

bool CArgumentReader::Next(std::string& argument, bool& isPath) {
    RefuseUnusedValue();
    isPath = false;
    // For "-abc", Next gives "-a", then "-b", then "-c", unless Value takes the remaining letters
    // first.
    if (!bundle_.empty()) {
        option_ = argument = std::string("-") + bundle_[0];
        bundle_.erase(0, 1);
        return true;
    }
    for (;;) {
        if (next_ >= arguments_.size()) return false;
        const std::string& text = arguments_[next_++];
        // A lone "-" is too short to be an option and counts as a path, as does everything after
        // "--".
        if (onlyPaths_ || text.size() < 2 || text[0] != '-') {
            argument = text;
            isPath = true;
            return true;
        }
        if (text == "--") {
            onlyPaths_ = true;
            continue;
        }
        if (text[1] == '-') {
            const std::size_t equals = text.find('=');
            option_ = argument = text.substr(0, equals);
            // "--name=" attaches an empty value, which still counts as one, so Value returns it
            // without reading the next argument.
            if (equals != std::string::npos) attached_ = text.substr(equals + 1);
            return true;
        }
        option_ = argument = text.substr(0, 2);
        bundle_ = text.substr(2);
        return true;
    }
}

std::string CArgumentReader::Value(const std::string& option) {
    std::string value;
    if (attached_) {
        value = std::move(*attached_);
        attached_.reset();
    } else if (!bundle_.empty()) {
        value = std::move(bundle_);
        bundle_.clear();
    } else if (next_ < arguments_.size()) {
        // Taken as it stands, even when it begins with a dash.
        value = arguments_[next_++];
    } else {
        throw CUsageError{FormatUiText(IDS_CLI_MISSING_VALUE, option)};
    }
    return value;
}

}  // namespace kv::cli
