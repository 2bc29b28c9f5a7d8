// Our speed against general-purpose libraries, side by side in one run:
// CBC decryption per cipher, CRC-32, and the decoding of whole container
// bodies (stored and compressed, single ciphers and the four-cipher chain)
// against a reference built from Crypto++ or OpenSSL, zlib's inflate and
// zlib's crc32. The machine may be shared and noisy, so the contestants of a
// case take turns (interleaved repetitions) and each reports its best and its
// median; the ratio is ours / the best reference (> 1: we are faster).
//
//   scripts/bench.sh [--size MiB] [--reps N] [--only TEXT] [--tsv]
//
// --tsv prints one line per case and contestant (case, contestant, best,
// median, "ok" or "wrong"), which scripts/bench.sh --arch both joins with the
// other width's run into one table.
//
// --counts FILE is for runs under qemu with bench/instruction_count's plugin
// (scripts/bench.sh --count): each contestant runs once between two marks and
// the case reports instructions and memory accesses per byte instead of MB/s
// (the ratio is then the best reference's count / ours: > 1, we do less).
// Our per-file key derivation is counted apart and taken off: the references
// are handed derived keys.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "bench/reference_ciphers.h"
#include "bench/reference_decoder.h"
#include "crypto/cipher.h"
#include "crypto/crc32.h"
#include "crypto/rijndael.h"
#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"
#include "payload/body_channel.h"
#include "payload/body_decoder.h"
#include "tests/support/container_encoder.h"

