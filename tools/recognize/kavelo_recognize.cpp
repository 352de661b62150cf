// kavelo-recognize: reads one file as the program does (text layer, OCR, DOCX, TXT) and
// prints the fields recognised from it, against the built-in document types.
//
//   kavelo-recognize <file>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "model/categories.h"
#include "platform/arguments.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
    // UTF-8 on every system: on Windows from the wide command line.
    const std::vector<std::string> args = kavelo::platform::utf8_arguments(argc, argv);
    if (args.size() != 2) {
        std::cerr << "usage: kavelo-recognize <file>\n";
        return 2;
    }
    std::vector<std::string> types(kavelo::model::DEFAULT_DOC_TYPES.begin(),
                                   kavelo::model::DEFAULT_DOC_TYPES.end());
    auto result =
        kavelo::extract::extract_and_recognize(kavelo::platform::path_from_utf8(args[1]), types, {});
    if (!result) {
        std::cerr << result.error() << "\n";
        return 1;
    }
    auto show = [](const char* name, const std::optional<std::string>& value) {
        std::cout << name << ": " << (value ? *value : "-") << "\n";
    };
    show("code", result->code);
    show("title", result->title);
    show("type", result->type);
    show("issuer", result->issuer);
    show("signer", result->signer);
    show("position", result->position);
    show("date", result->date);
    show("field", result->field);
    return 0;
}
