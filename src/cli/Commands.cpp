#include "Cli.h"

namespace ance::cli {

const QVector<Command>& commands()
{
    static const QVector<Command> table = {
        {"init", "init                         创建并填充数据文件夹", false, cmdInit},
        {"status", "status                       数据库路径、保险公司、统计", true, cmdStatus},
    };
    return table;
}

} // namespace ance::cli
