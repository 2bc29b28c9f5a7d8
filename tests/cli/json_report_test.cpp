// The --json report: strings that read back as the bytes they came from, and
// one record per file processed, whatever happened to it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/json_report.h"

namespace kv::cli {
namespace {

TEST(JsonReport, StringsAreEscapedSoThatDifferentBytesNeverReadTheSame) {
    struct Case {
        const char* what;
        std::string text;
        std::string json;
    };
    // The surrogate case guards the one possible clash. ED B3 BF decodes by plain bit arithmetic
    // to U+DCFF, which would read the same as the single byte FF; escaping its three bytes one by
    // one keeps the two apart.
    const Case cases[] = {
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"controls", "\n\x01", "\"\\n\\u0001\""},
        {"valid UTF-8 as it is", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"a byte that is not UTF-8", "bad\xFF", "\"bad\\udcff\""},
        {"another such byte", "bad\xFE", "\"bad\\udcfe\""},
        {"a cut-off sequence", "\xC3", "\"\\udcc3\""},
        {"a surrogate encoded in UTF-8 is not text", "\xED\xB3\xBF", "\"\\udced\\udcb3\\udcbf\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.what;
}

TEST(JsonReport, Base64KeepsEveryByte) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The lengths cover each padding: one byte left over gives "==", two give "=", none gives no
    // padding. The last case needs its explicit length, since a literal would end at the NUL;
    // bytes 00 FF split into 0, 15 and 60, hence "AP8=".
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                          {"caf\xE9.txt", "Y2Fm6S50eHQ="}, {std::string("\0\xFF", 2), "AP8="}};
    for (const Case& c : cases) EXPECT_EQ(Base64(c.bytes), c.text) << c.text;
}

// What `write` wrote through a report, and what it had written before the
// summary (each record is out as soon as its file is done).
struct TWritten {
    // One entry per line read, with its newline kept; a record longer than the 2047 characters
    // fgets can take would count as more than one entry.
    std::vector<std::string> BeforeSummary;
    std::string All;
};

// Runs `write` against a report on a temporary file, reads the file back once before the summary
// and once after the report is gone. Report and helper share the one FILE and its position, so
// every switch between writing and reading must go through a seek. The report must leave the file
// open, because it is read and closed here.
template <class TWrite>
TWritten Written(bool verifyOnly, TWrite&& write) {
    std::FILE* file = std::tmpfile();
    TWritten written;
    {
        CRunReport report(file, verifyOnly);
        write(report);
        // C requires a flush or a reposition between writing to a stream and reading from it; this
        // does both, so records still in the buffer are seen too.
        std::rewind(file);
        char line[2048];
        while (std::fgets(line, sizeof line, file)) written.BeforeSummary.push_back(line);
        // Back to the end before the report writes again, as the stream was last used for reading.
        std::fseek(file, 0, SEEK_END);
        // The 1 comes back as "exit_status":1 in the summary line.
        report.WriteSummary(1, "");
    }
    std::rewind(file);
    // The loop ends when nothing more is read, and appending by count keeps a short last block
    // exact and any NUL byte intact.
    char buffer[512];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) written.All.append(buffer, got);
    std::fclose(file);
    return written;
}

// SystemCode and RepairFile keep the defaults of TFileOutcome; a test that needs them sets them on
// the result.
TFileOutcome Outcome(TFileResult result, const std::string& output, TFileReason reason = TFileReason::None,
                     std::uint64_t bytes = 0) {
    TFileOutcome outcome;
    outcome.Result = result;
    outcome.Output = output;
    outcome.Reason = reason;
    outcome.Bytes = bytes;
    return outcome;
}

