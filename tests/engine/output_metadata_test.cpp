/*
 * Runs RestoreAttributes on an in-memory folder and compares the attribute writes it makes with
 * the expected list. Each row gives the container's attributes, the output's current ones and the
 * result code of reading those; the fake folder hands out the last two and records what is
 * written. An empty expected list therefore means that no write was made, not that zero was
 * written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/output_metadata.h"
#include "platform/file_system.h"

namespace kv {
namespace {

// A folder with one file's attributes, held in memory; every SetAttributes is recorded.
class CAttributeFile : public COutputFolder {
public:
    CAttributeFile(std::uint32_t attributes, SystemCode readResult) : attributes_(attributes), readResult_(readResult) {}
    SystemCode CreateNew(const std::string&, std::unique_ptr<CFile>&) override { return 5; }
    SystemCode GetIdentity(const std::string&, TFileIdentity&) override { return 5; }
    SystemCode Delete(const std::string&) override { return 5; }
    SystemCode Move(const std::string&, const std::string&) override { return 5; }
    SystemCode Replace(const std::string&, const std::string&) override { return 5; }
    SystemCode Flush() override { return 5; }
    // The value is handed out even with an error code, so the unreadable row fails if the code is
    // ignored: 0x20 would be merged and written.
    SystemCode GetAttributes(const std::string&, std::uint32_t& attributes) override {
        attributes = attributes_;
        return readResult_;
    }
    SystemCode SetAttributes(const std::string&, std::uint32_t attributes) override {
        Set.push_back(attributes);
        return 0;
    }
    std::vector<std::uint32_t> Set;

private:
    std::uint32_t attributes_;
    SystemCode readResult_;
};

// In the first row the output keeps its own 0x20, which the container lacks, and gains both
// container bits. In the third the container's 0x20 is not carried over, so the merged value
// equals the current one and nothing is written.
TEST(RestoreAttributes, OnlyTheReadOnlyAndHiddenBitsFollowTheContainer) {
    constexpr std::uint32_t kArchive = 0x20;
    struct Case {
        const char* what;
        std::uint32_t container, output;
        SystemCode readResult;
        std::vector<std::uint32_t> set;
    };
    const Case cases[] = {
        {"read-only and hidden taken", kAttributeReadOnly | kAttributeHidden, kArchive, 0,
         {kArchive | kAttributeReadOnly | kAttributeHidden}},
        {"bits the container lacks cleared, others kept", kArchive, kArchive | kAttributeHidden, 0, {kArchive}},
        {"nothing to change: no call", kAttributeReadOnly | kArchive, kAttributeReadOnly, 0, {}},
        {"container's attributes unknown", kAttributesUnknown, kArchive, 0, {}},
        {"output's attributes unreadable", kAttributeReadOnly, kArchive, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAttributeFile files(c.output, c.readResult);
        RestoreAttributes(files, c.container, "out.txt");
        EXPECT_EQ(files.Set, c.set);
    }
}

}  // namespace
}  // namespace kv
