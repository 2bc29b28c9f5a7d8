// Container decoding speed and memory: the whole path of one file (header,
// key derivation and chain, decryption, inflation, CRC-32, writing) through
// the session, for each single cipher and the four-cipher chain, stored and
// compressed. Speed is reported in MB/s of CONTENT (best of three).
//
// With --many it decrypts a folder tree of 2,000 containers of 4 KiB each
// (20 folders, Rijndael, half of them compressed) through a whole session,
// as the command line runs it (into a destination folder, sources kept), and
// reports files per second (best of three). With --many --test it verifies
// the same tree as kvdecrypt --test does (nothing written: the outputs go to
// the dry-run file system's sink, the sources stay).
//
// With --peak it instead decodes one maximally compressed container (1 GiB of
// zero bytes from about 1 MiB of body) and one whose first window already
// overflows the trailer, and reports the process's peak resident memory.
//
//   cmake -S . -B build/bench -G Ninja -DKV_BUILD_BENCH=ON && ninja -C build/bench kv_decode_bench
//   build/bench/bench/kv_decode_bench [--size MiB] | [--many [--test]] | [--peak]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#if defined(__unix__)
#include <sys/resource.h>
#endif

#include "cli/dry_run_file_system.h"
#include "crypto/crc32.h"
#include "base/errors.h"
#include "engine/body_decoding.h"
#include "engine/header_reader.h"
#include "engine/process_command.h"
#include "platform/clock.h"
#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace kv;

// Answers nothing: a benchmark run that asks a question has failed.
class CSilentUser : public CUserInteraction {
public:
    std::unique_ptr<CProgressView> CreateProgress() override { return nullptr; }
    bool StopRequested() override { return false; }
    bool RequestKey(CKey&) override { return false; }
    TOsErrorAnswer AskOsError(const std::string& path, int code) override {
        std::fprintf(stderr, "system error %d on %s\n", code, path.c_str());
        return TOsErrorAnswer::Abort;
    }
    TWrongKeyAnswer AskWrongKey(const std::string&) override { return TWrongKeyAnswer::Abort; }
    TQuestionAnswer AskOverwrite(int, const std::string&) override { return TQuestionAnswer::Abort; }
    void ShowMessageBox(const TNotice& notice, TMessageIcon) override {
        std::fprintf(stderr, "%s\n", NoticeText(notice).c_str());
    }
    TQuestionAnswer AskNewerVersion(const std::string&, int, int) override { return TQuestionAnswer::Abort; }
    void ShowObsoleteVersion(const std::string&, int, int) override {}
};

// Reading a container without a person: a failed call or a question ends the run.
class CSilentReading : public CReadingServices {
public:
    bool Retrying(const std::string& path, CFileCallRef call) override {
        const SystemCode code = call();
        if (code == 0) return true;
        std::fprintf(stderr, "system error %d on %s\n", code, path.c_str());
        throw EUserAbort();
    }
    TQuestionAnswer AskNewerVersion(const std::string&, int, int) override { return TQuestionAnswer::Abort; }
    void ShowObsoleteVersion(const std::string&, int, int) override {}
    void ShowMessageBox(const TNotice& notice, TMessageIcon) override { std::fprintf(stderr, "%s\n", NoticeText(notice).c_str()); }
    void TakeWork(std::uint64_t) override {}
    void UpdateProgress() override {}
};

struct TDecodeOutcome {
    bool Decoded = false;
    bool KeyFailed = false;
    double Seconds = 0;
};