TEST(JsonReport, EachFileProcessedHasItsOwnRecordWrittenWhenItIsDone) {
    const TWritten written = Written(false, [](CRunReport& report) {
        // The same container named twice: decrypted once, refused once.
        report.Started("a.kve");
        report.Finished("a.kve", Outcome(TFileResult::Decrypted, "a.txt", TFileReason::None, 3));
        report.Started("a.kve");
        report.Message("a.kve", "refused: written by this run");
        report.Finished("a.kve", Outcome(TFileResult::Failed, "", TFileReason::OutputConflict));
        // Decrypted under a dot name, then its container could not be deleted.
        report.Started("b.kve");
        // Two messages for one file: the record is expected to keep the first, which names the
        // cause, and not the later "not deleted".
        report.Message("b.kve", "b.kve: Permission denied");
        report.Message("b.kve", "not deleted");
        report.Finished("b.kve", Outcome(TFileResult::NotDeleted, ".bash_aliases", TFileReason::NotDeleted, 7));
        // Never started: the run ended first.
        report.NotReached("c.kve");
    });
    // Four records for three names: a.kve has two, and c.kve gets one from NotReached alone,
    // without Started or Finished.
    EXPECT_EQ(written.BeforeSummary.size(), 4u);
    // The whole text is compared, so field order counts as well. In the summary the four statuses
    // add up to "files":4, and "bytes":10 is 3 from a.kve plus 7 from b.kve, whose output was
    // written although its container stayed.
    EXPECT_EQ(written.All,
              "{\"source\":\"a.kve\",\"output\":\"a.txt\",\"status\":\"decrypted\",\"message\":\"\",\"bytes\":3,\"dot_name\":false,"
              "\"reason\":\"\",\"errno\":\"\",\"repair\":\"\",\"source_base64\":\"YS5rdmU=\",\"output_base64\":\"YS50eHQ=\"}\n"
              "{\"source\":\"a.kve\",\"output\":\"\",\"status\":\"failed\",\"message\":\"refused: written by this run\",\"bytes\":0,\"dot_name\":false,"
              "\"reason\":\"output_conflict\",\"errno\":\"\",\"repair\":\"\",\"source_base64\":\"YS5rdmU=\",\"output_base64\":\"\"}\n"
              "{\"source\":\"b.kve\",\"output\":\".bash_aliases\",\"status\":\"not_deleted\",\"message\":\"b.kve: Permission denied\",\"bytes\":7,\"dot_name\":true,"
              "\"reason\":\"not_deleted\",\"errno\":\"\",\"repair\":\"\",\"source_base64\":\"Yi5rdmU=\",\"output_base64\":\"LmJhc2hfYWxpYXNlcw==\"}\n"
              "{\"source\":\"c.kve\",\"output\":\"\",\"status\":\"skipped\",\"message\":\"\",\"bytes\":0,\"dot_name\":false,"
              "\"reason\":\"not_reached\",\"errno\":\"\",\"repair\":\"\",\"source_base64\":\"Yy5rdmU=\",\"output_base64\":\"\"}\n"
              "{\"summary\":true,\"files\":4,\"decrypted\":1,\"verified\":0,\"failed\":1,\"skipped\":1,\"not_deleted\":1,"
              "\"done\":0,\"bytes\":10,\"stopped\":\"\",\"exit_status\":1}\n");
}