namespace {

using namespace kv;
using bench::TAlgorithm;
using bench::TLibrary;

struct TSettings {
    std::size_t Megabytes = 64;
    int Reps = 5;
    std::string Only;
    bool Tsv = false;
    std::string Counts;  // the counting plugin's output file
};

struct TContestant {
    TContestant(std::string name, std::function<bool()> run) : Name(std::move(name)), Run(std::move(run)) {}
    std::string Name;
    std::function<bool()> Run;  // false: wrong result
    std::vector<double> Rates;
    bool Failed = false;
    double Instructions = 0;  // per byte, under the counting plugin
    double Accesses = 0;
    // Work done per file whatever its size (the key derivation), counted on
    // its own and taken off, so that the counts per byte compare the decoding.
    std::function<void()> PerFile;
};

double Best(const std::vector<double>& rates) { return rates.empty() ? 0 : *std::max_element(rates.begin(), rates.end()); }

double Median(std::vector<double> rates) {
    if (rates.empty()) return 0;
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

// Runs every contestant `reps` times, taking turns (the starting contestant
// rotates from one round to the next), and prints one line.
// The counting plugin appends the totals so far to its file whenever the
// program writes to this descriptor, which is never opened.
constexpr int kCountMark = 1021;

struct TCountLine {
    double Instructions = 0;
    double Accesses = 0;
};

// The last two lines of the plugin's file: the totals at the two marks.
bool LastTwoCounts(const std::string& path, TCountLine& first, TCountLine& second) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    std::vector<TCountLine> lines;
    TCountLine line;
    while (std::fscanf(file, "%lf %lf", &line.Instructions, &line.Accesses) == 2) lines.push_back(line);
    std::fclose(file);
    if (lines.size() < 2) return false;
    first = lines[lines.size() - 2];
    second = lines.back();
    return true;
}

void CountCase(const TSettings& settings, const std::string& name, double megabytes,
               std::vector<TContestant>& contestants) {
    const double bytes = megabytes * 1e6;
    for (TContestant& c : contestants) {
        if (!c.Run) continue;
        auto counted = [&](const std::function<void()>& work) {
            (void)!::write(kCountMark, "", 1);
            work();
            (void)!::write(kCountMark, "", 1);
            TCountLine before, after;
            if (!LastTwoCounts(settings.Counts, before, after)) {
                std::fprintf(stderr, "bench: no counts in %s: run under qemu with the counting plugin\n",
                             settings.Counts.c_str());
                std::exit(2);
            }
            return TCountLine{after.Instructions - before.Instructions, after.Accesses - before.Accesses};
        };
        const TCountLine run = counted([&] {
            if (!c.Run()) c.Failed = true;
        });
        const TCountLine perFile = c.PerFile ? counted(c.PerFile) : TCountLine{};
        c.Instructions = (run.Instructions - perFile.Instructions) / bytes;
        c.Accesses = (run.Accesses - perFile.Accesses) / bytes;
    }
    if (settings.Tsv) {
        for (const TContestant& c : contestants)
            if (c.Run)
                std::printf("%s\t%s\t%.2f\t%.2f\t%s\n", name.c_str(), c.Name.c_str(), c.Instructions, c.Accesses,
                            c.Failed ? "wrong" : "ok");
        std::fflush(stdout);
        return;
    }
    double fewest = 0;
    std::printf("%-34s", name.c_str());
    for (std::size_t k = 0; k < contestants.size(); ++k) {
        const TContestant& c = contestants[k];
        char cell[64];
        if (c.Run)
            std::snprintf(cell, sizeof cell, "%.1f (%.1f)%s", c.Instructions, c.Accesses, c.Failed ? " WRONG" : "");
        else
            std::snprintf(cell, sizeof cell, "n/a");
        std::printf(" %22s", cell);
        if (k > 0 && c.Run && !c.Failed && (fewest == 0 || c.Instructions < fewest)) fewest = c.Instructions;
    }
    if (fewest > 0 && contestants[0].Instructions > 0)
        std::printf("  %5.2f\n", fewest / contestants[0].Instructions);
    else
        std::printf("  %5s\n", "-");
    std::fflush(stdout);
}

void RunCase(const TSettings& settings, const std::string& name, double megabytes, std::vector<TContestant> contestants) {
    if (!settings.Only.empty() && name.find(settings.Only) == std::string::npos) return;
    if (!settings.Counts.empty()) return CountCase(settings, name, megabytes, contestants);
    for (int rep = 0; rep < settings.Reps; ++rep) {
        for (std::size_t k = 0; k < contestants.size(); ++k) {
            TContestant& c = contestants[(k + static_cast<std::size_t>(rep)) % contestants.size()];
            if (!c.Run) continue;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = c.Run();
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            if (!ok) c.Failed = true;
            c.Rates.push_back(megabytes / seconds.count());
        }
    }
    if (settings.Tsv) {
        for (const TContestant& c : contestants)
            if (c.Run)
                std::printf("%s\t%s\t%.1f\t%.1f\t%s\n", name.c_str(), c.Name.c_str(), Best(c.Rates), Median(c.Rates),
                            c.Failed ? "wrong" : "ok");
        std::fflush(stdout);
        return;
    }
    double bestReference = 0, medianReference = 0;
    std::printf("%-34s", name.c_str());
    for (std::size_t k = 0; k < contestants.size(); ++k) {
        const TContestant& c = contestants[k];
        if (!c.Run) {
            std::printf(" %22s", "n/a");
            continue;
        }
        char cell[64];
        std::snprintf(cell, sizeof cell, "%.0f (%.0f)%s", Best(c.Rates), Median(c.Rates), c.Failed ? " WRONG" : "");
        std::printf(" %22s", cell);
        if (k > 0 && !c.Failed) {
            bestReference = std::max(bestReference, Best(c.Rates));
            medianReference = std::max(medianReference, Median(c.Rates));
        }
    }
    if (bestReference > 0)
        std::printf("  %5.2f (%4.2f)\n", Best(contestants[0].Rates) / bestReference,
                    Median(contestants[0].Rates) / medianReference);
    else
        std::printf("  %5s\n", "-");
    std::fflush(stdout);
}

// Whether --only leaves any case with one of these names.
bool AnyWanted(const TSettings& settings, std::initializer_list<const char*> names) {
    if (settings.Only.empty()) return true;
    for (const char* name : names)
        if (std::string(name).find(settings.Only) != std::string::npos) return true;
    return false;
}

void PrintHeading(const TSettings& settings, const char* title, const std::vector<std::string>& columns) {
    if (settings.Tsv) return;
    std::printf("\n%-34s", title);
    for (const auto& c : columns) std::printf(" %22s", c.c_str());
    std::printf("  %s\n", "ratio");
}

struct TKeys {
    std::vector<std::vector<std::uint8_t>> Keys;  // index = algorithm table row
    TKeys() {
        CKey key;
        key.SetKey(test::kTestPassphrase);
        DeriveAlgorithmKeys(key, Keys);
    }
};

TAlgorithm AlgorithmOf(int index) { return static_cast<TAlgorithm>(index); }

const std::uint8_t kIV[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

constexpr std::size_t kPiece = 262144;

// --- CBC decryption, in place, 256 KiB per call --------------------------------

void CipherCases(const TSettings& settings, const TKeys& keys) {
    if (!AnyWanted(settings, {"Blowfish", "Rijndael (portable tables)", "TripleDES", "Gost"})) return;
    PrintHeading(settings, "CBC decryption, MB/s best (median)", {"ours", "Crypto++", "OpenSSL"});
    std::vector<std::uint8_t> data(settings.Megabytes << 20);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 131 + (i >> 11));
    const double megabytes = static_cast<double>(data.size()) / 1e6;
    for (int index = 0; index < kAlgorithmCount; ++index) {
        const auto& key = keys.Keys[static_cast<std::size_t>(index)];
        std::unique_ptr<TCipher> ours(CreateCipherByIndex(index));
        ours->Mode = cmCBC;
        ours->Init(key.data(), static_cast<int>(key.size()), kIV);
        std::vector<TContestant> contestants;
        contestants.push_back({"ours", [&] {
                                   ours->Done();
                                   for (std::size_t at = 0; at < data.size(); at += kPiece)
                                       ours->DecodeBuffer(data.data() + at, data.data() + at, static_cast<int>(kPiece));
                                   return true;
                               }});
        for (TLibrary library : {TLibrary::CryptoPP, TLibrary::OpenSSL}) {
            TContestant c{bench::LibraryName(library), nullptr};
            if (bench::MakeReferenceCipher(library, AlgorithmOf(index), key, kIV)) {
                c.Run = [&, library] {
                    auto reference = bench::MakeReferenceCipher(library, AlgorithmOf(index), key, kIV);
                    for (std::size_t at = 0; at < data.size(); at += kPiece) reference->DecryptCBC(data.data() + at, kPiece);
                    return true;
                };
            }
            contestants.push_back(std::move(c));
        }
        RunCase(settings, kAlgorithms[index].Name, megabytes, std::move(contestants));
        if (index == 1 && TCipher_Rijndael::HardwareSupported()) {
            auto* rijndael = static_cast<TCipher_Rijndael*>(ours.get());
            rijndael->ForcePortable(true);
            RunCase(settings, "Rijndael (portable tables)", megabytes,
                    {{"ours", [&] {
                          ours->Done();
                          for (std::size_t at = 0; at < data.size(); at += kPiece)
                              ours->DecodeBuffer(data.data() + at, data.data() + at, static_cast<int>(kPiece));
                          return true;
                      }},
                     {"Crypto++", nullptr},
                     {"OpenSSL", nullptr}});
        }
    }
}

// --- CRC-32 ---------------------------------------------------------------------

void CrcCases(const TSettings& settings) {
    if (!AnyWanted(settings, {"CRC-32 (carry-less multiply)", "CRC-32 (portable, slicing by 16)"})) return;
    PrintHeading(settings, "CRC-32, MB/s best (median)", {"ours", "zlib crc32", "Crypto++"});
    std::vector<std::uint8_t> data(settings.Megabytes << 20);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7 + (i >> 9));
    const double megabytes = static_cast<double>(data.size()) / 1e6;
    const std::uint32_t expected = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    auto ours = [&](std::uint32_t (*crc)(std::uint32_t, const void*, std::size_t)) {
        return [&, crc] {
            std::uint32_t value = 0xFFFFFFFFu;
            for (std::size_t at = 0; at < data.size(); at += kPiece) value = crc(value, data.data() + at, kPiece);
            return ~value == expected;
        };
    };
    auto zlib = [&] {
        uLong value = crc32(0, nullptr, 0);
        for (std::size_t at = 0; at < data.size(); at += kPiece) value = crc32(value, data.data() + at, kPiece);
        return value == expected;
    };
    std::function<bool()> cryptopp;
#if defined(KV_BENCH_CRYPTOPP)
    cryptopp = [&] { return bench::CryptoPPCrc32(data.data(), data.size(), kPiece) == expected; };
#endif
    RunCase(settings, std::string("CRC-32 (") + CRC32Method() + ")", megabytes,
            {{"ours", ours(CRC32)}, {"zlib", zlib}, {"Crypto++", cryptopp}});
    RunCase(settings, "CRC-32 (portable, slicing by 16)", megabytes,
            {{"ours", ours(CRC32Portable)}, {"zlib", zlib}, {"Crypto++", cryptopp}});
}

