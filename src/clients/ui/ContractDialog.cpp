#include "ContractDialog.h"

namespace ance {

ContractDialog::ContractDialog(QWidget* parent)
    : SkinnedWindow(parent)
{
    setWindowTitle(QStringLiteral("保单资料"));
    applySkin();
}

} // namespace ance
