// Writes one ".kve" container with the test encoder, for the command-line
// tests and the shipped sample:
//   kv_make_container OUT [--content TEXT | --content-file PATH] [--name NAME | --name-file PATH] [--initials BRTG]
//                         [--stored] [--passphrase BYTES] [--version M.m] [--corrupt]
#include <cstdio>
#include <string>

#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kv_make_container OUT [options]\n");
        return 2;
    }
    kv::test::TContainerPlan plan;
    plan.Content = "hello\n";
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--content") plan.Content = value, ++i;
        else if (option == "--content-file") plan.Content = kv::test::ReadWholeFile(value), ++i;
        else if (option == "--name") plan.Name = value, plan.NameFlag = 'Z', ++i;
        // Bytes that an argument may not carry unchanged (a code page's, not UTF-8).
        else if (option == "--name-file") plan.Name = kv::test::ReadWholeFile(value), plan.NameFlag = 'Z', ++i;
        else if (option == "--initials") plan.Initials = value, ++i;
        else if (option == "--passphrase") plan.Passphrase = value, ++i;
        else if (option == "--version" && value.size() == 3) plan.VersionMajor = value[0], plan.VersionMinor = value[2], ++i;
        else if (option == "--stored") plan.CompressionFlag = 'N';
        else if (option == "--corrupt") plan.Crc = 0;
        else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    kv::test::WriteWholeFile(argv[1], kv::test::EncodeContainer(plan));
    return 0;
}
