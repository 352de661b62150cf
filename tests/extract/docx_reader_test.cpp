/*
 * Checks how a Word file turns into plain text and which error comes back when it cannot. Most
 * tests pack XML into a real zip archive in a temporary folder and read it with read_docx_text, so
 * unpacking and conversion are covered together; one hands XML straight to docx_xml_to_text.
 * Expected texts are exact, including line breaks, because conversion works tag by tag and a small
 * change there shows up as an extra or lost break.
 */
#include "extract/docx_reader.h"

#include <gtest/gtest.h>

#include "extract_test_support.h"
#include "support/os_errors.h"
#include "support/temp_dir.h"

namespace kavelo::extract {
namespace {

using testing::write_docx;
using testing::write_zip;

struct BodyRow {
    std::string name;
    std::string body;
    std::string text;
};

// Line breaks come from the closing w:p tag, so an empty <w:p/> adds none while <w:p></w:p> adds
// one. A w:tab counts wherever it stands, even as a tab stop in the paragraph's properties, hence
// the leading blank in " a b". Only the w: prefix is known. Decoding the ampersand last turns
// "&amp;lt;" into "&lt;" rather than "<", and numeric references such as "&#272;" stay as written.
TEST(ReadDocxText, ReadsBodyText) {
    const std::vector<BodyRow> rows = {
        {"two paragraphs", "<w:p><w:r><w:t>first</w:t></w:r></w:p><w:p><w:r><w:t>second</w:t></w:r></w:p>",
         "first\nsecond\n"},
        {"runs joined",
         "<w:p><w:r><w:t>Quyết </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>định</w:t></w:r></w:p>",
         "Quyết định\n"},
        {"empty paragraph as empty tag gives nothing", "<w:p/><w:p><w:r><w:t>a</w:t></w:r></w:p>", "a\n"},
        {"empty paragraph as open and close gives a break", "<w:p></w:p><w:p><w:r><w:t>a</w:t></w:r></w:p>",
         "\na\n"},
        {"break and carriage return",
         "<w:p><w:r><w:t>Số: 12</w:t><w:br/><w:t>Hà Nội</w:t><w:cr/><w:t>x</w:t></w:r></w:p>",
         "Số: 12\nHà Nội\nx\n"},
        {"tab element and tab stop both give a blank",
         "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" "
         "w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p>",
         " a b\n"},
        {"field instruction dropped, result kept",
         "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
         "HYPERLINK "
         "\"http://x\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Liên "
         "kết</w:t></w:r>"
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
         "Liên kết\n"},
        {"deleted text of tracked changes kept",
         "<w:p><w:del><w:r><w:delText>cũ</w:delText></w:r></w:del><w:r><w:t>mới</w:t></w:r></w:p>",
         "cũmới\n"},
        {"other prefix gives no breaks",
         "<x:p><x:r><x:t>a</x:t><x:br/></x:r></x:p><x:p><x:r><x:t>b</x:t></x:r></x:p>", "ab"},
        {"entities, ampersand last",
         "<w:p><w:r><w:t>&lt;a&gt; &quot;b&quot; &apos;c&apos; &amp;lt; &#272;</w:t></w:r></w:p>",
         "<a> \"b\" 'c' &lt; &#272;\n"},
        {"decomposed Vietnamese stays as written", "<w:p><w:r><w:t>Quye\xcc\x82\xcc\x81t</w:t></w:r></w:p>",
         "Quye\xcc\x82\xcc\x81t\n"},
    };
    kavelo::testing::TempDir dir;
    for (const BodyRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto path = dir / "doc.docx";
        // Each row writes the same path again, so write_docx has to replace the previous row's
        // document.
        write_docx(path, row.body);
        auto text = read_docx_text(path);
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_EQ(*text, row.text);
    }
}

TEST(DocxXmlToText, DeclarationAndUnclosedTag) {
    // The declaration is a tag; the line break after it is text.
    EXPECT_EQ(docx_xml_to_text("<?xml version=\"1.0\"?>\n<w:p>a</w:p>"), "\na\n");
    // A tag cut off by the end of the input gives neither text nor a break.
    EXPECT_EQ(docx_xml_to_text("<w:p>a</w:p><w:p"), "a\n");
}

TEST(ReadDocxText, Failures) {
    kavelo::testing::TempDir dir;
    // This file is no zip archive, so it fails as invalid; the two archives after it open but lack
    // an entry named exactly word/document.xml, which is a different error.
    kavelo::testing::write_bytes(dir / "old.docx",
                                 std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(500, '\0'));
    write_zip(dir / "odt.docx",
              {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}});
    write_zip(dir / "case.docx", {{"Word/Document.xml", "<w:p>a</w:p>"}});
    // The byte 0xE9 opens a three-byte UTF-8 sequence, but "t" cannot continue it, so the body is
    // invalid rather than merely odd.
    write_zip(dir / "latin1.docx", {{"word/document.xml", "<w:p>Qu\xe9t</w:p>"}});
    struct Row {
        std::string name;
        std::string file;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"missing file", "missing.docx",
         kavelo::testing::os_error_text(std::errc::no_such_file_or_directory)},
        {"old binary Word file", "old.docx", std::string(DOCX_INVALID)},
        {"OpenDocument text", "odt.docx", std::string(DOCX_NO_BODY)},
        {"entry name matched exactly", "case.docx", std::string(DOCX_NO_BODY)},
        {"body not UTF-8", "latin1.docx", "word/document.xml: stream did not contain valid UTF-8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto text = read_docx_text(dir / row.file);
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error(), row.error);
    }
}

