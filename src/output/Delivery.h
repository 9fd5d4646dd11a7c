// A finished document handed to the agent: the texts that name it, and opening the file or
// its folder with the system's own programs.
//
// Warning: opening goes through QDesktopServices, which only reports whether a program could
// be started. A file that has gone, or a desktop without a program for the file type, is
// reported as a failure with the path, so the agent can still find the document.
#pragma once

#include <QString>

#include <functional>

class QUrl;

namespace ance {

// What an opening attempt came to; `message` is empty on success.
struct OpenOutcome {
    bool ok = false;
    QString message;
};

// Opens the document with its default program.
OpenOutcome openDeliveredFile(const QString& path);
// Opens the folder that holds the document.
OpenOutcome openDeliveredFolder(const QString& path);

// The success text that names the file: "成功生成《…》！" and the path on its own line.
QString deliveredText(const QString& outcome, const QString& path);

// Replaces the desktop's opener (tests record the address instead of starting a program);
// an empty function restores QDesktopServices.
using UrlOpener = std::function<bool(const QUrl&)>;
void setUrlOpener(UrlOpener opener);
// Opens a web address or local file through the opener in force; false when nothing could.
bool openUrlWithDesktop(const QUrl& url);

} // namespace ance
