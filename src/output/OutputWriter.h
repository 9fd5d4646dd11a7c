// The one way a finished output reaches the disk: Word documents, PDF, slide shows, chart
// pictures, tool and analysis reports, from the command line and from the windows alike.
//
// A requested path is resolved once (symbolic links and ".." followed the way the system
// follows them), checked against the program's own files, and that one resolved path is used
// for the check, the write and every message. The content goes to a temporary file beside the
// target and is renamed over it only when complete: a crash or a full disk leaves the old file
// or the whole new one, and a target that is a hard link to another file is replaced, never
// written through.
//
// Usage:
//     const OutputTarget target = resolveOutputTarget(requested);
//     if (!target.ok()) return fail(target.refusal);
//     QString error;
//     if (!writeOutputBytes(target, bytes, &error)) return fail(error);
// or, for a writer that needs a file name (a picture encoder, a converter):
//     writeOutput(target, [&](const QString& temporaryPath, QString* error) { ...; return true; }, &error);
//
// Warning: the program's own files are those of the data folder in force (appState()), the
// databases in use and the running program. Files the program writes for itself (the
// installation, its settings) do not come through here.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace ance {

struct OutputTarget {
    QString requested; // as the agent or the caller spelt it
    QString path;      // absolute, links and ".." resolved: the file that will be replaced
    QString refusal;   // why nothing may be written there (Chinese, naming `path`); empty = allowed
    bool ok() const { return refusal.isEmpty(); }
};

// Resolves `requested` (relative to the working folder) and decides whether it may be written.
OutputTarget resolveOutputTarget(const QString& requested);

// Fills the temporary file: writes the whole content to `temporaryPath` (an existing empty file
// beside the target, which may be replaced), or returns false with `error` set.
using OutputFill = std::function<bool(const QString& temporaryPath, QString* error)>;

// Writes `target` through `fill` and a rename. False with `error` (naming target.path) when the
// target is refused, the folder cannot be made, `fill` fails or the rename fails; the target is
// then untouched and no temporary file is left.
bool writeOutput(const OutputTarget& target, const OutputFill& fill, QString* error);

// writeOutput() of bytes already made.
bool writeOutputBytes(const OutputTarget& target, const QByteArray& bytes, QString* error);

} // namespace ance
