// The preset dialog (formOpenPlan): imports a preset combination into the open plan for a
// chosen insured and holder; renames, deletes and describes presets.
#pragma once

#include "ui/SkinnedWindow.h"

namespace ance {

class OpenPlanDialog : public SkinnedWindow {
    Q_OBJECT
public:
    explicit OpenPlanDialog(QWidget* parent = nullptr);
};

} // namespace ance
