// The policy dialog (formContract): insured and holder, the main product, the riders and
// the premiums of one policy of the open plan (LoadedPlan.editPolicy).
#pragma once

#include "ui/SkinnedWindow.h"

namespace ance {

class ContractDialog : public SkinnedWindow {
    Q_OBJECT
public:
    explicit ContractDialog(QWidget* parent = nullptr);
};

} // namespace ance
