// Portfolio templates of the analysis database (TempProject / TempMain / TempAttachment) and
// their copy into the open plan of the client database.
//
// A template is found by name and, for the quick-selection plans, by variant (SOrder: 1 for the
// first insured row, 2 for the second, 4 for every later one). Copying appends Main and
// Attachment rows with placeholder premiums (Fee = -1); the plan is then reloaded, which
// validates and prices them.
#pragma once

#include "clients/Session.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

class Prompter;

// The template variant used for the insured row `row` (0-based) of a quick-selection plan.
int quickVariant(int row);

struct TemplateItem {
    QString code;
    QString option;
    QString optional;
    double base = 0;
    QString extra;
};

struct TemplatePolicy {
    TemplateItem item;
    QVector<TemplateItem> riders;  // at most 15
};

// One template asked for: its name, the variant (0 = the first row of that name) and the parties.
struct PortfolioRequest {
    QString name;
    int variant = 0;
    int insuredId = 0;
    int holderId = 0;
};

struct PortfolioResult {
    int added = 0;           // policies appended
    int leftOut = 0;         // template policies that did not fit in the plan's 15
    QStringList missing;     // templates (or variants) not found, as shown to the agent
    // Template policies and riders written but set aside by the plan loader, one line each
    // with its reason ("…：缴费期长于保障期，未加入方案").
    QStringList setAside;
    // The notice for the agent: missing templates, policies left out and set aside; empty
    // when none.
    QString notice() const;
};

// The id of the template `name` with SOrder `variant` (any variant when 0, the first stored);
// 0 when there is none.
int findTemplate(Db& analysis, const QString& name, int variant = 0);

// The template's policies (at most 15) and their riders (at most 15 each), in stored order.
QVector<TemplatePolicy> readTemplate(Db& analysis, int templateId);

// Appends the requested templates to the open plan in one transaction, as many policies as fit
// in the plan's 15 (counting every stored Main row of the plan), then reloads the plan with
// LoadContract. Missing templates are skipped and listed. Does nothing without an open plan.
PortfolioResult addPortfolios(Db& analysis, ClientSession& session, const QVector<PortfolioRequest>& requests);

// addPortfolios, then tells the agent what was missing or left out (information icon).
PortfolioResult addPortfoliosAndTell(Prompter& prompter, Db& analysis, ClientSession& session,
                                     const QVector<PortfolioRequest>& requests);

} // namespace ance
