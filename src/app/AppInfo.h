// Fixed program values: product name, titles and version.
#pragma once

#include <QString>

namespace ance {

inline const QString kProductName = QStringLiteral("安策");
inline const QString kProductTitle = QStringLiteral("安策 保险方案书系统");
// Shown in every window's title label.
inline const QString kWindowTitle = kProductName + QStringLiteral(" 保险方案书系统 ");

// Major version, ".", minor in two digits, ".", revision in two digits: "1.00.00".
QString versionText();

} // namespace ance
