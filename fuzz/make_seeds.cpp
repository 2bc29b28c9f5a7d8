// Writes the seed corpora of the fuzz targets, made by the test encoder:
//   kv_fuzz_seeds FOLDER   (one subfolder per target)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command/item_list_text.h"
#include "tests/support/container_encoder.h"

namespace {

namespace fs = std::filesystem;
using kv::test::TContainerPlan;

// Creates the folder on every call, so callers can write into a new corpus without preparing it.
// Binary mode matters: a text-mode stream on Windows would turn each "\n" in a seed into two
// bytes.
void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Builds 27 plans: 4 cipher chains times 2 compressions times 3 contents, then 3 special ones.
// main numbers the seeds by position here, so a plan inserted in the middle renames the seeds
// after it.
std::vector<TContainerPlan> Plans() {
    std::vector<TContainerPlan> plans;
    const std::string sample = kv::test::SampleContent(3000, 7);
    for (const char* initials : {"B", "R", "BRTG", "GT"}) {
        for (char compression : {'N', 'Z'}) {
            plans.push_back(kv::test::PlanOf("hello\n", compression, "name.txt"));
            plans.push_back(kv::test::PlanOf(sample, compression));
            plans.back().Initials = initials;
            plans.push_back(kv::test::PlanOf("", compression, "x"));
            plans.back().Initials = initials;
        }
    }
    // The last three plans each change one header field by hand, the minor version, the major
    // version or the checksum, and otherwise keep what PlanOf gives.
    TContainerPlan newer = kv::test::PlanOf("newer", 'Z');
    newer.VersionMinor = '9';
    plans.push_back(newer);
    TContainerPlan obsolete = kv::test::PlanOf("old", 'Z');
    obsolete.VersionMajor = '4';
    plans.push_back(obsolete);
    TContainerPlan crc = kv::test::PlanOf("crc", 'N', "c.txt");
    crc.Crc = 1;
    plans.push_back(crc);
    return plans;
}

std::string Joined(const std::vector<std::string>& arguments) {
    std::string out;
    // The separator is built as std::string(1, '\0') because the literal "\0" would convert to an
    // empty string. {"-t", "out"} becomes 6 bytes: 2, one NUL, 3.
    for (std::size_t i = 0; i < arguments.size(); ++i) out += (i ? std::string(1, '\0') : "") + arguments[i];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    int n = 0;
    for (const TContainerPlan& plan : Plans()) {
        const std::string name = "seed" + std::to_string(n++);
        Write(root / "header_reader", name, kv::test::EncodeContainer(plan));
        // The payload target: settings byte, content length, then the body
        // (as stored, and as the stream before encryption).
        const std::string header = kv::test::ContainerHeader(plan);
        // The header is encoded alone only to learn its length; cutting that many bytes off the
        // full container leaves the body.
        const std::string body = kv::test::EncodeContainer(plan).substr(header.size());
        const std::string plain = kv::test::PlainPayload(plan);
        const std::string stream = plan.Compressed() ? kv::test::ZlibStream(plain, plan.Level) : plain;
        // The number is an index into kChains of the payload decoder target, so both orders must
        // stay the same.
        const int chain = plan.Initials == "R" ? 1 : plan.Initials == "BRTG" ? 2 : plan.Initials == "GT" ? 3 : 0;
        // Bit 0 is compression, bit 1 the stored name and bits 4 and 5 the chain, as the target
        // unpacks them. A compressed BRTG plan with a name gives 1 | 2 | 32 = 0x23. The repair
        // bit, 4, stays clear.
        const auto flags = static_cast<char>((plan.Compressed() ? 1 : 0) | (plan.NameStored() ? 2 : 0) | (chain << 4));
        const std::size_t length = plan.Content.size();
        // Low byte first, as the target reads it: a length of 3000 (0x0BB8) is stored as B8 0B.
        // Two bytes hold lengths up to 65535.
        const std::string settings = std::string(1, flags) + static_cast<char>(length & 0xFF) + static_cast<char>(length >> 8);
        Write(root / "payload_decoder", name + "s", settings + body);
        std::string encryptFirst = settings;
        // Bit 8 makes the target encrypt the rest itself, so this seed carries the unencrypted
        // stream, while the "s" seed carries the body already encrypted.
        encryptFirst[0] = static_cast<char>(encryptFirst[0] | 8);
        Write(root / "payload_decoder", name + "e", encryptFirst + stream);
        if (plan.Compressed()) {
            // The leading byte sets the target's block size, 1 + 37 times its value. n has already
            // moved past this seed's number: with n at 4 the blocks are 149 bytes.
            Write(root / "zlib_wrapper", name, std::string(1, static_cast<char>(n)) + stream);
            Write(root / "inflaters", name, std::string(1, static_cast<char>(n)) + stream);
        }
    }
    const std::vector<std::vector<std::string>> lists = {
        {"a.kve"}, {"C:\\x y\\a.kve", "b.kve"}, {"quote\"d", "comma,name", ""}, {"-t", "out", "/tmp/a b/c.kve"}};
    n = 0;
    for (const auto& list : lists) Write(root / "item_list", "seed" + std::to_string(n++), kv::JoinItemList(list));
    n = 0;
    // Covers what the stored-name target tests for: "..", a slash, a control character (tab is 9,
    // below 32) and 0x7F. The byte 0xE9 reads differently under the code pages it tries.
    for (const char* name : {"report.doc", "..", "a/b", "CON.txt", "caf\xe9.txt", "tab\there", "del\x7f"})
        Write(root / "stored_name", "seed" + std::to_string(n++), name);
    const std::vector<std::vector<std::string>> commands = {
        {"/QORTAXLUPN:secret1", "-t", "out", "a.kve"},
        {"--test", "--passphrase-file", "-", "-y", "dir"},
        {"--info", "--lang", "es", "--", "-a.kve"},
        {"--codepage", "raw", "-k", "-q", "--no-recurse", "x"},
        {"--repair", "-v", "--codepage", "65001", "y"},
        {"--self-test"}, {"--help"}, {"--version"}};
    n = 0;
    for (const auto& command : commands) Write(root / "command_line", "seed" + std::to_string(n++), Joined(command));
    return 0;
}
