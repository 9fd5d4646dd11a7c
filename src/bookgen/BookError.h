// The one error of the book generator: what went wrong and where (file and line).
#pragma once

#include <QString>

#include <stdexcept>

namespace ance::bookgen {

class BookError : public std::runtime_error {
public:
    explicit BookError(const QString& reason, const QString& file = {}, int line = 0)
        : std::runtime_error(reason.toStdString()), m_reason(reason), m_file(file), m_line(line) {}

    // "file:line: reason", or the reason alone when no position is known.
    QString message() const
    {
        if (m_file.isEmpty())
            return m_reason;
        return m_line > 0 ? QStringLiteral("%1:%2: %3").arg(m_file).arg(m_line).arg(m_reason)
                          : QStringLiteral("%1: %2").arg(m_file, m_reason);
    }
    const QString& reason() const { return m_reason; }
    // The same error placed at a file position (kept when it already has one).
    BookError at(const QString& file, int line) const
    {
        return m_file.isEmpty() ? BookError(m_reason, file, line) : *this;
    }

private:
    QString m_reason;
    QString m_file;
    int m_line = 0;
};

} // namespace ance::bookgen
