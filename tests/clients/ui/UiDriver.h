// Drives modal windows in widget tests: each scripted step handles the next modal window
// that opens (a message box, an input box, a dialog) the way an agent would.
#pragma once

#include "app/Startup.h"
#include "app/DataFolder.h"
#include "core/Ini.h"
#include "product/EmbeddedBooks.h"
#include "core/Prompter.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace ance::test {

// A data folder installed and started as the program does, with a fixed today and the
// product book of this build. With an insurer's full name, Aveno.ini names that insurer and
// the program starts on its built-in book, as an agent of that insurer would.
class UiHome {
public:
    explicit UiHome(const QDate& today = QDate(2026, 12, 15), const QString& insurer = {})
    {
        StartupOptions options;
        options.home = m_dir.path() + QStringLiteral("/home");
        options.today = today;
        ScriptedPrompter prompter;
        if (insurer.isEmpty()) {
            options.productDb = QStringLiteral(ANCE_PRODUCT_DB);
            m_ok = InitApplication(prompter, options, {});
            return;
        }
        QString error;
        m_ok = installDataFolder(options.home, &error)
               && WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), insurer, options.home + QStringLiteral("/Aveno.ini"))
               && InitApplication(prompter, options, embeddedBooks());
    }
    ~UiHome() { ShutdownCleanup(); }
    bool ok() const { return m_ok; }
    QString folder() const { return m_dir.path() + QStringLiteral("/home/"); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// What a message box showed.
struct SeenBox {
    QString text;
    QStringList buttons;
    bool input = false;
};

class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget* modal)>;

    ModalDriver()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start();
    }

    // The next modal window gets `step`.
    ModalDriver& then(Step step)
    {
        m_steps.push_back({[](QWidget*) { return true; }, std::move(step)});
        return *this;
    }
    // The next modal window of kind `Window` gets `step`. While a child dialog closes, its
    // parent is briefly the top modal window; a step meant for the window that opens next
    // must not be given that parent.
    template <typename Window>
    ModalDriver& on(Step step)
    {
        m_steps.push_back({[](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; }, std::move(step)});
        return *this;
    }
    // The next modal window is a message box: press the button with this code.
    ModalDriver& press(int code)
    {
        return on<MessageBox>([this, code](QWidget* w) {
            auto* box = qobject_cast<MessageBox*>(w);
            QVERIFY2(box, qPrintable(QStringLiteral("expected a message box, got ") + w->metaObject()->className()));
            record(box);
            const LayoutCodes codes = codesOf(box);
            for (int i = 0; i < codes.size(); ++i)
                if (codes[i] == code)
                    QTest::mouseClick(box->buttons()[i], Qt::LeftButton);
        });
    }
    // The next modal window is the input box: type `text` and press 确定 (or 取消 when empty).
    ModalDriver& type(const QString& text)
    {
        return on<MessageBox>([this, text](QWidget* w) {
            auto* box = qobject_cast<MessageBox*>(w);
            QVERIFY2(box && box->input(), "expected an input box");
            record(box);
            if (text.isEmpty()) {
                QTest::mouseClick(box->buttons()[1], Qt::LeftButton);
                return;
            }
            box->input()->setText(text);
            QTest::mouseClick(box->buttons()[0], Qt::LeftButton);
        });
    }

    const QVector<SeenBox>& seen() const { return m_seen; }
    QStringList texts() const
    {
        QStringList list;
        for (const SeenBox& box : m_seen)
            list << box.text;
        return list;
    }
    bool done() const { return m_steps.empty(); }

private:
    using LayoutCodes = QVector<int>;
    static LayoutCodes codesOf(MessageBox* box)
    {
        LayoutCodes codes;
        for (auto* button : box->buttons()) {
            const QString t = button->text();
            codes << (t == QStringLiteral("确定") ? kOk
                      : t == QStringLiteral("取消") ? kCancel
                      : t == QStringLiteral("是")   ? kYes
                      : t == QStringLiteral("否")   ? kNo
                                                     : kRetry);
        }
        return codes;
    }
    void record(MessageBox* box)
    {
        SeenBox seen;
        seen.text = box->label()->text();
        seen.input = box->input() != nullptr;
        for (auto* button : box->buttons())
            seen.buttons << button->text();
        m_seen << seen;
    }
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || m_steps.empty() || !modal->isVisible() || !m_steps.front().matches(modal))
            return;
        m_last = modal;
        Step step = std::move(m_steps.front().step);
        m_steps.pop_front();
        // Run the step from its own event, so the poll timer stays free for the windows
        // the step itself opens.
        QPointer<QWidget> target = modal;
        QTimer::singleShot(0, this, [step, target] {
            if (target)
                step(target);
        });
    }

    struct Expected {
        std::function<bool(QWidget*)> matches;
        Step step;
    };

    QTimer m_timer;
    std::deque<Expected> m_steps;
    QPointer<QWidget> m_last;
    QVector<SeenBox> m_seen;
};

// Types `text` into `widget` as an agent does: ASCII characters as key presses, other
// characters (Chinese) committed one at a time by the input method.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(widget, &event);
    }
}

} // namespace ance::test
