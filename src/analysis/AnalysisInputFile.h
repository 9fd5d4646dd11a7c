// The needs-analysis inputs given in a JSON file (`ance-cli analysis --set`): the family's
// budget row, members' rows and goals, checked as the window's fields check them and written
// together or not at all.
//
// The file names the stored columns, so a script writes what the window's fields hold:
//   {"family":  {"F00": 70, "F04": 12000, "F05": "进取型", "F06": 5},
//    "members": {"张伟": {"P01": 30000, "P13": 150000}, "张小明": {"P00": 1, "P09": 100000}},
//    "goals":   [{"title": "子女教育基金", "years": 10, "total": 100000, "byYear": false, "insured": 100000}]}
// Every part and key is optional; keys not given keep their stored values. A goal whose title
// the family already has is replaced, any other is added.
//
// Warning: the whole file is checked before anything is written. An unknown key, a member the
// family lacks, a negative or non-numeric value, or more digits than the field holds refuses
// the file with a Chinese message naming the key; nothing is stored then.
#pragma once

#include "AnalysisDb.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace ance {

struct LoadedPlan;

// The inputs of the file applied to the stored ones (not yet written).
struct AnalysisInputChanges {
    FamilyInputs family;
    QVector<PersonInputs> members;  // only the members the file names
    QVector<Goal> goals;            // each with the title it replaces in `replacedTitles`
    QStringList replacedTitles;     // empty text: a new goal
};

// Reads `json` against the stored inputs of the open family (rows prepared). Returns false with
// the reason in `error` when the file is refused.
bool readAnalysisInputs(const QByteArray& json, AnalysisDb& db, const LoadedPlan& plan, AnalysisInputChanges& changes,
                        QString* error);

// Writes the changes in one transaction.
void writeAnalysisInputs(AnalysisDb& db, int familyId, const AnalysisInputChanges& changes);

} // namespace ance