// One attempt on `source` into a fresh `target`, as the per-item flow makes it.
TDecodeOutcome DecodeFile(const std::string& source, const std::string& target) {
    CSilentReading reading;
    CHeaderReader reader(reading);
    TOptions options;
    options.Key.SetKey(test::kTestPassphrase);
    CFileSystem& files = SystemFileSystem();
    files.Delete(target);

    TDecodeOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CFile> in;
    std::unique_ptr<CFile> out;
    if (files.OpenForReading(source, TShareMode::ShareRead, in) != 0 || files.CreateNew(target, out) != 0) {
        std::fprintf(stderr, "cannot open %s or create %s\n", source.c_str(), target.c_str());
        std::exit(1);
    }
    TFileHeader header;
    if (reader.Read(*in, source, header)) {
        std::string name;
        TBodyRequest request;
        request.CompressionLevel = options.CompressionLevel;
        const TBodyResult result = DecodeBody(reading, options.Key, *in, *out, source, header, request, name);
        outcome.Decoded = result == TBodyResult::Decoded;
        outcome.KeyFailed = result == TBodyResult::KeyFailed;
    }
    out.reset();
    outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

double PeakResidentMiB() {
#if defined(__unix__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#else
    return -1;
#endif
}

int RunSpeed(std::size_t megabytes) {
    test::CTempFolder folder;
    const std::string content = test::SampleContent(megabytes << 20, 2024);
    std::printf("%zu MiB of CONTENT per container (text-like; zlib level 6 makes it %.0f%% of its size)\n", megabytes,
                100.0 * static_cast<double>(test::ZlibStream(content.substr(0, 1 << 20), 6).size()) / (1 << 20));
    std::printf("%-8s %14s %14s\n", "chain", "stored MB/s", "compressed MB/s");
    for (const char* initials : {"B", "R", "T", "G", "BRTG"}) {
        double rates[2] = {};
        for (int compressed = 0; compressed < 2; ++compressed) {
            test::TContainerPlan plan;
            plan.Content = content;
            plan.Initials = initials;
            plan.CompressionFlag = compressed ? 'Z' : 'N';
            plan.NameFlag = 'S';
            plan.Name = "bench.dat";
            plan.Level = 6;
            const std::string source = folder / "bench.kve";
            test::WriteWholeFile(source, test::EncodeContainer(plan));
            double best = 1e30;
            for (int run = 0; run < 3; ++run) {
                const TDecodeOutcome outcome = DecodeFile(source, folder / "bench.out");
                if (!outcome.Decoded) {
                    std::fprintf(stderr, "decoding failed for %s\n", initials);
                    return 1;
                }
                best = std::min(best, outcome.Seconds);
            }
            rates[compressed] = static_cast<double>(content.size()) / 1e6 / best;
        }
        std::printf("%-8s %14.1f %14.1f\n", initials, rates[0], rates[1]);
    }
    return 0;
}

// A container whose zlib stream inflates to `zeros` zero bytes of CONTENT
// followed by NAME and the CRC, built in small pieces (no buffer of the
// inflated size ever exists). With `contentLength` 0 the zeros overflow the
// trailer at once.
std::string BombContainer(std::uint64_t zeros, std::uint64_t contentLength) {
    test::TContainerPlan plan;
    plan.CompressionFlag = 'Z';
    plan.NameFlag = 'S';
    plan.Name = "zeros.bin";
    plan.ContentLength = contentLength;
    z_stream stream{};
    deflateInit(&stream, 9);
    std::vector<std::uint8_t> zeroBlock(1 << 20, 0);
    std::vector<std::uint8_t> out(1 << 20);
    std::string compressed;
    std::uint32_t crc = 0xFFFFFFFFu;
    auto feed = [&](const void* data, std::size_t size, int flush) {
        stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    for (std::uint64_t left = zeros; left > 0;) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeroBlock.size()));
        crc = CRC32(crc, zeroBlock.data(), piece);
        feed(zeroBlock.data(), piece, Z_NO_FLUSH);
        left -= piece;
    }
    crc = ~CRC32(crc, plan.Name.data(), plan.Name.size());
    std::string trailer = plan.Name;
    for (int i = 0; i < 4; ++i) trailer += static_cast<char>((crc >> (8 * i)) & 0xFF);
    feed(trailer.data(), trailer.size(), Z_FINISH);
    deflateEnd(&stream);
    return test::ContainerHeader(plan) + test::EncryptStream(plan, compressed);
}

