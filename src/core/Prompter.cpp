#include "Prompter.h"

#include <cstdio>

namespace ance {

MessageLayout decomposeStyle(int style)
{
    MessageLayout layout;
    int rest = style;
    if (rest > 1048575)
        rest -= 1048576;
    if (rest > 524287) {
        layout.rightAligned = true;
        rest -= 524288;
    }
    if (rest > 65535)
        rest -= 65536;
    if (rest > 16383) {
        layout.helpButton = true;
        rest -= 16384;
    }
    if (rest > 4095)
        rest -= 4096;
    int defaultButton = 1;
    if (rest >= 768) {
        defaultButton = 4;
        rest -= 768;
    } else if (rest >= 512) {
        defaultButton = 3;
        rest -= 512;
    } else if (rest >= 256) {
        defaultButton = 2;
        rest -= 256;
    }
    for (int icon : {64, 48, 32, 16}) {
        if (rest >= icon) {
            rest -= icon;
            break;
        }
    }
    switch (rest) {
    case 1:
    case 2:
        layout.buttons = {kOk, kCancel};
        layout.captions = {QStringLiteral("确定"), QStringLiteral("取消")};
        break;
    case 3:
        layout.buttons = {kYes, kNo, kCancel};
        layout.captions = {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")};
        break;
    case 4:
        layout.buttons = {kYes, kNo};
        layout.captions = {QStringLiteral("是"), QStringLiteral("否")};
        break;
    case 5:
        layout.buttons = {kRetry, kCancel};
        layout.captions = {QStringLiteral("重试"), QStringLiteral("取消")};
        break;
    default:
        layout.buttons = {kOk};
        layout.captions = {QStringLiteral("确定")};
        break;
    }
    layout.defaultIndex = std::min<int>(defaultButton, int(layout.buttons.size())) - 1;
    return layout;
}

ScriptedPrompter& ScriptedPrompter::answer(int button)
{
    m_answers.emplace_back(button);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answer(const QString& text)
{
    m_answers.emplace_back(text);
    return *this;
}

int ScriptedPrompter::showMessage(const QString& text, int style, const QString& title)
{
    m_shown.push_back({false, text, style, title, {}});
    if (!m_answers.empty() && std::holds_alternative<int>(m_answers.front())) {
        const int code = std::get<int>(m_answers.front());
        m_answers.pop_front();
        return code;
    }
    const MessageLayout layout = decomposeStyle(style);
    return layout.buttons[layout.defaultIndex];
}

QString ScriptedPrompter::askText(const QString& prompt, const QString& title, const QString& proposal)
{
    m_shown.push_back({true, prompt, 0, title, proposal});
    if (!m_answers.empty() && std::holds_alternative<QString>(m_answers.front())) {
        QString text = std::get<QString>(m_answers.front());
        m_answers.pop_front();
        return text;
    }
    return proposal;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList texts;
    for (const Shown& s : m_shown)
        if (!s.isQuestion)
            texts << s.text;
    return texts;
}

int CliPrompter::showMessage(const QString& text, int style, const QString& title)
{
    Q_UNUSED(title);
    m_messages << text;
    m_lastStyle = style;
    QString oneLine = text;
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s\n", oneLine.toUtf8().constData());
    const MessageLayout layout = decomposeStyle(style);
    // Questions are answered with the negative choice: nothing is deleted or replaced
    // without a person saying so.
    if (layout.buttons.contains(kNo))
        return kNo;
    if (layout.buttons.contains(kCancel))
        return kCancel;
    return kOk;
}

QString CliPrompter::askText(const QString& prompt, const QString& title, const QString& proposal)
{
    Q_UNUSED(title);
    Q_UNUSED(proposal);
    m_messages << prompt;
    return {};
}

} // namespace ance
