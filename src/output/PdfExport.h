// A finished .docx converted to PDF by LibreOffice running headless.
//
// Warning: LibreOffice is an outside program. It may be missing, fail or hang; every case ends
// in a Chinese message and the .docx is never touched. The PDF appears at its path only when
// the whole file was made (written beside it under a temporary name, then renamed). Each run
// uses a private LibreOffice profile and the program's own font aliases (data/fonts), so the
// Chinese font names of the document resolve to installed CJK fonts.
#pragma once

#include <QString>

#include <functional>

namespace ance {

struct PdfOptions {
    QString office;              // the LibreOffice program; empty: findOffice()
    int timeoutMs = 180'000;     // a conversion still running after this is stopped
    std::function<void()> idle;  // called while waiting (a window keeps painting there)
};

struct PdfResult {
    bool ok = false;
    QString error;  // for the agent, when not ok
    QString path;   // the PDF, when ok
};

// The LibreOffice program: $ANCE_OFFICE, then soffice or libreoffice on the PATH, then the
// usual install places; empty when none is found.
QString findOffice();
// Shown when LibreOffice is not found: what to install.
QString officeMissingText();

// The PDF beside a .docx: the same name ending in ".pdf".
QString pdfPathFor(const QString& docxPath);
// The .docx beside a PDF: the same name ending in ".docx".
QString docxPathFor(const QString& pdfPath);

// Converts `docxPath` to `pdfPath`, delivered through the output writer (refused over the
// program's own files; `path` of the result is the resolved target). Never throws.
PdfResult convertToPdf(const QString& docxPath, const QString& pdfPath, const PdfOptions& options = {});

// True for a whole PDF: the header, "startxref" and "%%EOF" at the end, and a page tree that
// counts at least one page. A conversion cut short, or a file that merely starts with "%PDF",
// is not delivered.
bool isCompletePdf(const QByteArray& bytes);

// Removes the private conversion folders (office profile, copies) that conversions of
// programs no longer running left in the temporary folder.
void removeStaleConversionFolders();

// The font alias file shipped with the program (fontconfig XML).
QByteArray fontAliasConfig();

} // namespace ance
