// kavelo-sign: makes the release-signing key pair and signs installers.
//
//   kavelo-sign keygen <public-key-file> <secret-key-file>
//   kavelo-sign sign <secret-key-file> <file> [trusted comment]   (signature text on stdout)
//
// The public key line goes into the build setting KAVELO_UPDATE_PUBLIC_KEY; the signature
// text goes into the release manifest.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "platform/private_files.h"
#include "tools/sign/release_signing.h"

namespace {

using namespace kavelo;

int fail(const std::string& message) {
    std::cerr << "kavelo-sign: " << message << "\n";
    return 1;
}

int usage() {
    std::cerr << "usage: kavelo-sign keygen <public-key-file> <secret-key-file>\n"
                 "       kavelo-sign sign <secret-key-file> <file> [trusted comment]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // UTF-8 on every system: on Windows from the wide command line.
    const std::vector<std::string> args = platform::utf8_arguments(argc, argv);
    if (args.size() < 2) return usage();
    argc = static_cast<int>(args.size());
    const std::string& command = args[1];
    if (command == "keygen" && argc == 4) {
        auto key = signing::generate_key();
        if (!key) return fail(key.error());
        auto secret_path = platform::path_from_utf8(args[3]);
        // Readable by the user alone from its first byte on.
        if (auto st = platform::write_private_file_atomic(secret_path, signing::secret_key_file(*key)); !st)
            return fail("cannot write " + std::string(args[3]) + ": " + st.error());
        if (auto st = platform::write_new_file_atomic(platform::path_from_utf8(args[2]),
                                                      signing::public_key_file(*key));
            !st)
            return fail("cannot write " + std::string(args[2]) + ": " + st.error());
        std::cout << signing::public_key_line(*key) << "\n";
        return 0;
    }
    if (command == "sign" && (argc == 4 || argc == 5)) {
        auto secret = platform::read_file(platform::path_from_utf8(args[2]));
        if (!secret) return fail("cannot read " + std::string(args[2]) + ": " + secret.error());
        auto key = signing::read_secret_key_file(*secret);
        if (!key) return fail(key.error());
        auto file = platform::read_file(platform::path_from_utf8(args[3]));
        if (!file) return fail("cannot read " + std::string(args[3]) + ": " + file.error());
        std::string name = platform::path_to_utf8(platform::path_from_utf8(args[3]).filename());
        std::string trusted = argc == 5 ? args[4] : "file:" + name;
        auto text = signing::sign(*key, *file, trusted);
        if (!text) return fail(text.error());
        std::cout << *text;
        return 0;
    }
    return usage();
}
