// The product book the program works with: its version, the insurer it serves and where it
// came from (built into the program, installed in the data folder, or the file given with
// --product-db). The main window's
// status bar shows it in one line.
#pragma once

#include <QString>

namespace ance {

struct BookInUse {
    QString version;   // the book's own version; empty when it cannot be read
    QString insurer;   // the insurer code the book serves ("CLIC", "CPIC", "PA")
    QString file;      // the --product-db file; empty for the built-in book
};

// The book of the running program (after InitApplication).
BookInUse bookInUse();

// "中国人寿 · 产品库 2004.02.10（内置）", "（已安装，版本 2027.1）" for an installed book, or
// the file name of a --product-db book.
QString bookInUseText();

} // namespace ance
