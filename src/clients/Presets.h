// Preset combinations (预组合): export of the open plan, the preset list operations and the
// import into the open plan.
//
// Presets live apart from families: their TBR/BBXR keep the exporting family's ids and mean
// nothing on import, where the chosen insured and holder replace them. Warning: an import
// only appends rows with placeholder premiums (-1); reopening the plan validates and prices
// them, and drops what does not suit the new insured.
#pragma once

#include "clients/Session.h"

#include <QString>
#include <QStringList>

namespace ance {

class Prompter;

// 导出预组合. True when a preset was written.
bool exportPreset(Prompter& prompter, ClientSession& session);

// Exports under `name` without asking (the name must be new). Returns the preset id.
int addPreset(ClientSession& session, const QString& name);

// Preset names in name order.
QStringList presetNames(Db& db);
// The description of a preset (empty when none).
QString presetMemo(Db& db, const QString& name);
// 保存说明.
void savePresetMemo(Db& db, const QString& name, const QString& memo);
// 更改名称. True when renamed.
bool renamePreset(Prompter& prompter, Db& db, const QString& name);
// 删除: asks, then deletes the preset's policies, riders and row in one transaction.
bool deletePreset(Prompter& prompter, Db& db, const QString& name);

// 确定 of the preset dialog: appends the preset's policies (as many as fit in 15) with the
// chosen insured and holder (member names), then reopens the plan. Returns the number of
// policies appended, or -1 when refused.
int importPreset(Prompter& prompter, ClientSession& session, const QString& presetName, const QString& insuredName,
                 const QString& holderName);

} // namespace ance
