"""Writes every table of a product database into one workbook, one sheet per table, as an agency
keeps its rate tables in Excel (a starting point for its own book, and the round-trip tests):
numbers as numbers, texts as texts, empty cells empty; empty tables are left out, as in the CSV
mode. Needs python3-openpyxl. Usage: book_to_xlsx.py BOOK.db OUT.xlsx [TABLE ...]"""
import sqlite3
import sys

from openpyxl import Workbook


def main():
    book, out, only = sys.argv[1], sys.argv[2], sys.argv[3:]
    db = sqlite3.connect(book)
    names = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")]
    wb = Workbook(write_only=True)
    for name in names:
        if only and name not in only:
            continue
        rows = db.execute('SELECT * FROM "%s"' % name)
        data = rows.fetchall()
        if not data:
            continue  # an agency leaves an empty table out, as in the CSV mode
        ws = wb.create_sheet(title=name)
        ws.append([d[0] for d in rows.description])
        for row in data:
            ws.append(list(row))
    wb.save(out)


if __name__ == "__main__":
    main()
