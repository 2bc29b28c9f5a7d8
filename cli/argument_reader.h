#pragma once
// The arguments of kvdecrypt one at a time, as getopt_long users expect
// them: short options bundled ("-kq" is "-k -q"), a short option's value
// attached ("-tDIR") or next, a long option's value after '=' ("--lang=es")
// or next, and everything after "--" a path. Which options take a value is
// not known here: the parser asks for a value when its option takes one.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kv::cli {

class CArgumentReader {
public:
    // Reads `arguments` from `first` on.
    CArgumentReader(const std::vector<std::string>& arguments, std::size_t first);

    // The next option ("-k", "--keep") or path; false at the end. Raises
    // CUsageError when the option before took no value but was given one
    // ("--keep=yes").
    bool Next(std::string& argument, bool& isPath);
    // The value of the option just read: the rest of its bundle ("-tDIR"),
    // what follows '=', or the next argument, whatever it looks like. Raises
    // CUsageError when there is none.
    std::string Value(const std::string& option);

private:
    void RefuseUnusedValue();

    const std::vector<std::string>& arguments_;
    std::size_t next_;
    bool onlyPaths_ = false;
    std::string bundle_;                  // short options still to read ("q" of "-kq")
    std::optional<std::string> attached_;  // "--name=value"'s value, not yet asked for
    std::string option_;                   // the option last read
};

}  // namespace kv::cli
