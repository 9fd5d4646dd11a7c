// The pricing basis a book's sources state (basis.ini and the mortality tables it names), read
// by a reader of the tests' own, and the premium that basis gives a product: the independent
// evaluation the books' reconciliation tests hold the generator to.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace ance::test {

struct StatedBasis {
    double interest = 0.0;
    QMap<QString, std::pair<double, double>> loadings;  // family → (yearly, single premium)
    QMap<QString, std::pair<double, double>> shortTerm; // loading per year of cover
    QMap<QString, std::array<std::vector<double>, 2>> q; // mortality table → [male, female]
};

// basis.ini of the source folder `folder` (ending in '/'); mortality paths are relative to it.
inline StatedBasis readStatedBasis(const QString& folder)
{
    StatedBasis b;
    QFile file(folder + QStringLiteral("basis.ini"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QString section;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString value = line.section(u'=', 1).trimmed();
        if (key.isEmpty() || key.startsWith(u'#'))
            continue;
        if (section == u"basis" && key == u"interest")
            b.interest = value.toDouble();
        if (section == u"loading" || section == u"short_term") {
            const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
            (section == u"loading" ? b.loadings : b.shortTerm)[key] = {parts.value(0).toDouble(), parts.value(1).toDouble()};
        }
        if (section == u"mortality") {
            QFile csv(folder + value);
            EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << value.toStdString();
            std::array<std::vector<double>, 2> q;
            for (const QString& cells : QString::fromUtf8(csv.readAll()).split(u'\n').mid(1)) {
                const QStringList c = cells.trimmed().split(u',');
                if (c.size() == 3) {
                    q[0].push_back(c[1].toDouble());
                    q[1].push_back(c[2].toDouble());
                }
            }
            b.q[key] = q;
        }
    }
    return b;
}

// The family's loading, or less for a short cover: the short-term share times the years.
inline double statedLoading(const StatedBasis& b, const QString& family, int n, int N)
{
    const auto loading = b.loadings.value(family);
    double l = n == 1 ? loading.second : loading.first;
    if (b.shortTerm.contains(family)) {
        const auto perYear = b.shortTerm.value(family);
        l = std::min(l, (n == 1 ? perYear.second : perYear.first) * N);
    }
    return l;
}

// One product's benefits per unit for policy year t (1-based) at attained age a, entered at x.
struct Sample {
    const char* table;
    const char* column;
    int x;
    const char* mortality;
    const char* loading;
    int n; // payment years
    int N; // coverage years
    std::function<double(int t, int a)> death;
    std::function<double(int t, int a)> survival;
};

// Gross premium = EPV(benefits) / EPV(premiums) / (1 − loading), summed forward year by year.
inline double independentPremium(const Sample& s, const StatedBasis& b)
{
    const int sex = s.column[0] == 'M' ? 0 : 1;
    const std::vector<double> q = b.q.value(QString::fromLatin1(s.mortality))[size_t(sex)];
    const double v = 1.0 / (1.0 + b.interest);
    double alive = 1.0, benefits = 0.0, annuity = 0.0;
    for (int t = 1; t <= s.N; ++t) {
        const double qx = q[size_t(s.x + t - 1)];
        if (t <= s.n)
            annuity += std::pow(v, t - 1) * alive;
        benefits += std::pow(v, t) * alive * (qx * s.death(t, s.x + t) + (1 - qx) * s.survival(t, s.x + t));
        alive *= 1 - qx;
    }
    return benefits / annuity / (1.0 - statedLoading(b, QString::fromLatin1(s.loading), s.n, s.N));
}

} // namespace ance::test
