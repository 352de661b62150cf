#include "extract/docx_reader.h"
#include <gtest/gtest.h>
TEST(DocxXml, Placeholder) { EXPECT_EQ(kavelo::extract::docx_xml_to_text("<w:p>a</w:p>"), "a\n"); }
