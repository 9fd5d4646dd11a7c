#include "OpenPlanDialog.h"

namespace ance {

OpenPlanDialog::OpenPlanDialog(QWidget* parent)
    : SkinnedWindow(parent)
{
    setWindowTitle(QStringLiteral("导入预组合"));
    applySkin();
}

} // namespace ance
