// How core operations talk to the person at the screen.
//
// An operation that must tell or ask takes a Prompter. The desktop program implements it with
// the skinned message and input boxes, tests with ScriptedPrompter, the command line with
// CliPrompter. Style and button codes are those of the system's message box.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <variant>

namespace ance {

// Button codes returned by showMessage.
enum ButtonCode { kOk = 1, kCancel = 2, kRetry = 4, kYes = 6, kNo = 7 };

// Styles used by the system.
enum MessageStyle {
    kStyleError = 16,    // stop icon, one 确定
    kStyleWarning = 48,  // refusal, one 确定
    kStyleInfo = 64,     // information, one 确定
    kStyleYesNo = 292,   // 是/否 with 否 the default
};

// Text every delete confirmation ends with.
inline const QString kDeleteWarning =
    QStringLiteral("注意：删除的同时，系统也会删除与其相关的其它纪录，且删除是不可逆的！");

// The visible buttons of a style, left to right, and which of them is the default.
struct MessageLayout {
    QVector<int> buttons;   // button codes, left to right
    QStringList captions;   // their captions
    int defaultIndex = 0;   // index into buttons
    bool rightAligned = false;
    bool helpButton = false;
};

// Decomposes a message style code into its buttons (largest parts first).
MessageLayout decomposeStyle(int style);

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows `text`; returns the button code pressed.
    virtual int showMessage(const QString& text, int style = kStyleWarning, const QString& title = {}) = 0;
    // Asks for a text; the empty text means cancel.
    virtual QString askText(const QString& prompt, const QString& title = {}, const QString& proposal = {}) = 0;
};

// Replays scripted answers and records everything shown. With no scripted answer left,
// messages return their default button and questions return the proposal.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        bool isQuestion = false;  // askText rather than showMessage
        QString text;
        int style = 0;
        QString title;
        QString proposal;
    };

    ScriptedPrompter& answer(int button);
    ScriptedPrompter& answer(const QString& text);

    int showMessage(const QString& text, int style, const QString& title) override;
    QString askText(const QString& prompt, const QString& title, const QString& proposal) override;

    const QVector<Shown>& shown() const { return m_shown; }
    // Texts of the messages (not questions) shown so far.
    QStringList messages() const;
    const Shown& last() const { return m_shown.back(); }
    bool empty() const { return m_shown.isEmpty(); }
    void clear() { m_shown.clear(); }

private:
    std::deque<std::variant<int, QString>> m_answers;
    QVector<Shown> m_shown;
};

// Headless front end: messages go to standard error; every question is answered "no" and
// every input box is cancelled, so an operation needing a decision fails clearly.
class CliPrompter : public Prompter {
public:
    int showMessage(const QString& text, int style, const QString& title) override;
    QString askText(const QString& prompt, const QString& title, const QString& proposal) override;
    // Messages shown so far (refusals make a command fail).
    const QStringList& messages() const { return m_messages; }
    int lastStyle() const { return m_lastStyle; }

private:
    QStringList m_messages;
    int m_lastStyle = 0;
};

} // namespace ance
