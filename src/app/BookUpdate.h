// The book update ("在线升级"): fetch <升级地址>/latest.json, download the package it names,
// verify it and install it (BookStore). Downloads go through libcurl, HTTP or HTTPS only.
//
// latest.json: {"package": "CLIC-2027.2.ancebook", "size": <bytes>, "sha256": <hex>,
// "version": "2027.2", "insurer": "CLIC"}; package, size and sha256 are required, version and
// insurer let an offer that cannot be installed be refused before the download. The package
// name is a plain file name beside latest.json (no folders, no other address).
//
// Warning: every failure leaves the book in use as it was and no file of the download behind;
// the message names what failed, in Chinese.
#pragma once

#include "BookStore.h"

#include <QString>

#include <atomic>
#include <functional>

namespace ance {

struct UpdateLimits {
    int connectSeconds = 15;   // to open the connection
    int stallSeconds = 30;     // without a byte received, the transfer is given up
    int totalSeconds = 600;    // for one file, whatever its speed
};

// Called while downloading: bytes received and expected (0 when unknown) and what is fetched.
using UpdateProgress = std::function<void(qint64 received, qint64 total, const QString& stage)>;

struct UpdateResult {
    bool ok = false;
    QString message;     // what was done or what failed, for the agent
    InstalledBook book;  // the installed book when ok
    QString notes;       // the package's notes when ok
};

// The text shown when Aveno.ini has no update address: how to set one up.
QString updateSetupText();

// Runs the whole update for the data folder `dataFolder` and the insurer `insurerCode`.
// `cancel` (may be null) stops the download when set from another thread.
UpdateResult updateBook(const QString& dataFolder, const QString& insurerCode, const UpdateLimits& limits = {},
                        const UpdateProgress& progress = {}, const std::atomic_bool* cancel = nullptr);

// Installs a package file (verified with the public key of Aveno.ini) or a plain book file
// (`version` empty: the date of today, made unique) for `insurerCode`.
UpdateResult installBookFile(const QString& dataFolder, const QString& insurerCode, const QString& path,
                             const QString& version = {});

} // namespace ance
