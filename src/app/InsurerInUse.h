// The insurer and the product book the running program works with, and the insurer the next
// start will use.
//
// Aveno.ini names the insurer ([Main] 公司=). The desktop program keeps the insurer it started
// with until it ends: its book, settings, calculators and analysis all belong to that insurer,
// so a change of the insurer (chosen on the agent page or typed into Aveno.ini) takes effect at
// the next start. The command line reads the file on every run and keeps nothing.
#pragma once

#include "product/EmbeddedBooks.h"

#include <QString>
#include <QVector>

namespace ance {

class Prompter;
struct StartupOptions;

// The insurer Aveno.ini names now, which the next start will use.
QString companyForNextStart();
// Names `fullName` in Aveno.ini for the next start. False when the file cannot be written.
bool setCompanyForNextStart(const QString& fullName);

// From now on configuredCompanyName() answers the insurer Aveno.ini names at this moment.
void keepCompanyForSession();
// The insurer kept for the session; empty when none is kept (configuredCompanyName() then
// reads Aveno.ini). A new start forgets it.
QString sessionCompany();
void forgetSessionCompany();

// The --product-db file of this start (absolute), or empty for the built-in book.
QString productOverride();
void setProductOverride(const QString& file);

// After the first-start question: when Aveno.ini now names another insurer than
// `startedWith`, ends this start and runs InitApplication again, so the program opens on the
// chosen insurer's book. True when nothing changed or the new start succeeded.
bool StartAgainOnChosenInsurer(Prompter& prompter, const StartupOptions& options, const QVector<EmbeddedBook>& books,
                               const QString& startedWith);

} // namespace ance
