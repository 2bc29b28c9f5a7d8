/*
 * Reads the start of a container and reports its header fields, as indented text or as one JSON
 * object a line, without needing a key. The container check and both printers go through one
 * reader, so they agree on what a valid header is. That reader returns a system code beside its
 * verdict, which separates a file that could not be read from one that was read but is no
 * container. Text failures go to standard error, while JSON failures are records on standard
 * output like the successes.
 */
#include "cli/header_info.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/console_io.h"
#include "cli/json_report.h"
#include "cli/printable_text.h"
#include "cli/program_name.h"
#include "crypto/use/algorithms.h"
#include "engine/container_header.h"
#include "platform/file_system.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

// Returns false in every case, so a caller can report and fail in one statement.
bool Refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, Printable(path).c_str(), why.c_str());
    return false;
}

// What a container's first bytes say; false (with why) when they are no valid header.
bool ReadHeader(CFileSystem& files, const std::string& path, THeaderFields& fields, STRINGS& names, std::string& why,
                int& code) {
    std::unique_ptr<CFile> file;
    code = files.OpenForReading(path, TShareMode::ShareRead, file);
    std::uint8_t scan[kHeaderScanSize] = {};
    std::uint32_t read = 0;
    // A failed open leaves `file` unusable, so the read is tried only after code 0.
    if (code == 0) code = file->Read(scan, kHeaderScanSize, read);
    if (code != 0) {
        why = ErrorNumberText(code);
        return false;
    }
    // `read` goes along with the buffer because a file may be shorter than the scan size; the
    // zeros after its last byte are not file content.
    fields = ParseHeaderFields(scan, read, kFileMarker);
    bool valid = IsCompleteHeader(fields, read);
    if (valid) {
        try {
            // A header can be complete and still name algorithms this call rejects by throwing.
            // That makes it invalid here, with `code` still 0, instead of ending the listing of
            // the other files.
            SetAlgorithmsList(fields.Initials, names);
        } catch (const std::exception&) {
            valid = false;
        }
    }
    if (!valid) why = UiText(IDS_CLI_INFO_INVALID);
    return valid;
}

// `header` is pasted in unescaped before the closing brace, so it must be empty or start with a
// comma and hold finished JSON members. `status` is not escaped either and has to be a plain word.
// The Base64 copy carries the path's exact bytes, whatever they are as text.
void WriteHeaderRecord(const std::string& path, const char* status, const std::string& reason,
                       const std::string& errorName, const std::string& message, const std::string& header) {
    std::printf("{\"source\":%s,\"source_base64\":\"%s\",\"status\":\"%s\",\"reason\":%s,\"errno\":%s,\"message\":%s%s}\n",
                JsonString(path).c_str(), Base64(path).c_str(), status, JsonString(reason).c_str(),
                JsonString(errorName).c_str(), JsonString(message).c_str(), header.c_str());
}

}  // namespace

bool IsContainer(CFileSystem& files, const std::string& path) {
    THeaderFields fields;
    STRINGS names;
    std::string why;
    int code = 0;
    // A file that cannot be opened or read also counts as no container; the reason is dropped.
    return ReadHeader(files, path, fields, names, why, code);
}

bool PrintHeaderInfo(CFileSystem& files, const std::string& path) {
    THeaderFields fields;
    STRINGS names;
    std::string why;
    int code = 0;
    if (!ReadHeader(files, path, fields, names, why, code)) return Refuse(path, why);
    std::string algorithms;
    // Joins the names in list order: "A" and "B" become "A + B", and a single name stands alone.
    for (const std::string& name : names) algorithms += (algorithms.empty() ? "" : " + ") + name;
    std::printf("%s\n", Printable(path).c_str());
    std::printf("  %s: %d.%d\n", UiText(IDS_CLI_INFO_VERSION).c_str(), fields.Major, fields.Minor);
    std::printf("  %s: %s\n", UiText(IDS_CLI_INFO_ALGORITHMS).c_str(), algorithms.c_str());
    std::printf("  %s: %s\n", UiText(IDS_CLI_INFO_COMPRESSION).c_str(),
                UiText(fields.Compressed ? IDS_CLI_INFO_ZLIB : IDS_CLI_INFO_STORED).c_str());
    std::printf("  %s: %s\n", UiText(IDS_CLI_INFO_NAME_STORED).c_str(),
                UiText(fields.NameStored ? IDS_CLI_INFO_YES : IDS_CLI_INFO_NO).c_str());
    std::printf("  %s: %llu\n", UiText(IDS_CLI_INFO_LENGTH).c_str(), static_cast<unsigned long long>(fields.ContentLength));
    return true;
}

bool PrintHeaderJson(CFileSystem& files, const std::string& path) {
    THeaderFields fields;
    STRINGS names;
    std::string why;
    int code = 0;
    if (!ReadHeader(files, path, fields, names, why, code)) {
        const std::string message = path + ": " + why;
        // Code 0 after a failure means the bytes were read but form no valid header, so the record
        // has no error name. Any other code came from opening or reading the file.
        if (code == 0) WriteHeaderRecord(path, "failed", "not_a_container", "", message, "");
        else WriteHeaderRecord(path, "failed", IsNameTooLongError(code) ? "name_too_long" : "file_system",
                               ErrorNumberName(code), message, "");
        return false;
    }
    // Builds the members that only a valid record has, such as
    // ,"version":"2.1","algorithms":["A","B"] for major 2, minor 1 and two names. The leading
    // comma continues the object begun by the record writer.
    std::string header = ",\"version\":\"" + std::to_string(fields.Major) + "." + std::to_string(fields.Minor) +
                         "\",\"algorithms\":[";
    for (std::size_t i = 0; i < names.size(); ++i) header += (i == 0 ? "" : ",") + JsonString(names[i]);
    header += std::string("],\"compressed\":") + (fields.Compressed ? "true" : "false") +
              ",\"name_stored\":" + (fields.NameStored ? "true" : "false") +
              ",\"content_length\":" + std::to_string(fields.ContentLength);
    WriteHeaderRecord(path, "valid", "", "", "", header);
    return true;
}

void WriteHeaderFailure(const std::string& path, const std::string& message, const std::string& reason,
                        const std::string& errorName) {
    WriteHeaderRecord(path, "failed", reason, errorName, message, "");
    // Flushed here because this record is written outside the loop over the containers, which
    // flushes after each file.
    std::fflush(stdout);
}

void WriteHeaderSummary(std::uint64_t files, std::uint64_t failed, int exitStatus) {
    // The valid count is derived: 5 files with 2 failed give 3. Both numbers are unsigned, so
    // `failed` must not exceed `files`, or the difference wraps to a huge value.
    std::printf("{\"summary\":true,\"files\":%llu,\"valid\":%llu,\"failed\":%llu,\"exit_status\":%d}\n",
                static_cast<unsigned long long>(files), static_cast<unsigned long long>(files - failed),
                static_cast<unsigned long long>(failed), exitStatus);
    std::fflush(stdout);
}

}  // namespace kv::cli
