/*
 * Turns a .docx into a PDF by running LibreOffice as a child process, and checks the outcome
 * before delivering it. convertToPdf finds the program, builds a private folder with a copy of the
 * document and a fontconfig file, runs the conversion there, and hands the bytes to the output
 * writer only when the exit state and isCompletePdf both agree. Failures come back as a PdfResult
 * made by failed(). The folder name carries the process id, which removeStaleConversionFolders
 * later reads to tell leftovers from folders whose program still runs.
 */
#include "PdfExport.h"

#include "OutputWriter.h"
#include "core/Ini.h"
#include "core/InstalledData.h"
#include "core/Platform.h"
#include "core/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>


// Q_INIT_RESOURCE cannot be used inside a namespace, because it declares the generated function it
// calls; hence this helper at global scope. Qt needs the explicit call when resources are linked
// from a static library.
static void initFontResources() { Q_INIT_RESOURCE(ance_fonts); }

namespace ance {
namespace {

QStringList usualOfficePlaces()
{
    QStringList places = {QStringLiteral("/usr/lib/libreoffice/program/soffice"),
                          QStringLiteral("/usr/lib64/libreoffice/program/soffice"),
                          QStringLiteral("/usr/local/bin/soffice"),
                          QStringLiteral("/snap/bin/libreoffice"),
                          QStringLiteral("/var/lib/flatpak/exports/bin/org.libreoffice.LibreOffice"),
                          QStringLiteral("/Applications/LibreOffice.app/Contents/MacOS/soffice"),
                          QStringLiteral("C:/Program Files/LibreOffice/program/soffice.exe"),
                          QStringLiteral("C:/Program Files (x86)/LibreOffice/program/soffice.exe")};
    // Builds installed from the project's own packages live in /opt/libreoffice<version>.
    const QDir opt(QStringLiteral("/opt"));
    // Reversed name order tries a higher name first, such as libreoffice7.6 before libreoffice7.5.
    // Where /opt does not exist the list is simply empty.
    const QStringList versions = opt.entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name | QDir::Reversed);
    for (const QString& version : versions)
        places << opt.filePath(version + QStringLiteral("/program/soffice"));
    return places;
}

bool isProgram(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// A fontconfig file that reads the system's configuration, then the program's aliases.
QByteArray fontConfigFor(const QString& aliasFile)
{
    // Replacing FONTCONFIG_FILE for the child would hide a configuration the user had set there,
    // so that file is included in place of the system default. Passing both paths to one arg()
    // call keeps a "%2" inside a path from being substituted.
    QString system = qEnvironmentVariable("FONTCONFIG_FILE");
    if (system.isEmpty())
        system = QStringLiteral("/etc/fonts/fonts.conf");
    return QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                          "  <include ignore_missing=\"yes\">%1</include>\n"
                          "  <include ignore_missing=\"yes\">%2</include>\n</fontconfig>\n")
        .arg(system.toHtmlEscaped(), aliasFile.toHtmlEscaped())
        .toUtf8();
}

QString lastLines(const QByteArray& bytes)
{
    // Keeps the last three non-empty lines: "a\nb\n\nc\nd" leaves b, c and d.
    QStringList lines = QString::fromLocal8Bit(bytes).split(u'\n', Qt::SkipEmptyParts);
    while (lines.size() > 3)
        lines.removeFirst();
    return lines.join(kLineBreak).trimmed();
}

PdfResult failed(const QString& text)
{
    return PdfResult{false, text, {}};
}

const QString kWorkFolderPrefix = QStringLiteral("ance-pdf-");

} // namespace

QString findOffice()
{
    // This choice is returned unchecked and ends the search; a wrong path shows up in convertToPdf
    // as a program that cannot be started.
    const QString chosen = qEnvironmentVariable("ANCE_OFFICE");
    if (!chosen.isEmpty())
        return chosen;
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    for (const QString& place : usualOfficePlaces())
        if (isProgram(place))
            return place;
    return {};
}

QString officeMissingText()
{
    return QStringLiteral("没有找到 LibreOffice，无法生成PDF文件。") + kLineBreak
        + QStringLiteral("请先安装 LibreOffice（Debian/Ubuntu 上的软件包为 libreoffice-writer），再重新生成；")
        + kLineBreak + QStringLiteral("中文字体建议同时安装 fonts-noto-cjk、fonts-arphic-ukai 和 fonts-arphic-uming。");
}

QString pdfPathFor(const QString& docxPath)
{
    const QFileInfo info(docxPath);
    // completeBaseName drops only the last suffix: "plan.v2.docx" becomes "plan.v2.pdf".
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

QString docxPathFor(const QString& pdfPath)
{
    const QFileInfo info(pdfPath);
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".docx"));
}

