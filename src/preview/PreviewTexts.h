// The preview window's fixed texts: link captions, page titles, warning lines and tips.
#pragma once

#include <QString>
#include <QStringList>

namespace ance {

// Link caption of page 0..6.
QString pageLinkCaption(int page);
// Title of page 1..6 (page 0 is titled with the plan's name).
QString pageTitle(int page);
// The warning line at the foot of page 0..6.
QString pageWarning(int page);
// The tips of page 0..6, one item a line (empty entries are blank lines).
QStringList pageTips(int page);

// Shown by the slide links when the slide database is missing, and by the options window's
// "幻灯片页面" button: the notice followed on a new line by the maker's web address.
QString slidesComingText();

// The upper read-out banner: "让" + product name + "告诉您".
QString readoutBannerText();

} // namespace ance
