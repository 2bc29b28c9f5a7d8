#pragma once
// Writes ".kve" containers for tests: any header variant and any body,
// encrypted through the library's encoding direction. Every field can be set
// wrong on purpose; AlterStream changes the stream under the encryption
// (compressed or stored) before it is encrypted, for corruptions.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kv::test {

constexpr const char* kTestPassphrase = "correct horse battery";

struct TContainerPlan {
    std::string Content;
    std::string Name;                // the stored name (used unless NameFlag is 'O')
    std::string Marker = "%Kestrelvane Encrypted File%";
    char VersionMajor = '5';
    char Separator = '.';
    char VersionMinor = '3';
    char CompressionFlag = 'Z';      // 'N': stored; anything else: zlib-compressed
    char NameFlag = 'O';             // 'O': no name; anything else: Name is stored
    std::string Initials = "B";
    std::array<std::uint8_t, 16> IV = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                       0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::string Passphrase = kTestPassphrase;
    std::optional<std::uint64_t> ContentLength;  // the header's field; Content's size by default
    std::optional<std::uint32_t> Crc;            // CRC-32 of Content || Name by default
    int Level = 9;
    std::function<void(std::string& stream)> AlterStream;

    bool Compressed() const { return CompressionFlag != 'N'; }
    bool NameStored() const { return NameFlag != 'O'; }
};

// A plan for `content` with the compression flag ('N' stored, 'Z' compressed)
// and, when `name` is not empty, that name stored.
TContainerPlan PlanOf(const std::string& content, char compression, const std::string& name = "");

// CONTENT || NAME || CRC.
std::string PlainPayload(const TContainerPlan& plan);
// The header bytes up to and including the IV.
std::string ContainerHeader(const TContainerPlan& plan);
// Header and encrypted body.
std::string EncodeContainer(const TContainerPlan& plan);

std::uint32_t Crc32Of(const std::string& data);
// RFC 1950 (zlib) and RFC 1952 (gzip) streams of `data`.
std::string ZlibStream(const std::string& data, int level = 9);
std::string GzipStream(const std::string& data);
// Encrypts a stream E as a body for `plan`'s initials, IV and passphrase;
// initials that name no cipher leave it as it is.
std::string EncryptStream(const TContainerPlan& plan, const std::string& stream);

// `size` bytes that compress somewhat (text-like, seeded).
std::string SampleContent(std::size_t size, unsigned seed = 1);

}  // namespace kv::test
