// The --json report: strings that read back as the bytes they came from, and
// one record per file processed, whatever happened to it.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/json_report.h"

namespace kv::cli {
namespace {

TEST(JsonReport, StringsAreEscapedSoThatDifferentBytesNeverReadTheSame) {
    struct Case {
        const char* what;
        std::string text;
        std::string json;
    };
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

// Writes `report`'s lines to a string.
std::string Written(const CRunReport& report, const std::vector<std::string>& sources, int exitStatus) {
    std::FILE* file = std::tmpfile();
    report.Write(file, sources, exitStatus);
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, got);
    std::fclose(file);
    return text;
}

TEST(JsonReport, EachFileProcessedHasItsOwnRecord) {
    CRunReport report(false);
    // The same container named twice: decrypted once, refused once.
    report.Started("a.kve");
    report.Decrypted("a.kve", "a.txt", 3);
    report.Started("a.kve");
    report.Message("a.kve", "refused: written by this run");
    // Decrypted under a dot name, then its container could not be deleted.
    report.Started("b.kve");
    report.Message("b.kve", "b.kve: Permission denied");
    report.OutputPlaced("b.kve", ".bash_aliases", 7);
    report.Message("b.kve", "not deleted");
    // Never started: the run ended first.
    EXPECT_EQ(Written(report, {"a.kve", "a.kve", "b.kve", "c.kve"}, 1),
              "{\"source\":\"a.kve\",\"output\":\"a.txt\",\"status\":\"decrypted\",\"message\":\"\",\"bytes\":3,\"dot_name\":false}\n"
              "{\"source\":\"a.kve\",\"output\":\"\",\"status\":\"failed\",\"message\":\"refused: written by this run\",\"bytes\":0,\"dot_name\":false}\n"
              "{\"source\":\"b.kve\",\"output\":\".bash_aliases\",\"status\":\"not_deleted\",\"message\":\"b.kve: Permission denied\",\"bytes\":7,\"dot_name\":true}\n"
              "{\"source\":\"c.kve\",\"output\":\"\",\"status\":\"skipped\",\"message\":\"\",\"bytes\":0,\"dot_name\":false}\n"
              "{\"summary\":true,\"files\":4,\"decrypted\":1,\"verified\":0,\"failed\":1,\"skipped\":1,\"not_deleted\":1,\"bytes\":10,\"exit_status\":1}\n");
}

// The session's outcomes make the same records as the calls they stand for.
TEST(JsonReport, OutcomesRecordDecryptedAndNotDeletedFiles) {
    for (const bool verifyOnly : {false, true}) {
        SCOPED_TRACE(verifyOnly);
        CRunReport report(verifyOnly);
        report.Started("a.kve");
        report.Outcome("a.kve", TFileOutcome{TFileResult::Decrypted, "a.txt", ""}, 3);
        report.Started("b.kve");
        report.Message("b.kve", "b.kve: Permission denied");
        report.Outcome("b.kve", TFileOutcome{TFileResult::NotDeleted, ".b", "not deleted"}, 7);
        report.Started("c.kve");
        report.Message("c.kve", "wrong passphrase");
        report.Outcome("c.kve", TFileOutcome{TFileResult::WrongKey, "", ""}, 0);

        CRunReport expected(verifyOnly);
        expected.Started("a.kve");
        expected.Decrypted("a.kve", "a.txt", 3);
        expected.Started("b.kve");
        expected.Message("b.kve", "b.kve: Permission denied");
        expected.OutputPlaced("b.kve", ".b", 7);
        expected.Started("c.kve");
        expected.Message("c.kve", "wrong passphrase");
        const std::vector<std::string> sources{"a.kve", "b.kve", "c.kve"};
        const std::string written = Written(report, sources, 1);
        EXPECT_EQ(written, Written(expected, sources, 1));
        EXPECT_NE(written.find(verifyOnly ? "\"status\":\"verified\"" : "\"status\":\"decrypted\""), std::string::npos);
        EXPECT_NE(written.find("\"status\":\"not_deleted\""), std::string::npos);
        EXPECT_NE(written.find("\"source\":\"c.kve\",\"output\":\"\",\"status\":\"failed\",\"message\":\"wrong passphrase\""),
                  std::string::npos);
    }
}

TEST(JsonReport, DotNamesAreThoseWhoseFileNameStartsWithADot) {
    struct Case {
        std::string path;
        bool dot;
    };
    const Case cases[] = {{"/home/u/.bash_aliases", true}, {".profile", true}, {"/home/u/a.txt", false},
                          {"/home/.config/a.txt", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(HasDotName(c.path), c.dot) << c.path;
}

}  // namespace
}  // namespace kv::cli
