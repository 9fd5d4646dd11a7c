"""Reads a .docx with python-docx and prints what the tests check, as JSON."""
import json
import sys
import zipfile

import docx
from docx.oxml.ns import nsmap, qn
from lxml import etree
from docx.table import Table
from docx.text.paragraph import Paragraph


def attr(element, path):
    # lxml's own xpath with explicit prefixes: drawing elements are plain lxml elements.
    found = etree._Element.xpath(element, path, namespaces=nsmap)
    return str(found[0]) if found else None


def run_info(run):
    r = run._r
    return {
        "text": run.text,
        "font": attr(r, "./w:rPr/w:rFonts/@w:eastAsia"),
        "size": run.font.size.pt if run.font.size is not None else None,
        "bold": bool(run.bold),
        "underline": bool(run.underline),
        "color": attr(r, "./w:rPr/w:color/@w:val"),
    }


def paragraph_info(p):
    el = p._p
    return {
        "type": "p",
        "text": p.text,
        "align": attr(el, "./w:pPr/w:jc/@w:val"),
        "runs": [run_info(r) for r in p.runs if r.text],
        "pageBreak": bool(el.xpath(".//w:br[@w:type='page']")),
        "breakBefore": bool(p.paragraph_format.page_break_before),
        "bookmarks": [str(n) for n in el.xpath(".//w:bookmarkStart/@w:name")],
        "inline": len(el.xpath(".//wp:inline")),
        "anchors": [
            {
                "behind": attr(a, "./@behindDoc"),
                "cx": int(attr(a, "./wp:extent/@cx")),
                "cy": int(attr(a, "./wp:extent/@cy")),
                "left": int(attr(a, "./wp:positionH/wp:posOffset/text()")),
                "relH": attr(a, "./wp:positionH/@relativeFrom"),
                "relV": attr(a, "./wp:positionV/@relativeFrom"),
                "wrap": "square" if etree._Element.xpath(a, "./wp:wrapSquare", namespaces=nsmap)
                else "none" if etree._Element.xpath(a, "./wp:wrapNone", namespaces=nsmap) else None,
            }
            for a in el.xpath(".//wp:anchor")
        ],
    }


def table_info(t):
    el = t._tbl
    rows = []
    bold = []
    aligns = []
    sizes = []
    for row in t.rows:
        sizes.append([max([r.font.size.pt for p in cell.paragraphs for r in p.runs if r.text and r.font.size is not None],
                          default=None) for cell in row.cells])
        rows.append([c.text for c in row.cells])
        bold.append([all(r.bold for c in [cell] for p in c.paragraphs for r in p.runs if r.text) and
                     any(r.text for p in cell.paragraphs for r in p.runs) for cell in row.cells])
        aligns.append([attr(cell._tc, "./w:p/w:pPr/w:jc/@w:val") for cell in row.cells])
    return {
        "type": "table",
        "rows": len(t.rows),
        "cols": len(t.columns),
        "widths": [int(w) / 20 for w in el.xpath("./w:tblGrid/w:gridCol/@w:w")],
        "style": attr(el, "./w:tblPr/w:tblStyle/@w:val"),
        "cells": rows,
        "bold": bold,
        "aligns": aligns,
        "sizes": sizes,
        "cantSplit": bool(el.xpath(".//w:cantSplit")),
        "rowsCantSplit": [bool(tr.xpath("./w:trPr/w:cantSplit")) for tr in el.xpath("./w:tr")],
        "cellMargin": attr(el, "./w:tblPr/w:tblCellMar/w:left/@w:w"),
    }


def main():
    document = docx.Document(sys.argv[1])
    body = []
    for child in document.element.body.iterchildren():
        if child.tag == qn("w:p"):
            body.append(paragraph_info(Paragraph(child, document)))
        elif child.tag == qn("w:tbl"):
            body.append(table_info(Table(child, document)))
    section = document.sections[0]
    out = {
        "body": body,
        "header": [p.text for p in section.header.paragraphs],
        "headerRuns": [run_info(r) for p in section.header.paragraphs for r in p.runs],
        "footer": [p.text for p in section.footer.paragraphs],
        "footerRuns": [run_info(r) for p in section.footer.paragraphs for r in p.runs],
        "bookmarks": [str(n) for n in document.element.body.xpath(".//w:bookmarkStart/@w:name")],
        "pictures": len(document.inline_shapes) + len(document.element.body.xpath(".//wp:anchor")),
        "title": document.core_properties.title,
        "media": sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.startswith("word/media/")),
    }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
