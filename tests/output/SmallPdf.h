// A small whole PDF of one page for fake office programs.
#pragma once

namespace ance::test {

// Written as a shell printf format: fake converters print it where LibreOffice would put its PDF.
inline constexpr const char kSmallPdf[] =
    "%%PDF-1.4\\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\\n2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\\n"
    "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>> endobj\\ntrailer <</Root 1 0 R>>\\nstartxref\\n0\\n%%%%EOF\\n";

} // namespace ance::test