// What a file's outcome becomes: its status (skipped only for what was
// passed over on purpose) and its reason.
TEST(JsonReport, OutcomesGiveStatusAndReason) {
    struct Case {
        const char* what;
        TFileOutcome outcome;
        bool verifyOnly;
        // Matched as one run of text, so the fields in it must be adjacent and in the record's
        // order.
        std::string expected;  // a part of the record
    };
    // The system's own numbers and names.
#ifdef _WIN32
    const int diskFull = 112, nameTooLong = 206;
    const std::string fullName = "ERROR_DISK_FULL", tooLongName = "ERROR_FILENAME_EXCED_RANGE";
#else
    const int diskFull = ENOSPC, nameTooLong = ENAMETOOLONG;
    const std::string fullName = "ENOSPC", tooLongName = "ENAMETOOLONG";
#endif
    // This and the next outcome share the reason SystemError and differ only in SystemCode, yet
    // the records must say "file_system" for one and "name_too_long" for the other.
    TFileOutcome full = Outcome(TFileResult::Failed, "", TFileReason::SystemError);
    full.SystemCode = diskFull;
    TFileOutcome tooLong = Outcome(TFileResult::Failed, "", TFileReason::SystemError);
    tooLong.SystemCode = nameTooLong;
    TFileOutcome repaired = Outcome(TFileResult::WrongKey, "", TFileReason::WrongKey);
    repaired.RepairFile = "d/Repair_x.txt";
    // The result alone does not settle the status: Failed becomes "skipped" with OutputExists or
    // NewerVersion but stays "failed" for a full disk. Every case is sent the message "m", and the
    // verified one must drop it.
    const Case cases[] = {
        {"verified, with its output's name and size", Outcome(TFileResult::Decrypted, "x.txt", TFileReason::None, 9), true,
         "\"output\":\"x.txt\",\"status\":\"verified\",\"message\":\"\",\"bytes\":9"},
        {"done", Outcome(TFileResult::Done, "x.txt", TFileReason::Done, 9), false,
         "\"output\":\"x.txt\",\"status\":\"skipped\",\"message\":\"m\",\"bytes\":9,\"dot_name\":false,\"reason\":\"done\""},
        {"output exists", Outcome(TFileResult::Failed, "", TFileReason::OutputExists), false,
         "\"status\":\"skipped\",\"message\":\"m\",\"bytes\":0,\"dot_name\":false,\"reason\":\"output_exists\""},
        {"newer version", Outcome(TFileResult::Failed, "", TFileReason::NewerVersion), false,
         "\"status\":\"skipped\",\"message\":\"m\",\"bytes\":0,\"dot_name\":false,\"reason\":\"newer_version\""},
        {"wrong passphrase", Outcome(TFileResult::WrongKey, "", TFileReason::WrongKey), false,
         "\"status\":\"failed\",\"message\":\"m\",\"bytes\":0,\"dot_name\":false,\"reason\":\"wrong_passphrase\""},
        {"not a container", Outcome(TFileResult::Failed, "", TFileReason::NotAContainer), false,
         "\"reason\":\"not_a_container\",\"errno\":\"\""},
        {"disk full", full, false, "\"status\":\"failed\",\"message\":\"m\",\"bytes\":0,\"dot_name\":false,\"reason\":\"file_system\",\"errno\":\"" + fullName + "\""},
        {"name too long", tooLong, false, "\"reason\":\"name_too_long\",\"errno\":\"" + tooLongName + "\""},
        {"repair kept", repaired, false, "\"reason\":\"wrong_passphrase\",\"errno\":\"\",\"repair\":\"d/Repair_x.txt\""},
    };
    for (const Case& c : cases) {
        // Each case gets a report and file of its own, so no earlier record can satisfy the
        // search.
        const TWritten written = Written(c.verifyOnly, [&](CRunReport& report) {
            report.Started("x.kve");
            report.Message("x.kve", "m");
            report.Finished("x.kve", c.outcome);
        });
        EXPECT_NE(written.All.find(c.expected), std::string::npos) << c.what << "\n" << written.All;
    }
}

TEST(JsonReport, DotNamesAreThoseWhoseFileNameStartsWithADot) {
    struct Case {
        std::string path;
        bool dot;
    };
    // Only the last path component counts: /home/.config/a.txt has a dot folder but no dot name.
    // An empty path, as in a record without output, gives false.
    const Case cases[] = {{"/home/u/.bash_aliases", true}, {".profile", true}, {"/home/u/a.txt", false},
                          {"/home/.config/a.txt", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(HasDotName(c.path), c.dot) << c.path;
}

}  // namespace
}  // namespace kv::cli
