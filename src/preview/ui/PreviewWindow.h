// The preview window (formPreview): the open plan's tables and charts on seven pages chosen
// from a bar of links, with tips, and the launch links of the documents and sales tools.
//
// The window is built anew each time it opens: it reads the display options, runs the
// illustration and keeps the finished tables until it closes. It never writes a database.
#pragma once

#include "preview/Preview.h"
#include "ui/SkinnedWindow.h"

#include <QImage>
#include <QLabel>

class QStackedWidget;
class QTableWidget;

namespace ance {

class ChartView;
class TipsPanel;

// A left-bar link: a caption that acts when clicked, highlighted or greyed out.
class PreviewLink : public QLabel {
    Q_OBJECT
public:
    explicit PreviewLink(const QString& caption, QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Acts as if clicked (when active).
    void click();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();
    bool m_active = true;
    bool m_highlighted = false;
};

class PreviewWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // What the documents read while the window is open.
    const PreviewData& data() const { return m_data; }
    bool showNames() const { return m_data.showNames; }
    // The retained chart picture of page 2..6.
    QImage chartPicture(int page) const;

    void showPage(int page);
    int currentPage() const { return m_page; }
    void toggleCharts();
    bool chartsShown() const { return m_chartsShown; }
    void toggleTips();
    bool tipsShown() const;
    void setMaximizedLayout(bool maximized);
    // The title bar's maximise/restore button switches the maximised layout.
    void toggleMaximized() override { setMaximizedLayout(!m_maximized); }
    bool shownMaximized() const override { return m_maximized; }
    bool maximizedLayout() const { return m_maximized; }

    PreviewLink* link(const QString& caption) const;
    // Every left-bar link in order (the more-tools entries too).
    const QVector<PreviewLink*>& links() const { return m_links; }
    QTableWidget* grid(int page) const { return m_grids.value(page); }
    ChartView* chart(int page) const { return m_charts.value(page); }
    QLabel* pageTitleLabel(int page) const { return m_titles.value(page); }
    QLabel* warningLabel(int page) const { return m_warnings.value(page); }
    QString tipsText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLeftBar();
    QWidget* buildPage(int page);
    void fillGrids();
    void fillBenefitGrid(QTableWidget* grid, const DisplayTable& table);
    void relayout();
    void sizeColumns(int page);
    void redrawCharts();
    void notAvailable();
    void slideLink();
    void moreTools();

    PreviewData m_data;
    QStackedWidget* m_pages = nullptr;
    TipsPanel* m_tips = nullptr;
    QVector<QTableWidget*> m_grids;
    QVector<ChartView*> m_charts;
    QVector<QStackedWidget*> m_contents;
    QVector<QLabel*> m_titles;
    QVector<QLabel*> m_warnings;
    QVector<PreviewLink*> m_links;
    QVector<PreviewLink*> m_pageLinks;
    QVector<PreviewLink*> m_toolLinks;  // the more-tools entries, listed when maximized
    PreviewLink* m_moreLink = nullptr;
    PreviewLink* m_chartsLink = nullptr;
    PreviewLink* m_tipsLink = nullptr;
    int m_page = 0;
    bool m_chartsShown = false;
    bool m_maximized = false;
    QRect m_normalGeometry;
};

// Opens the preview of the open plan modally (the plan step's 下一步).
void openPreview(QWidget* parent);

} // namespace ance