TEST(ReadDocxText, BodyOverTheLimitIsRefused) {
    struct Row {
        const char* name;
        std::size_t body_size;
        bool read;
    };
    const std::vector<Row> rows = {
        {"at the limit", DOCX_BODY_LIMIT, true},
        {"one byte over", DOCX_BODY_LIMIT + 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kavelo::testing::TempDir dir;
        const std::string open = "<w:p><w:r><w:t>Số 1 &amp; ";
        const std::string close = "</w:t></w:r></w:p>";
        // Sizes here are in bytes: the filler takes what the two tags' strings leave, so the
        // unpacked entry is exactly body_size long.
        std::string body = open + std::string(row.body_size - open.size() - close.size(), 'x') + close;
        write_zip(dir / "big.docx", {{"word/document.xml", body}});
        // Clearing alone would keep the buffer; shrinking asks for its release before the reader
        // needs memory for the same body.
        body.clear();
        body.shrink_to_fit();
        auto text = read_docx_text(dir / "big.docx");
        if (row.read) {
            ASSERT_TRUE(text.ok()) << text.error();
            // The five bytes of "&amp;" shrink to one and the closing paragraph adds a break, so
            // the text is the filler plus the bytes of "Số 1 & \n". Comparing sizes avoids
            // printing a huge string on failure.
            EXPECT_EQ(text->size(),
                      row.body_size - open.size() - close.size() + std::string("Số 1 & \n").size());
            EXPECT_EQ(text->rfind("Số 1 & x", 0), 0u);
        } else {
            ASSERT_FALSE(text.ok());
            // An oversized body is reported with the same error as an absent one.
            EXPECT_EQ(text.error(), std::string(DOCX_NO_BODY));
        }
    }
}

TEST(ReadDocxText, DamagedEntryGivesTheReadersText) {
    kavelo::testing::TempDir dir;
    auto path = dir / "crc.docx";
    const std::string body(4000, 'x');
    write_zip(path, {{"word/document.xml", "<w:p>" + body + "</w:p>"}});
    std::string bytes = kavelo::testing::read_bytes(path);
    // Change the stored CRC-32 in the local header and in the central directory.
    bytes[14] = static_cast<char>(bytes[14] ^ 0x5a);
    // The signature of a central directory entry; its CRC field starts 16 bytes in, against 14 in
    // the local header at the start of the file. Both copies get the same change, so they still
    // agree with each other and only the check against the data can fail. XOR with a nonzero value
    // is sure to alter the byte.
    std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    bytes[central + 16] = static_cast<char>(bytes[central + 16] ^ 0x5a);
    kavelo::testing::write_bytes(path, bytes);
    auto text = read_docx_text(path);
    ASSERT_FALSE(text.ok());
    // The exact wording is left open; it only has to be non-empty and distinct from the
    // missing-body error.
    EXPECT_NE(text.error(), std::string(DOCX_NO_BODY));
    EXPECT_FALSE(text.error().empty());
}

}  // namespace
}  // namespace kavelo::extract
