// Reads a written .pptx back with an independent reader (pptx_check.py) for the tests: the
// package's broken links and what each slide holds.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ance::test {

// The package as pptx_check.py sees it; an empty object (and a test failure) when it cannot
// be read.
inline QJsonObject readPptx(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ANCE_SOURCE_DIR "/tests/output/pptx_check.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "could not read " << path.toStdString() << ": " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Every broken link of the package, one line each (empty when the package is sound).
inline QStringList packageProblems(const QJsonObject& package)
{
    QStringList problems;
    for (const QJsonValue& problem : package[QStringLiteral("problems")].toArray())
        problems << problem.toString();
    return problems;
}

inline QJsonArray pptxSlides(const QJsonObject& package)
{
    return package[QStringLiteral("slides")].toArray();
}

} // namespace ance::test
