// The route lookup window `formBus`: city list, start and destination, "查询", the three lists
// (lines from the start, ways, lines to the destination) and the stop list of a chosen line.
// The route database is written to a temporary file while the window is open; the lookup
// rules live in tools/Routes and tools/RouteDb.
#pragma once

#include "ui/SkinnedWindow.h"

#include <QTemporaryDir>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace ance {

class RouteDb;
class SkinButton;

class RouteWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit RouteWindow(QWidget* parent = nullptr);
    ~RouteWindow() override;

    QComboBox* cityBox() const { return m_city; }
    QLineEdit* fromField() const { return m_from; }
    QLineEdit* toField() const { return m_to; }
    QListWidget* fromLines() const { return m_fromLines; }
    QListWidget* ways() const { return m_ways; }
    QListWidget* toLines() const { return m_toLines; }
    QPlainTextEdit* detail() const { return m_detail; }
    SkinButton* queryButton() const { return m_query; }
    SkinButton* closeButton() const { return m_close; }
    // The temporary route database (empty once it could not be written).
    QString databasePath() const;

    // "查询".
    void runQuery();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wayChosen(int row);
    void lineChosen(QListWidgetItem* item);

    QTemporaryDir m_dir;
    std::unique_ptr<RouteDb> m_routes;
    QString m_queriedCity, m_queriedFrom, m_queriedTo;
    QComboBox* m_city;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QListWidget* m_fromLines;
    QListWidget* m_ways;
    QListWidget* m_toLines;
    QPlainTextEdit* m_detail;
    SkinButton* m_query;
    SkinButton* m_close;
};

// Opens the route lookup modally.
void OpenRouteWindow(QWidget* parent);

} // namespace ance