int RunPeak() {
    test::CTempFolder folder;
    const std::uint64_t zeros = 1ull << 30;
    const std::string source = folder / "bomb.kve";
    {
        const std::string container = BombContainer(zeros, zeros);
        test::WriteWholeFile(source, container);
        std::printf("1 GiB of zeros in a body of %.2f MiB\n", static_cast<double>(container.size()) / (1 << 20));
    }
    const TDecodeOutcome full = DecodeFile(source, folder / "bomb.out");
    std::printf("decoded: %s in %.2f s (%.0f MB/s); peak resident memory so far %.1f MiB\n", full.Decoded ? "yes" : "NO",
                full.Seconds, static_cast<double>(zeros) / 1e6 / full.Seconds, PeakResidentMiB());
    SystemFileSystem().Delete(folder / "bomb.out");

    test::WriteWholeFile(source, BombContainer(zeros, 0));
    const TDecodeOutcome refused = DecodeFile(source, folder / "bomb.out");
    std::printf("the same stream with CONTENT of 0 bytes: %s in %.3f s; peak resident memory %.1f MiB\n",
                refused.KeyFailed ? "refused (key failed)" : "NOT REFUSED", refused.Seconds, PeakResidentMiB());
    return full.Decoded && refused.KeyFailed ? 0 : 1;
}

// Removes a folder tree the session wrote (files, then folders, deepest first).
void RemoveTree(const std::string& folder) {
    std::filesystem::remove_all(folder);
}

int RunMany(bool testOnly) {
    constexpr int kFolders = 20;
    constexpr int kFilesPerFolder = 100;
    constexpr std::size_t kFileSize = 4096;
    test::CTempFolder folder;
    const std::string tree = folder / "tree";
    std::filesystem::create_directory(tree);
    const std::string content = test::SampleContent(kFileSize * 64, 7);
    for (int f = 0; f < kFolders; ++f) {
        const std::string sub = tree + "/d" + std::to_string(f);
        std::filesystem::create_directory(sub);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            test::TContainerPlan plan;
            plan.Content = content.substr(static_cast<std::size_t>(i % 64) * kFileSize, kFileSize);
            plan.Initials = "R";
            plan.CompressionFlag = i % 2 ? 'Z' : 'N';
            plan.NameFlag = 'O';
            plan.Level = 6;
            test::WriteWholeFile(sub + "/f" + std::to_string(i) + ".txt.kve", test::EncodeContainer(plan));
        }
    }
    const int files = kFolders * kFilesPerFolder;
    if (const char* keep = std::getenv("KV_BENCH_KEEP_TREE")) {
        std::filesystem::copy(tree, keep, std::filesystem::copy_options::recursive);
        std::printf("tree copied to %s\n", keep);
    }
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const std::string out = folder / ("out" + std::to_string(run));
        std::filesystem::create_directory(out);
        CSilentUser user;
        TSessionCommand command;
        command.Items.push_back({tree, true});
        if (!testOnly) command.DestinationFolder = out + "/";
        command.SourceDisposal = kSourceKeep;
        TOptions options;
        options.Key.SetKey(test::kTestPassphrase);
        options.IncludeSubfolders = true;
        options.ShowProgress = false;
        cli::CDryRunFileSystem dryRun(SystemFileSystem());
        CFileSystem& fileSystem = testOnly ? static_cast<CFileSystem&>(dryRun) : SystemFileSystem();
        TProcessCommand session(command, options, TSessionServices{user, fileSystem, SystemClock()});
        const auto start = std::chrono::steady_clock::now();
        const int failures = session.Execute();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (failures != 0 || session.EncryptedFiles().Count() != static_cast<std::size_t>(files)) {
            std::fprintf(stderr, "the session failed on %d of %zu files\n", failures, session.EncryptedFiles().Count());
            return 1;
        }
        best = std::min(best, seconds);
        RemoveTree(out);
    }
    std::printf("%d files of %zu bytes in %d folders%s: %.0f files/s (%.3f s, best of three)\n", files, kFileSize,
                kFolders, testOnly ? ", verified only" : "", files / best, best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--peak") == 0) return RunPeak();
    if (argc > 1 && std::strcmp(argv[1], "--many") == 0) return RunMany(argc > 2 && std::strcmp(argv[2], "--test") == 0);
    std::size_t megabytes = 32;
    if (argc > 2 && std::strcmp(argv[1], "--size") == 0) megabytes = static_cast<std::size_t>(std::atoi(argv[2]));
    return RunSpeed(megabytes);
}
