/*
 * Builds the input that the extraction tests feed in: ZIP and DOCX archives and scripts written to
 * disk, and PDF and PNG data returned as byte strings for the caller to save. The builders stack
 * on each other: write_docx wraps its XML and passes it to write_zip, blank_pdf lists page objects
 * for pdf_from_objects to number and index, and png_bilevel compresses its rows with deflate.
 * Offsets, lengths and checksums are computed from the actual bytes, so a test can vary the
 * content without updating them by hand.
 */
#include "extract_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include "support/temp_dir.h"

namespace kavelo::extract::testing {

// The ASSERT macros need a void function, and a failed one leaves only this function: the calling
// test goes on unless it checks for a fatal failure.
void write_zip(const std::filesystem::path& path,
               const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open " << error;
    for (const auto& [name, content] : entries) {
        // libzip reads the buffer at zip_close, so it must stay alive: copy it to the heap
        // and let libzip free it.
        void* copy = std::malloc(content.size() + 1);
        // The spare byte in the allocation keeps an empty entry from asking malloc for zero bytes;
        // it is not part of the size given to libzip.
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
        ASSERT_NE(source, nullptr);
        // The result is the index of the new entry, so 0 is success for the first one and only a
        // negative value is an error.
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

void write_docx(const std::filesystem::path& path, const std::string& body) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    // The body goes in unescaped, so callers must pass well-formed XML that uses the w prefix.
    write_zip(path, {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml}});
}

std::string blank_pdf(const std::vector<std::pair<int, int>>& page_sizes) {
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Objects 1 and 2 are the catalog and the page tree, so page i is object 3 + i: two pages give
    // "3 0 R 4 0 R ". The pages must be pushed in this same order.
    for (std::size_t i = 0; i < page_sizes.size(); ++i) kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_sizes.size()) +
                      " >>");
    for (const auto& [w, h] : page_sizes) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) + " " +
                          std::to_string(h) + "] >>");
    }
    return pdf_from_objects(objects);
}

std::string pdf_from_objects(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's number.
        // The first is 9, the length of the header line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = pdf.size();
    // The count includes the free entry for object 0: three objects give "0 4".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[32];
        // An entry must be exactly 20 bytes, since readers find object n by multiplying; the space
        // before the newline makes up the length. The first object gives "0000000009 00000 n ".
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string deflate(std::string_view data) {
    // compressBound gives the worst case; compress2 then overwrites size with the real length,
    // which the resize below needs.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

std::string stream_object(const std::string& dict_entries, const std::string& data) {
    // The length counts the data alone, not the newline added before endstream.
    return "<< " + dict_entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

std::string png_bilevel(std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::uint32_t v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
        return b;
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string body = type + data;
        // The checksum covers the type and the data, while the length field counts only the data.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
    };
    // White rows: filter byte 0, then every bit set.
    const std::string row = std::string(1, '\0') + std::string((width + 7) / 8, '\xFF');
    // A row is one filter byte plus the width rounded up to whole bytes: 2480 pixels take 311
    // bytes, and 10 pixels take 3.
    std::string raw;
    raw.reserve(row.size() * height);
    for (std::uint32_t y = 0; y < height; ++y) raw += row;
    // The explicit length 5 is needed because the literal holds zero bytes, which would otherwise
    // end the string early.
    std::string ihdr = be32(width) + be32(height) + std::string("\x01\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", deflate(raw)) +
           chunk("IEND", "");
}

std::filesystem::path write_program(const std::filesystem::path& path, const std::string& body) {
    kavelo::testing::write_bytes(path, "#!/bin/sh\n" + body + "\n");
    // The script can be started directly only with the execute bit set, so this must follow the
    // write.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TesseractSetup fake_setup(const std::filesystem::path& program, const std::string& langs) {
    return TesseractSetup{program, langs, std::nullopt};
}

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(KAVELO_FIXTURES_DIR) / "extract" / name;
}

}  // namespace kavelo::extract::testing
