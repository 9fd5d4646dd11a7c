// Reads a written .docx back with an independent reader (python-docx) for the tests.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace ance::test {

// The document as docx_dump.py sees it; an empty object (and a test failure) when the reader
// cannot open it.
inline QJsonObject readDocx(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ANCE_SOURCE_DIR "/tests/output/docx_dump.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python-docx could not read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Texts of the body paragraphs (tables left out).
inline QStringList paragraphTexts(const QJsonObject& document)
{
    QStringList texts;
    for (const QJsonValue& block : document.value(QStringLiteral("body")).toArray())
        if (block.toObject().value(QStringLiteral("type")).toString() == QLatin1String("p"))
            texts << block.toObject().value(QStringLiteral("text")).toString();
    return texts;
}

// The body's tables in order.
inline QVector<QJsonObject> tables(const QJsonObject& document)
{
    QVector<QJsonObject> found;
    for (const QJsonValue& block : document.value(QStringLiteral("body")).toArray())
        if (block.toObject().value(QStringLiteral("type")).toString() == QLatin1String("table"))
            found << block.toObject();
    return found;
}

// The first paragraph whose text equals `text`, or an empty object.
inline QJsonObject paragraphWithText(const QJsonObject& document, const QString& text)
{
    for (const QJsonValue& block : document.value(QStringLiteral("body")).toArray())
        if (block.toObject().value(QStringLiteral("text")).toString() == text)
            return block.toObject();
    return {};
}

} // namespace ance::test
