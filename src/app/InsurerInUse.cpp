#include "InsurerInUse.h"

#include "Environment.h"
#include "Startup.h"
#include "core/Ini.h"

namespace ance {

namespace {

struct InUse {
    QString company;
    QString productOverride;
};

InUse& inUse()
{
    static InUse state;
    return state;
}

} // namespace

QString companyForNextStart()
{
    return ReadIniValue(QStringLiteral("Main"), QStringLiteral("公司"), kDefaultCompany, avenoIniPath());
}

bool setCompanyForNextStart(const QString& fullName)
{
    return WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), fullName, avenoIniPath());
}

void keepCompanyForSession() { inUse().company = companyForNextStart(); }
QString sessionCompany() { return inUse().company; }
void forgetSessionCompany() { inUse().company.clear(); }

QString productOverride() { return inUse().productOverride; }
void setProductOverride(const QString& file) { inUse().productOverride = file; }

bool StartAgainOnChosenInsurer(Prompter& prompter, const StartupOptions& options, const QVector<EmbeddedBook>& books,
                               const QString& startedWith)
{
    if (companyForNextStart() == startedWith)
        return true;
    ShutdownCleanup();
    StartupOptions again = options;
    again.install = false;
    return InitApplication(prompter, again, books);
}

} // namespace ance
