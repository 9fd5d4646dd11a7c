#include "core/Prompter.h"

#include <gtest/gtest.h>

using namespace ance;

namespace {

struct StyleCase {
    int style;
    QVector<int> buttons;
    int defaultButton;
    bool rightAligned;
    bool help;
};

TEST(DecomposeStyleTest, ButtonsDefaultsAndFlags)
{
    const StyleCase cases[] = {
        {0, {kOk}, kOk, false, false},
        {16, {kOk}, kOk, false, false},
        {48, {kOk}, kOk, false, false},
        {64, {kOk}, kOk, false, false},
        {1, {kOk, kCancel}, kOk, false, false},
        {292, {kYes, kNo}, kNo, false, false},          // 4 + 32 + 256: 否 is the default
        {36, {kYes, kNo}, kYes, false, false},
        {3 + 512, {kYes, kNo, kCancel}, kCancel, false, false},
        {5, {kRetry, kCancel}, kRetry, false, false},
        {4 + 768, {kYes, kNo}, kNo, false, false},      // a fourth default falls back to the last
        {524288 + 64, {kOk}, kOk, true, false},
        {16384 + 48, {kOk}, kOk, false, true},
        {1048576 + 4096 + 65536 + 292, {kYes, kNo}, kNo, false, false},
    };
    for (const StyleCase& c : cases) {
        const MessageLayout layout = decomposeStyle(c.style);
        EXPECT_EQ(layout.buttons, c.buttons) << c.style;
        EXPECT_EQ(layout.buttons[layout.defaultIndex], c.defaultButton) << c.style;
        EXPECT_EQ(layout.rightAligned, c.rightAligned) << c.style;
        EXPECT_EQ(layout.helpButton, c.help) << c.style;
        EXPECT_EQ(layout.captions.size(), layout.buttons.size());
    }
    EXPECT_EQ(decomposeStyle(292).captions, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
}

TEST(ScriptedPrompterTest, ReplaysAnswersAndRecords)
{
    ScriptedPrompter prompter;
    prompter.answer(kYes).answer(QStringLiteral("幸福家庭"));
    EXPECT_EQ(prompter.showMessage(QStringLiteral("删除吗？"), kStyleYesNo, {}), kYes);
    EXPECT_EQ(prompter.askText(QStringLiteral("名称："), {}, QStringLiteral("新家庭")), QStringLiteral("幸福家庭"));
    // unscripted: the default button and the proposal
    EXPECT_EQ(prompter.showMessage(QStringLiteral("再删？"), kStyleYesNo, {}), kNo);
    EXPECT_EQ(prompter.askText(QStringLiteral("名称："), {}, QStringLiteral("新家庭")), QStringLiteral("新家庭"));
    ASSERT_EQ(prompter.shown().size(), 4);
    EXPECT_EQ(prompter.messages(), (QStringList{QStringLiteral("删除吗？"), QStringLiteral("再删？")}));
    EXPECT_EQ(prompter.shown()[0].style, kStyleYesNo);
}

TEST(CliPrompterTest, QuestionsAreDeclined)
{
    CliPrompter prompter;
    EXPECT_EQ(prompter.showMessage(QStringLiteral("确定删除？"), kStyleYesNo, {}), kNo);
    EXPECT_EQ(prompter.showMessage(QStringLiteral("提示"), kStyleWarning, {}), kOk);
    EXPECT_TRUE(prompter.askText(QStringLiteral("名称："), {}, QStringLiteral("x")).isEmpty());
}

} // namespace