// The installed alias file (/usr/share/ance/fonts/), else the copy built into the program.
QByteArray fontAliasConfig()
{
    initFontResources();
    QString path = installedDataFile(QStringLiteral("fonts/ance-fonts.conf"));
    if (path.isEmpty())
        path = QStringLiteral(":/ance/fonts/ance-fonts.conf");
    QFile file(path);
    // A file that cannot be opened yields an empty array, which callers cannot tell from an empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PdfResult convertToPdf(const QString& docxPath, const QString& pdfPath, const PdfOptions& options)
{
    const QString office = options.office.isEmpty() ? findOffice() : options.office;
    if (office.isEmpty())
        return failed(officeMissingText());
    if (!QFileInfo(docxPath).isFile())
        return failed(QStringLiteral("找不到要转换的Word文件：") + kLineBreak + QDir::toNativeSeparators(docxPath));

    // A private folder per run: the office profile, the font configuration, a copy of the
    // document under a plain name and the converted file.
    QTemporaryDir work(QDir::tempPath() + u'/' + kWorkFolderPrefix + QString::number(QCoreApplication::applicationPid())
                       + QStringLiteral("-XXXXXX"));
    if (!work.isValid())
        return failed(QStringLiteral("无法建立临时文件夹，PDF文件没有生成。"));
    // The fixed name also fixes the result's name: LibreOffice writes document.pdf for
    // document.docx, the file read back below.
    const QString input = work.filePath(QStringLiteral("document.docx"));
    const QString aliases = work.filePath(QStringLiteral("ance-fonts.conf"));
    const QString fonts = work.filePath(QStringLiteral("fonts.conf"));
    if (!QFile::copy(docxPath, input) || !writeFileAtomically(aliases, fontAliasConfig())
        || !writeFileAtomically(fonts, fontConfigFor(aliases)))
        return failed(QStringLiteral("无法准备PDF转换所需的临时文件，PDF文件没有生成。"));
    QDir(work.path()).mkpath(QStringLiteral("out"));

    // Declared after `work` and so destroyed before it: the process object is gone by the time the
    // temporary folder is removed, on each return path.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), fonts);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work.path());
    startInOwnGroup(process);
    // With a profile of its own, this run does not hand its work to a LibreOffice the user already
    // has open. UserInstallation takes a URL, not a path, so special characters are
    // percent-encoded.
    process.start(office, {QStringLiteral("-env:UserInstallation=")
                               + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                           QStringLiteral("--convert-to"), QStringLiteral("pdf:writer_pdf_Export"),
                           QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")), input});
    if (!process.waitForStarted(30'000))
        return failed(QStringLiteral("无法启动 LibreOffice：") + QDir::toNativeSeparators(office) + kLineBreak
                      + QStringLiteral("请检查 LibreOffice 是否已正确安装。"));
    // The time limit counts from a successful start; the wait of up to 30 seconds for that start
    // comes on top of it.
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(100)) {
        if (options.idle)
            options.idle();
        if (clock.elapsed() >= options.timeoutMs) {
            stopProcessGroup(process);
            return failed(QStringLiteral("LibreOffice 在 %1 秒内没有完成PDF转换，已被停止。").arg(options.timeoutMs / 1000));
        }
    }
    const QString converted = work.filePath(QStringLiteral("out/document.pdf"));
    QFile result(converted);
    QByteArray bytes;
    // A missing result leaves `bytes` empty, which isCompletePdf rejects, so it needs no message
    // of its own.
    if (result.open(QIODevice::ReadOnly))
        bytes = result.readAll();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !isCompletePdf(bytes)) {
        const QString detail = lastLines(process.readAllStandardError());
        return failed(QStringLiteral("LibreOffice 没有能把文档转换为PDF文件。")
                      + (detail.isEmpty() ? QString() : kLineBreak + detail));
    }
    // The destination comes into play only here, with the whole PDF in memory, so the failure
    // returns above leave an earlier PDF at that path as it was.
    const OutputTarget target = resolveOutputTarget(pdfPath);
    QString error;
    if (!writeOutputBytes(target, bytes, &error))
        return failed(error);
    return PdfResult{true, {}, target.path};
}

bool isCompletePdf(const QByteArray& bytes)
{
    if (!bytes.startsWith("%PDF-"))
        return false;
    // The end: the cross-reference position and "%%EOF" (a cut-off file has neither).
    const QByteArray tail = bytes.right(1024).trimmed();
    if (!tail.endsWith("%%EOF") || !tail.contains("startxref"))
        return false;
    // The page tree: the root /Pages dictionary counts at least one page.
    static const QRegularExpression pages(QStringLiteral(R"(/Type\s*/Pages\b[^<>]*?/Count\s+(\d+)|/Count\s+(\d+)[^<>]*?/Type\s*/Pages\b)"));
    // Latin-1 maps one byte to one character, so binary streams cannot upset the conversion.
    // Either key order matches: "/Type /Pages /Kids [3 0 R] /Count 2" fills group 1, "/Count 2
    // /Type /Pages" group 2. Excluding < and > keeps a match from running across dictionary
    // brackets.
    const QString text = QString::fromLatin1(bytes);
    for (auto match = pages.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString count = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
        if (count.toInt() > 0)
            return true;
    }
    return false;
}

void removeStaleConversionFolders()
{
    QDir temp(QDir::tempPath());
    for (const QString& name : temp.entryList({kWorkFolderPrefix + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden)) {
        bool ok = false;
        // "ance-pdf-1234-AbCdEf" loses its prefix and gives 1234. A name without a number there is
        // left alone, and so are this process's own folders, which a conversion may still be
        // using.
        const qint64 pid = name.mid(kWorkFolderPrefix.size()).section(u'-', 0, 0).toLongLong(&ok);
        if (ok && pid != QCoreApplication::applicationPid() && !processAlive(pid))
            QDir(temp.filePath(name)).removeRecursively();
    }
}

} // namespace ance