// --- whole container bodies (verify) -------------------------------------------

// Reads the body from memory in 256 KiB pieces and drops the content (verify).
class CVerifyChannel : public CBodyChannel {
public:
    CVerifyChannel(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        const std::size_t n = std::min<std::size_t>(count, size_ - position_);
        std::memcpy(buffer, data_ + position_, n);
        position_ += n;
        done = static_cast<std::uint32_t>(n);
        return true;
    }
    bool Write(const void*, std::uint32_t) override { return true; }
    void Consumed(std::uint32_t) override {}
    void Progress() override {}

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

void ContainerCase(const TSettings& settings, const TKeys& keys, const std::string& content, const char* initials,
                   bool compressed) {
    test::TContainerPlan plan;
    plan.Content = content;
    plan.Initials = initials;
    plan.CompressionFlag = compressed ? 'Z' : 'N';
    plan.NameFlag = 'S';
    plan.Name = "bench.dat";
    plan.Level = 6;
    const std::string name = std::string(initials) + (compressed ? ", compressed" : ", stored");
    if (!settings.Only.empty() && name.find(settings.Only) == std::string::npos) return;
    const std::string container = test::EncodeContainer(plan);
    const std::size_t headerSize = test::ContainerHeader(plan).size();
    const auto* body = reinterpret_cast<const std::uint8_t*>(container.data()) + headerSize;
    const std::size_t bodySize = container.size() - headerSize;

    CKey key;
    key.SetKey(test::kTestPassphrase);
    STRINGS names;
    SetAlgorithmsList(initials, names);
    TBodySettings body_settings;
    body_settings.Compressed = compressed;
    body_settings.NameStored = true;
    body_settings.ContentLength = content.size();
    auto ours = [&] {
        std::unique_ptr<TCipher> chain(CreateCipher(key, names, plan.IV.data()));
        CVerifyChannel channel(body, bodySize);
        std::string storedName;
        const bool ok = DecodePayload(*chain, channel, body_settings, storedName) == TBodyOutcome::Ok;
        chain->Protect();
        return ok && storedName == plan.Name;
    };

    // The reference gets the same keys and the same starting vectors: the
    // header's IV for the first cipher, E_K(all 0xFF) for the others.
    std::vector<bench::TReferenceLink> links;
    for (std::size_t i = 0; initials[i] != 0; ++i) {
        const int index = FindAlgorithmByInitial(initials[i]);
        bench::TReferenceLink link{AlgorithmOf(index), keys.Keys[static_cast<std::size_t>(index)], {}};
        std::unique_ptr<TCipher> cipher(CreateCipherByIndex(index));
        cipher->Init(link.Key.data(), static_cast<int>(link.Key.size()), i == 0 ? plan.IV.data() : nullptr);
        std::memcpy(link.IV, cipher->GetVector(), static_cast<std::size_t>(cipher->BlockSize()));
        links.push_back(std::move(link));
    }
    // Compressed bodies are also held against references that inflate with
    // ISA-L, where the benchmark has it (its own line).
    for (const bool isaL : {false, true}) {
        if (isaL && (!compressed || !bench::IsaLAvailable())) continue;
        const bench::TReferenceBody reference{body, bodySize, compressed, content.size(), isaL};
        std::vector<TContestant> contestants{{"ours", ours}};
        contestants[0].PerFile = [&] { std::unique_ptr<TCipher>(CreateCipher(key, names, plan.IV.data()))->Protect(); };
        for (TLibrary library : {TLibrary::CryptoPP, TLibrary::OpenSSL}) {
            TContestant c{bench::LibraryName(library), nullptr};
            if (bench::Supported(library, links))
                c.Run = [&, library, reference] { return bench::ReferenceDecode(library, links, reference); };
            contestants.push_back(std::move(c));
        }
        RunCase(settings, isaL ? name + " (refs: ISA-L)" : name, static_cast<double>(content.size()) / 1e6,
                std::move(contestants));
    }
}

void ContainerCases(const TSettings& settings, const TKeys& keys) {
    PrintHeading(settings, "Container decode (verify), MB/s of content", {"ours", "Crypto++ + zlib", "OpenSSL + zlib"});
    // The slow ciphers get a quarter of the data so that a run stays short.
    const std::string large = test::SampleContent(settings.Megabytes << 20, 2024);
    const std::string small = large.substr(0, large.size() / 4);
    for (const char* initials : {"R", "B", "T", "G", "BRTG"}) {
        const std::string& content = initials[0] == 'R' || initials[0] == 'B' ? large : small;
        ContainerCase(settings, keys, content, initials, false);
        ContainerCase(settings, keys, content, initials, true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    TSettings settings;
    bool usable = true;
    for (int i = 1; i < argc && usable; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--tsv") == 0) settings.Tsv = true;
        else if (valued && std::strcmp(argv[i], "--size") == 0)
            settings.Megabytes = static_cast<std::size_t>(std::atoi(argv[++i]));
        else if (valued && std::strcmp(argv[i], "--reps") == 0) settings.Reps = std::atoi(argv[++i]);
        else if (valued && std::strcmp(argv[i], "--only") == 0) settings.Only = argv[++i];
        else if (valued && std::strcmp(argv[i], "--counts") == 0) settings.Counts = argv[++i];
        else usable = false;
    }
    if (!usable || settings.Megabytes == 0 || settings.Reps <= 0) {
        std::fprintf(stderr, "usage: %s [--size MiB] [--reps N] [--only TEXT] [--tsv] [--counts FILE]\n", argv[0]);
        return 2;
    }
    const char* lead = settings.Tsv ? "# " : "";
    if (settings.Counts.empty())
        std::printf("%s%zu MiB per case (a quarter for TripleDES, Gost and the chain), %d interleaved repetitions\n",
                    lead, settings.Megabytes, settings.Reps);
    else
        std::printf("%s%zu MiB per case (a quarter for TripleDES, Gost and the chain); instructions (memory accesses) "
                    "per byte, one run each\n", lead, settings.Megabytes);
    std::printf("%sCRC-32: %s; Rijndael: %s\n", lead, CRC32Method(),
                TCipher_Rijndael::HardwareSupported() ? "AES instructions" : "portable tables");
    const TKeys keys;
    CipherCases(settings, keys);
    CrcCases(settings);
    ContainerCases(settings, keys);
    return 0;
}
