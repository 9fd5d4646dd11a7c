#include "RouteWindow.h"

#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "tools/RouteDb.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {
namespace {

constexpr int kStopChars = 50;

QListWidget* makeList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setMinimumHeight(200);
    return list;
}

// A captioned column: the label above its list.
QVBoxLayout* titled(QWidget* parent, const QString& title, QWidget* content)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(title, parent));
    column->addWidget(content, 1);
    return column;
}

} // namespace

RouteWindow::RouteWindow(QWidget* parent)
    : SkinnedWindow(parent), m_city(new QComboBox(body())), m_from(new QLineEdit(body())), m_to(new QLineEdit(body())),
      m_fromLines(makeList(body(), QStringLiteral("fromLines"))), m_ways(makeList(body(), QStringLiteral("ways"))),
      m_toLines(makeList(body(), QStringLiteral("toLines"))), m_detail(new QPlainTextEdit(body())),
      m_query(new SkinButton(QStringLiteral("查询"), body(), true)), m_close(new SkinButton(QStringLiteral("关闭"), body()))
{
    setObjectName(QStringLiteral("formBus"));
    setModal(true);
    setCaption(QStringLiteral("线路查询"));
    m_city->setObjectName(QStringLiteral("city"));
    m_from->setObjectName(QStringLiteral("from"));
    m_to->setObjectName(QStringLiteral("to"));
    m_query->setObjectName(QStringLiteral("query"));
    m_close->setObjectName(QStringLiteral("close"));
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setReadOnly(true);
    m_detail->setMaximumHeight(90);
    for (QLineEdit* field : {m_from, m_to}) {
        field->setMaxLength(kStopChars);
        field->installEventFilter(this);
    }

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(14, 10, 14, 12);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("城市："), body()));
    top->addWidget(m_city);
    top->addSpacing(10);
    top->addWidget(new QLabel(QStringLiteral("出发地："), body()));
    top->addWidget(m_from, 1);
    top->addWidget(new QLabel(QStringLiteral("目的地："), body()));
    top->addWidget(m_to, 1);
    top->addSpacing(10);
    top->addWidget(m_query);
    top->addWidget(m_close);
    column->addLayout(top);
    auto* lists = new QHBoxLayout;
    lists->addLayout(titled(body(), QStringLiteral("出发地经过的线路"), m_fromLines), 1);
    lists->addLayout(titled(body(), QStringLiteral("直达或换乘站"), m_ways), 1);
    lists->addLayout(titled(body(), QStringLiteral("到达目的地的线路"), m_toLines), 1);
    column->addLayout(lists, 1);
    column->addWidget(new QLabel(QStringLiteral("线路经过的站点："), body()));
    column->addWidget(m_detail);

    // The route database lives in a temporary file while the window is open.
    try {
        if (!m_dir.isValid())
            throw DbError(QStringLiteral("无法创建临时文件夹。"));
        const QString path = m_dir.filePath(QStringLiteral("Bus.db"));
        RouteDb::create(path, shippedRouteCities());
        m_routes = std::make_unique<RouteDb>(path);
        m_city->addItems(m_routes->cities());
    } catch (const DbError& e) {
        m_routes.reset();
        QTimer::singleShot(0, this, [this, message = e.message()] {
            ShowMessage(message, kStyleWarning, kProductTitle, this);
        });
    }
    if (m_city->count() > 0)
        m_city->setCurrentIndex(0);

    connect(m_query, &QPushButton::clicked, this, &RouteWindow::runQuery);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ways, &QListWidget::currentRowChanged, this, &RouteWindow::wayChosen);
    connect(m_fromLines, &QListWidget::currentItemChanged, this, &RouteWindow::lineChosen);
    connect(m_toLines, &QListWidget::currentItemChanged, this, &RouteWindow::lineChosen);
    connect(m_fromLines, &QListWidget::itemClicked, this, &RouteWindow::lineChosen);
    connect(m_toLines, &QListWidget::itemClicked, this, &RouteWindow::lineChosen);
    resize(760, 440);
    applySkin();
}

RouteWindow::~RouteWindow() = default;

QString RouteWindow::databasePath() const
{
    return m_routes ? m_routes->db().path() : QString();
}

bool RouteWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return SkinnedWindow::eventFilter(watched, event);
}

void RouteWindow::runQuery()
{
    if (m_city->currentIndex() < 0 || !m_routes) {
        ShowMessage(QStringLiteral("请选择您的城市。"), kStyleWarning, kProductTitle, this);
        m_city->setFocus();
        return;
    }
    int empty = 0;
    const QString refusal = checkRouteStops(m_from->text(), m_to->text(), &empty);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, kStyleWarning, kProductTitle, this);
        (empty == 0 ? m_from : m_to)->setFocus();
        return;
    }
    const QString city = m_city->currentText();
    const QString from = m_from->text().trimmed();
    const QString to = m_to->text().trimmed();
    std::optional<RouteQuery> result;
    try {
        result = m_routes->query(city, from, to);
    } catch (const DbError& e) {
        ShowMessage(e.message(), kStyleWarning, kProductTitle, this);
        return;
    }
    if (!result)
        return;
    m_queriedCity = city;
    m_queriedFrom = from;
    m_queriedTo = to;
    m_fromLines->clear();
    m_toLines->clear();
    m_detail->clear();
    {
        const QSignalBlocker block(m_ways);
        m_ways->clear();
        if (!result->directLines.isEmpty())
            m_ways->addItem(kDirectEntry);
        m_ways->addItems(result->changeStops);
    }
    if (m_ways->count() > 0) {
        m_ways->setCurrentRow(0);
        wayChosen(0);
        return;
    }
    // Nothing found: say why when a stop is unknown to the city's lines.
    const QString unknown = m_routes->network(city).unknownStop(from, to);
    ShowMessage(unknown.isEmpty() ? QStringLiteral("没有找到直达或一次换乘的线路。") : unknown, kStyleWarning,
                kProductTitle, this);
}

void RouteWindow::wayChosen(int row)
{
    m_fromLines->clear();
    m_toLines->clear();
    if (row < 0 || !m_routes)
        return;
    const RouteNetwork network = m_routes->network(m_queriedCity);
    const QString way = m_ways->item(row)->text();
    if (way == kDirectEntry) {
        const QStringList direct = network.linesThrough(m_queriedFrom, m_queriedTo);
        m_fromLines->addItems(direct);
        m_toLines->addItems(direct);
        return;
    }
    m_fromLines->addItems(network.linesThrough(m_queriedFrom, way));
    m_toLines->addItems(network.linesThrough(way, m_queriedTo));
}

void RouteWindow::lineChosen(QListWidgetItem* item)
{
    if (!item || !m_routes) {
        return;
    }
    const RouteNetwork network = m_routes->network(m_queriedCity);
    const RouteLine* line = network.line(item->text());
    m_detail->setPlainText(line ? line->passBy() : QString());
}

void OpenRouteWindow(QWidget* parent)
{
    RouteWindow window(parent);
    window.exec();
}

} // namespace ance
