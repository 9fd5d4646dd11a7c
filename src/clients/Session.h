// What the family and plan operations work on: the client database, the product database
// and the open family and plan.
#pragma once

#include "clients/Records.h"
#include "core/Sqlite.h"

#include <QDate>

#include <optional>

namespace ance {

class ProductDb;

struct ClientSession {
    Db& db;              // client database
    ProductDb& product;  // product database (read only)
    LoadedPlan& plan;    // the open family and plan
};

// A transaction around a multi-row write, unless the caller already holds one: the
// operations nest (a family delete deletes plans, a plan file load adds members and
// policies) and the outermost one decides.
class WriteScope {
public:
    explicit WriteScope(Db& db);
    void commit();

private:
    std::optional<Transaction> m_transaction;
};

// The repeat prompt of a name longer than kMaxRecordName.
inline const QString kNameTooLong = QStringLiteral("名称不能超过255个字，请重新输入！");

// Dates are stored as ISO text.
QString storedDate(const QDate& date);
QDate readDate(const QVariant& value);
// When a family or plan was last opened: the program's date with the time of day, ISO text
// that sorts after the plain date of the same day and after every earlier stamp of this run
// (the start page opens the newest).
QString storedStamp();

} // namespace ance
