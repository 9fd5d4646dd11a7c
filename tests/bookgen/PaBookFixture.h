// The Ping An sample book, generated once per test run from data/product/pa.
#pragma once

#include "product/ProductDb.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <memory>

namespace ance::test {

inline const QString kPingAn = QStringLiteral("中国平安人寿保险股份有限公司");

// Path of the generated book; empty (and a test failure) when the generator failed.
inline QString paBookPath()
{
    static TempFolder* folder = new TempFolder; // kept for the whole run
    static const QString path = [] {
        const QString out = folder->file(QStringLiteral("pa.db"));
        QProcess p;
        p.start(QStringLiteral(ANCE_BOOKGEN_PATH),
                {QStringLiteral("book"), QStringLiteral("--source"), QStringLiteral(ANCE_SOURCE_DIR "/data/product/pa"),
                 QStringLiteral("--out"), out});
        p.waitForFinished(120000);
        return p.exitCode() == 0 ? out : QString();
    }();
    return path;
}

inline ProductDb& paBook()
{
    static std::unique_ptr<ProductDb> db = std::make_unique<ProductDb>(paBookPath());
    return *db;
}

} // namespace ance::test
