// Command-line habits scripts rely on: -t creating its folder, --json (one
// object per file and a summary, parsed here as a script would), and the
// passphrase from an inherited descriptor.
#include <cctype>
#include <cstring>
#include <map>
#include <variant>

#include "tests/cli/kvdecrypt_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// One flat JSON object: string, number and true/false values. Fails the test
// on anything else, so malformed output cannot pass.
using JsonValue = std::variant<std::string, double, bool>;
using JsonObject = std::map<std::string, JsonValue>;

// Reads one object from left to right, with at_ as the only state: each helper moves it past what
// it accepted, and a false from one of them makes Parse give up. A parser serves for one Parse
// call, as at_ is not set back.
class FlatJsonParser {
public:
    explicit FlatJsonParser(const std::string& text) : text_(text) {}

    // Fills `object` as it goes, so after a false it may hold the members read before the error.
    bool Parse(JsonObject& object) {
        Skip();
        if (!Eat('{')) return false;
        Skip();
        if (Eat('}')) return AtEnd();
        for (;;) {
            std::string key;
            Skip();
            if (!String(key)) return false;
            Skip();
            if (!Eat(':')) return false;
            Skip();
            JsonValue value;
            // A repeated key is refused; the map would otherwise hide that the program wrote it
            // twice.
            if (!Value(value) || object.count(key)) return false;
            object[key] = value;
            Skip();
            if (Eat('}')) return AtEnd();
            // After a comma the loop demands another key, so {"a":1,} fails at the closing brace.
            if (!Eat(',')) return false;
        }
    }

private:
    // Anything but blanks after the closing brace fails the parse, such as a second object on the
    // same line.
    bool AtEnd() {
        Skip();
        return at_ == text_.size();
    }
    void Skip() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    // Moves on only when the character matches, so a caller can try one character and then another
    // at the same place.
    bool Eat(char c) {
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    // Appends the unescaped text to `out` and stops after the closing quote. Text that runs out
    // before that quote is an error.
    bool String(std::string& out) {
        if (!Eat('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // JSON wants control characters escaped, so a raw one is an error. The cast keeps
            // bytes from 0x80 up, negative where char is signed, from being taken for control
            // characters; they are copied as they stand.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            // The two strings run in parallel: 'n' is at index 5 of the first, and index 5 of the
            // second is the line feed.
            const std::string simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
            if (const auto k = simple.find(e); k != std::string::npos) {
                out += meaning[k];
            } else if (e == 'u' && at_ + 4 <= text_.size()) {
                const unsigned code = std::stoul(text_.substr(at_, 4), nullptr, 16);
                at_ += 4;
                if (code >= 0xDC80 && code <= 0xDCFF) out += static_cast<char>(code - 0xDC00);  // a byte that is not UTF-8
                else if (code < 0x80) out += static_cast<char>(code);
                else out += "\xEF\xBF\xBD";  // the tests only need to see that it is not ASCII
            } else {
                return false;
            }
        }
        return false;
    }
    // The first character decides: a quote starts a string, then the two words are tried, and what
    // is left must be a number.
    bool Value(JsonValue& value) {
        if (at_ < text_.size() && text_[at_] == '"') {
            std::string s;
            if (!String(s)) return false;
            value = s;
            return true;
        }
        for (const auto& [word, truth] : {std::pair{"true", true}, std::pair{"false", false}}) {
            if (text_.compare(at_, std::strlen(word), word) == 0) {
                at_ += std::strlen(word);
                value = truth;
                return true;
            }
        }
        // Takes only digits and minus signs. For 1.5 it stops at the point, and Parse then fails
        // because neither a comma nor a brace follows.
        const std::size_t start = at_;
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-')) ++at_;
        if (at_ == start) return false;
        value = std::stod(text_.substr(start, at_ - start));
        return true;
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& text_;
    std::size_t at_ = 0;
};

// One object per line, in the order printed. A malformed line fails the test but still adds its
// partly filled object, so the count matches the lines. An empty line counts as malformed too.
std::vector<JsonObject> ParseJsonLines(const std::string& out) {
    std::vector<JsonObject> objects;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "the last line has no line end";
        // Without this stop, npos + 1 would wrap to 0 and the loop would start again from the
        // first line.
        if (end == std::string::npos) break;
        const std::string line = out.substr(start, end - start);
        JsonObject object;
        EXPECT_TRUE(FlatJsonParser(line).Parse(object)) << "not a JSON object: " << line;
        objects.push_back(object);
        start = end + 1;
    }
    return objects;
}

// A missing key and a value of another type both give "<missing>", so a check against "" proves
// that the key is there with an empty string.
std::string Text(const JsonObject& object, const std::string& key) {
    const auto found = object.find(key);
    return found != object.end() && std::holds_alternative<std::string>(found->second) ? std::get<std::string>(found->second) : "<missing>";
}
// Gives -1 for a missing key or another type, which a check for 0 can tell from a reported zero.
double Number(const JsonObject& object, const std::string& key) {
    const auto found = object.find(key);
    return found != object.end() && std::holds_alternative<double>(found->second) ? std::get<double>(found->second) : -1;
}

// A name that needs escaping in JSON: a quote where file names may hold one;
// on Windows the paths' backslashes need it.
#ifdef _WIN32
const char kBadName[] = "bad 'q'.kve";
#else
const char kBadName[] = "bad \"q\".kve";
#endif

// One container opens with the passphrase and one does not, so a single run shows both kinds of
// line and a summary that counts each.
TEST_F(Kvdecrypt, JsonReportsEveryFileAndASummary) {
    Put("good.txt.kve", "hello json");
    Put(std::string("sub/") + kBadName, "x", "", "another passphrase");
    fs::create_directories(temp / "out");
    const TCliResult run = RunCli({"--json", "--passphrase-file", passFile, "-t", temp / "out", temp / "work"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const std::vector<JsonObject> lines = ParseJsonLines(run.Out);
    ASSERT_EQ(lines.size(), 3u) << run.Out;

    // Keyed by file name, so the test does not depend on the order in which the folder is walked.
    // The loop leaves out the last line, the summary.
    std::map<std::string, JsonObject> byName;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        byName[fs::path(Text(lines[i], "source")).filename().string()] = lines[i];
    // Checked before the look-ups below, because operator[] would quietly create an empty object
    // for a missing name.
    ASSERT_EQ(byName.count("good.txt.kve"), 1u) << run.Out;
    ASSERT_EQ(byName.count(kBadName), 1u) << run.Out;

    const JsonObject& good = byName["good.txt.kve"];
    EXPECT_EQ(Text(good, "status"), "decrypted");
    // Compares the files themselves, not the spelling of their paths. The folder named on the
    // command line, work, is repeated below the destination.
    EXPECT_TRUE(fs::equivalent(Text(good, "output"), temp / Native("out/work/good.txt"))) << Text(good, "output");
    EXPECT_EQ(Text(good, "message"), "");
    // "hello json" is 10 bytes long; the failed file adds 0, so the summary's total is 10 as well.
    EXPECT_EQ(Number(good, "bytes"), 10);
    EXPECT_EQ(ReadWholeFile(Text(good, "output")), "hello json");

    const JsonObject& bad = byName[kBadName];
    EXPECT_EQ(Text(bad, "status"), "failed");
    EXPECT_EQ(Text(bad, "output"), "");
    EXPECT_NE(Text(bad, "message").find("The passphrase is wrong"), std::string::npos) << run.Out;
    EXPECT_EQ(Number(bad, "bytes"), 0);

    const JsonObject& summary = lines.back();
    // at and get throw when the key is missing or is not true/false, which also fails the test.
    EXPECT_EQ(std::get<bool>(summary.at("summary")), true);
    EXPECT_EQ(Number(summary, "files"), 2);
    EXPECT_EQ(Number(summary, "decrypted"), 1);
    EXPECT_EQ(Number(summary, "failed"), 1);
    EXPECT_EQ(Number(summary, "bytes"), 10);
    EXPECT_EQ(Number(summary, "exit_status"), 1);
    // The human lines stay off standard output; the reasons still reach standard error.
    EXPECT_EQ(run.Out.find("Successfully"), std::string::npos);
    EXPECT_NE(run.Err.find(kBadName), std::string::npos);
}

// Each file the run processed has its own line, and the line says what
// happened to that file: a container named twice is decrypted once and
// refused once.
TEST_F(Kvdecrypt, JsonReportsAFileNamedTwiceAsTwoOutcomes) {
    const std::string container = Put("twice.txt.kve", "once");
    // With -k the container is still there when its second mention is reached, so the refusal
    // comes from the output's name and not from a missing file.
    const TCliResult run = RunCli({"--json", "-k", "--passphrase-file", passFile, container, container});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const std::vector<JsonObject> lines = ParseJsonLines(run.Out);
    ASSERT_EQ(lines.size(), 3u) << run.Out;
    // The lines are expected in the order of the arguments: the first mention succeeds, the second
    // fails.
    EXPECT_EQ(Text(lines[0], "status"), "decrypted") << run.Out;
    EXPECT_EQ(Text(lines[1], "status"), "failed") << run.Out;
    EXPECT_EQ(Text(lines[1], "output"), "");
    EXPECT_NE(Text(lines[1], "message").find("already written by this run"), std::string::npos) << run.Out;
    EXPECT_EQ(Number(lines[2], "decrypted"), 1);
    EXPECT_EQ(Number(lines[2], "failed"), 1);
    EXPECT_EQ(ReadWholeFile(temp / "work/twice.txt"), "once");
}

// A name stored in a container can plant a file that listings hide (a shell
// start-up file in a home folder): every such output is named.
TEST_F(Kvdecrypt, OutputsWithADotNameAreNamedAtTheEnd) {
    // The third argument is the name stored in the container, and the output takes it: plain.kve
    // gives plain.txt.
    Put("plain.kve", "plain", "plain.txt");
    Put("aliases.kve", "alias ls=true", ".bash_aliases");
    TCliResult run = RunCli({"-k", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("warning: " + (temp / Native("work/.bash_aliases")) +
                           " was written under a name that starts with a dot, which most listings hide"),
              std::string::npos)
        << run.Err;
    // The ordinary output must not be named, so the warning is tied to the dot and not given for
    // each file.
    EXPECT_EQ(run.Err.find("plain.txt"), std::string::npos) << run.Err;
    // Both outputs are removed before each further run, so that none of them meets a name already
    // taken.
    fs::remove(temp / "work/.bash_aliases");
    fs::remove(temp / "work/plain.txt");
    run = RunCli({"--lang", "es", "-k", "--passphrase-file", passFile, temp / "work"});
    EXPECT_NE(run.Err.find("aviso: " + (temp / Native("work/.bash_aliases")) + " se ha escrito con un nombre que empieza por un punto"),
              std::string::npos)
        << run.Err;
    fs::remove(temp / "work/.bash_aliases");
    fs::remove(temp / "work/plain.txt");
    run = RunCli({"--json", "-k", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::vector<JsonObject> lines = ParseJsonLines(run.Out);
    ASSERT_EQ(lines.size(), 3u) << run.Out;
    // The output's own name tells which line is which, so either order passes. The plain file must
    // carry dot_name too, as false.
    for (std::size_t i = 0; i < 2; ++i) {
        const bool dot = fs::path(Text(lines[i], "output")).filename().string() == ".bash_aliases";
        ASSERT_TRUE(lines[i].count("dot_name")) << run.Out;
        EXPECT_EQ(std::get<bool>(lines[i].at("dot_name")), dot) << run.Out;
    }
}

#ifndef _WIN32
// File names here are bytes: names that are not UTF-8 come back exactly,
// and two of them never read the same.
TEST_F(Kvdecrypt, JsonNamesThatAreNotUtf8ReadBackAsTheirBytes) {
    // The names differ in one byte only, and neither byte can occur in UTF-8. Both containers fail
    // to decrypt, which is enough here: a failed file's line still gives its source.
    const std::string first = Put("bad\xFF.kve", "x", "", "another passphrase");
    const std::string second = Put("bad\xFE.kve", "y", "", "another passphrase");
    const TCliResult run = RunCli({"--json", "--passphrase-file", passFile, first, second});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const std::vector<JsonObject> lines = ParseJsonLines(run.Out);
    ASSERT_EQ(lines.size(), 3u) << run.Out;
    EXPECT_EQ(Text(lines[0], "source"), first) << run.Out;
    EXPECT_EQ(Text(lines[1], "source"), second) << run.Out;
}
#endif

TEST_F(Kvdecrypt, JsonOfARunThatFindsNothingIsOnlyTheSummary) {
    const TCliResult run = RunCli({"--json", "--passphrase-file", passFile, temp / "work"});
    // Finding nothing has its own status, 3, apart from 1 for failed files and 2 for a run that
    // cannot start. The summary repeats it as exit_status.
    EXPECT_EQ(run.Status, 3);
    const std::vector<JsonObject> lines = ParseJsonLines(run.Out);
    ASSERT_EQ(lines.size(), 1u) << run.Out;
    EXPECT_EQ(Number(lines[0], "files"), 0);
    EXPECT_EQ(Number(lines[0], "exit_status"), 3);
}

TEST_F(Kvdecrypt, DestinationFolderIsCreatedWithItsParents) {
    Put("a.txt.kve", "alpha");
    // None of the three levels exists yet, so the run has to make the parents as well.
    const std::string target = temp / "new/deeper/out";
    TCliResult run = RunCli({"--passphrase-file", passFile, "-t", target, temp / "work/a.txt.kve"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(target + "/a.txt"), "alpha");
    EXPECT_TRUE(fs::exists(temp / "work/a.txt.kve"));  // with -t the encrypted file stays

    // Nothing is created when the run cannot start, nor by --test, which writes nothing.
    run = RunCli({"-t", temp / "never", temp / "work"});
    // No passphrase option is given and standard input is empty, so the run stops before the
    // folder is made.
    EXPECT_EQ(run.Status, 2);
    run = RunCli({"--test", "--passphrase-file", passFile, "-t", temp / "never", temp / "work"});
    // Both runs above name the same folder, so this one check covers them.
    EXPECT_FALSE(fs::exists(temp / "never")) << run.Err;
    // A file in the way is a usage error.
    WriteWholeFile(temp / "file", "x");
    // The parent of the wanted folder is a regular file, so the folder cannot be made.
    run = RunCli({"--passphrase-file", passFile, "-t", temp / "file/out", temp / "work"});
    EXPECT_EQ(run.Status, 2) << run.Err;
    // ... and the message says why the folder could not be made (the system's sentence).
    const std::string prefix = "cannot create the destination folder " + (temp / "file/out") + ": ";
    const std::size_t at = run.Err.find(prefix);
    // Has to stop the test here: the next check uses the position as an index.
    ASSERT_NE(at, std::string::npos) << run.Err;
    // Only asks that some text follows the colon, since the system's wording differs from one
    // platform to another.
    EXPECT_NE(run.Err[at + prefix.size()], '\n') << run.Err;
    EXPECT_NE(RunCli({"--help"}).Out.find("created"), std::string::npos);
}

TEST_F(Kvdecrypt, PassphraseFromADescriptor) {
    Put("a.txt.kve", "alpha");
    // Descriptor 0 works on every system; the pipe carries the passphrase.
    TCliResult run = RunCli({"-k", "--passphrase-fd", "0", temp / "work"}, std::string(kTestPassphrase) + "\n");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(temp / "work/a.txt"), "alpha");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // In order: not a number, a negative number, a descriptor the run was not given, and two
    // sources for the passphrase at once. Each must end as a usage error whose message names the
    // cause.
    const Case cases[] = {
        {{"--passphrase-fd", "x", temp / "work"}, "--passphrase-fd"},
        {{"--passphrase-fd", "-1", temp / "work"}, "--passphrase-fd"},
        {{"--passphrase-fd", "57", temp / "work"}, "descriptor 57"},
        {{"--passphrase-fd", "0", "--passphrase-file", passFile, temp / "work"}, "--passphrase-fd"},
    };
    for (const Case& c : cases) {
        run = RunCli(c.arguments);
        EXPECT_EQ(run.Status, 2) << c.message;
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
    }
}

#ifndef _WIN32
// The program must read from the number it is given and not just from standard input, which is
// empty in this run.
TEST_F(Kvdecrypt, PassphraseFromAnInheritedDescriptorOtherThanStandardInput) {
    Put("a.txt.kve", "alpha");
    // RunCli's child closes only its own pipe ends, so this descriptor passes through fork and
    // execv under the same number.
    const int descriptor = ::open(passFile.c_str(), O_RDONLY);  // inherited: no close-on-exec
    // Rules out both a failed open (-1) and a number from 0 to 2, which the child replaces with
    // its pipes.
    ASSERT_GE(descriptor, 3);
    const TCliResult run = RunCli({"-k", "--passphrase-fd", std::to_string(descriptor), temp / "work"});
    ::close(descriptor);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(temp / "work/a.txt"), "alpha");
}
#endif

}  // namespace
}  // namespace kv::test
