// Reads the web-page proposal back as XML: the page is well-formed, so an escaping fault shows
// as a parse error or as an element that should not be there.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

namespace ance::test {

struct HtmlPage {
    QString error;                        // the parser's complaint; empty when well-formed
    QStringList sections;                 // ids of the <section> elements, in order
    QVector<QVector<QStringList>> tables; // each table's rows of cell texts (title row first)
    QStringList totalRows;                // the cells of each row marked "total", joined by "|"
    QStringList charts;                   // the text of each <svg class="chart">
    QVector<int> chartPoints;             // points of all polylines of each chart
    QStringList elements;                 // every element name met
    QStringList sources;                  // src of every <img>
    QStringList links;                    // href of every <a>
    QMap<QString, QString> metas;         // http-equiv or name -> content
    QString title;
    QString text;                         // the text of <body>, cells and paragraphs apart
};

inline HtmlPage readHtmlPage(const QByteArray& bytes)
{
    HtmlPage page;
    QXmlStreamReader xml(bytes);
    QVector<QStringList>* table = nullptr;
    QStringList* row = nullptr;
    bool totalRow = false;
    QString cell;
    int cellDepth = 0;
    int svgDepth = 0;
    bool inBody = false;
    bool inTitle = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const auto attributes = xml.attributes();
            page.elements << name;
            if (name == QLatin1String("body"))
                inBody = true;
            else if (name == QLatin1String("title") && svgDepth == 0)
                inTitle = true;
            else if (name == QLatin1String("section"))
                page.sections << attributes.value(QLatin1String("id")).toString();
            else if (name == QLatin1String("table")) {
                page.tables.append(QVector<QStringList>());
                table = &page.tables.back();
            } else if (name == QLatin1String("tr") && table) {
                table->append(QStringList());
                row = &table->back();
                totalRow = attributes.value(QLatin1String("class")) == QLatin1String("total");
            } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && row) {
                cell.clear();
                cellDepth = 1;
            } else if (name == QLatin1String("svg")) {
                if (svgDepth++ == 0) {
                    page.charts.append(QString());
                    page.chartPoints.append(0);
                }
            } else if (name == QLatin1String("polyline") && svgDepth > 0) {
                page.chartPoints.back() += int(attributes.value(QLatin1String("points")).toString().split(QLatin1Char(' ')).size());
            } else if (name == QLatin1String("img")) {
                page.sources << attributes.value(QLatin1String("src")).toString();
            } else if (name == QLatin1String("a")) {
                page.links << attributes.value(QLatin1String("href")).toString();
            } else if (name == QLatin1String("meta")) {
                const QString key = attributes.hasAttribute(QLatin1String("http-equiv")) ? attributes.value(QLatin1String("http-equiv")).toString()
                                                                                        : attributes.value(QLatin1String("name")).toString();
                page.metas.insert(key, attributes.value(QLatin1String("content")).toString());
            }
            if (cellDepth > 0 && name != QLatin1String("td") && name != QLatin1String("th"))
                ++cellDepth;
        } else if (xml.isEndElement()) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("title"))
                inTitle = false;
            if (cellDepth > 0 && --cellDepth == 0 && row)
                *row << cell;
            if (name == QLatin1String("tr") && row) {
                if (totalRow)
                    page.totalRows << row->join(QLatin1Char('|'));
                row = nullptr;
            }
            else if (name == QLatin1String("table"))
                table = nullptr;
            else if (name == QLatin1String("svg"))
                --svgDepth;
            if (inBody)
                page.text += QLatin1Char('\n');
        } else if (xml.isCharacters()) {
            if (inTitle)
                page.title += xml.text();
            if (cellDepth > 0)
                cell += xml.text();
            if (svgDepth > 0)
                page.charts.back() += xml.text().toString() + QLatin1Char('\n');
            if (inBody)
                page.text += xml.text();
        }
    }
    if (xml.hasError())
        page.error = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
    return page;
}

} // namespace ance::test
