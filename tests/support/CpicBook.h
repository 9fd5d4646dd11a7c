// The China Pacific sample book, generated once from data/product/cpic for the tests that
// need it.
#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

namespace ance::test {

inline QString cpicBookPath()
{
    // Declared before path, whose initialiser writes into this folder. Being static, it keeps the
    // file until the process exits, so the generator runs once per process.
    static TempFolder folder;
    static const QString path = [] {
        const QString out = folder.file(QStringLiteral("cpic.db"));
        QProcess p;
        p.start(QStringLiteral(ANCE_BOOKGEN_PATH), {QStringLiteral("book"), QStringLiteral("--source"),
                                                    QStringLiteral(ANCE_SOURCE_DIR "/data/product/cpic"),
                                                    QStringLiteral("--out"), out});
        p.waitForFinished(120000);
        // EXPECT, because ASSERT does not compile in a function that returns a value.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return out;
    }();
    return path;
}

inline const QString kCpicFullName = QStringLiteral("中国太平洋人寿保险股份有限公司");

} // namespace ance::test
