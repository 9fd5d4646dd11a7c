// Reads a .pptx back the way a client sees it: LibreOffice headless converts it to PDF and
// pdftotext extracts the text.
#pragma once

#include "output/PdfExport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace ance::test {

// Why the conversion cannot run here, or empty when LibreOffice and pdftotext are present.
inline QString slidePdfToolsMissing()
{
    if (findOffice().isEmpty())
        return QStringLiteral("LibreOffice is not installed (no soffice or libreoffice found); install "
                              "libreoffice-impress-nogui to run this test");
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/pdftotext")))
        return QStringLiteral("pdftotext is not installed (poppler-utils)");
    return {};
}

// Converts `pptxPath` into `pdfFolder` (same base name, ".pdf"); returns the PDF path, empty
// when the conversion failed. A private profile keeps runs apart.
inline QString convertSlidesToPdf(const QString& pptxPath, const QString& pdfFolder)
{
    QTemporaryDir profile;
    QProcess office;
    office.start(findOffice(), {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                                QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), pdfFolder,
                                pptxPath});
    if (!office.waitForFinished(180000)) {
        office.kill();
        office.waitForFinished();
        return {};
    }
    const QString pdf = QDir(pdfFolder).filePath(QFileInfo(pptxPath).completeBaseName() + QStringLiteral(".pdf"));
    return QFileInfo::exists(pdf) ? pdf : QString();
}

// The text of a PDF, spaces removed.
inline QString pdfText(const QString& pdfPath)
{
    QProcess tool;
    tool.start(QStringLiteral("/usr/bin/pdftotext"), {pdfPath, QStringLiteral("-")});
    if (!tool.waitForFinished(60000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).remove(QLatin1Char(' '));
}

// The page count of a PDF (pdfinfo), 0 when unknown.
inline int pdfPageCount(const QString& pdfPath)
{
    QProcess tool;
    tool.start(QStringLiteral("/usr/bin/pdfinfo"), {pdfPath});
    if (!tool.waitForFinished(60000))
        return 0;
    const QString info = QString::fromUtf8(tool.readAllStandardOutput());
    return info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt();
}

} // namespace ance::test
