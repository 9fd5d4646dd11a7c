// The built-in insurer table and the configured insurer.
#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <optional>

namespace ance {

struct CompanyEntry {
    QString fullName;
    QString shortName;
    QString code;
};

inline const QString kDefaultCompany = QStringLiteral("中国人寿保险股份有限公司");

// The three insurers, in their fixed order (row 1 is China Life).
const QVector<CompanyEntry>& companyTable();

// The row whose full name equals `fullName`, if any.
std::optional<CompanyEntry> companyByFullName(const QString& fullName);

// The short name of the insurer with this code ("CPIC" gives "太平洋"); any other text is
// returned as it is (a book serving an insurer outside the table is marked with its full name).
QString insurerShortName(const QString& code);

// The insurer's badge colour by code (CLIC green, CPIC blue, Ping An orange).
QColor insurerColour(const QString& code);

// "安策" + " 方案书系统 " + short name; the short name is empty for an unknown insurer.
QString applicationNameFor(const QString& companyFullName);

} // namespace ance
