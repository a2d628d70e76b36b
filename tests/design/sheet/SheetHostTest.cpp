#include "design/sheet/SheetHost.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

enum class SheetHostTestGateState { open, closed };

// A gate source as the application state is one: its gate and the signal
// that announces a change.
class SheetHostTestGate final : public QObject
{
    Q_OBJECT

public:
    SheetHostTestGateState sessionGate() const { return m_state; }
    void setSessionGate(SheetHostTestGateState state)
    {
        m_state = state;
        emit sessionGateChanged();
    }

signals:
    void sessionGateChanged();

private:
    SheetHostTestGateState m_state = SheetHostTestGateState::open;
};

SheetHost::Content sheetHostTestContent(int *made)
{
    return [made](QDialog &dialog) {
        ++*made;
        return new QLabel(QStringLiteral("Sheet"), &dialog);
    };
}

TEST(SheetHostTest, AClosedGateHidesTheSheetAndTheSameSheetReturnsUntilTheOperatorCloses)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int made = 0;
    int dismissed = 0;
    SheetHost sheet(&host, &gate, sheetHostTestContent(&made), [&] { ++dismissed; });

    sheet.setRequested(true);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(qobject_cast<QLabel *>(sheet.content())->text(), QStringLiteral("Sheet"));

    QDialog *const dialog = sheet.dialog();
    QWidget *const content = sheet.content();
    gate.setSessionGate(SheetHostTestGateState::closed);
    EXPECT_FALSE(sheet.isShown());
    EXPECT_TRUE(sheet.isRequested()) << "hiding the sheet for the gate is not the operator's answer";
    EXPECT_EQ(dismissed, 0);

    gate.setSessionGate(SheetHostTestGateState::open);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(made, 1) << "the sheet returns with the content it had, and what was typed in it";
    EXPECT_EQ(sheet.dialog(), dialog);
    EXPECT_EQ(sheet.content(), content);

    sheet.dialog()->reject();
    EXPECT_FALSE(sheet.isRequested());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(sheet.isShown());
}

// Refuses its dialog's close, as a form holding typed input does while it asks
// whether to discard it.
class SheetHostTestRefusingForm final : public QLabel
{
public:
    explicit SheetHostTestRefusingForm(QDialog &dialog)
        : QLabel(QStringLiteral("Typed"), &dialog)
    {
        dialog.installEventFilter(this);
    }
    bool refuses = true;
    int asked = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !refuses)
            return QLabel::eventFilter(watched, event);
        ++asked;
        event->ignore();
        return true;
    }
};

// Closing the window closes its sheet first: a sheet that refuses keeps the
// window, also when it was hidden for the gate (it shows to be answered).
TEST(SheetHostTest, ClosingTheWindowAsksTheSheetFirst)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int dismissed = 0;
    SheetHostTestRefusingForm *form = nullptr;
    SheetHost sheet(
        &host, &gate,
        [&form](QDialog &dialog) {
            form = new SheetHostTestRefusingForm(dialog);
            return form;
        },
        [&] { ++dismissed; });
    sheet.setRequested(true);
    ASSERT_NE(form, nullptr);

    EXPECT_FALSE(host.close());
    EXPECT_EQ(form->asked, 1);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(sheet.isShown());

    gate.setSessionGate(SheetHostTestGateState::closed);
    EXPECT_FALSE(host.close());
    EXPECT_EQ(form->asked, 2);
    EXPECT_TRUE(sheet.isShown()) << "the question is asked where the operator sees it";

    form->refuses = false;
    EXPECT_TRUE(host.close());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(sheet.isRequested());
}

// A request withdrawn while the gate is closed drops the hidden sheet; the
// next request makes it afresh.
TEST(SheetHostTest, AWithdrawnRequestDropsTheHiddenSheet)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int made = 0;
    SheetHost sheet(&host, &gate, sheetHostTestContent(&made), {});
    sheet.setRequested(true);
    gate.setSessionGate(SheetHostTestGateState::closed);
    sheet.setRequested(false);
    EXPECT_EQ(sheet.dialog(), nullptr);
    EXPECT_EQ(sheet.content(), nullptr);
    gate.setSessionGate(SheetHostTestGateState::open);
    EXPECT_FALSE(sheet.isShown());
    sheet.setRequested(true);
    EXPECT_TRUE(sheet.isShown());
    EXPECT_EQ(made, 2);
}

TEST(SheetHostTest, WithoutAGateOrOnceItIsGoneTheGateCountsAsOpen)
{
    QWidget host;
    host.show();
    int made = 0;
    SheetHost ungated(&host, nullptr, sheetHostTestContent(&made), {});
    ungated.setRequested(true);
    EXPECT_TRUE(ungated.isShown());

    auto gate = std::make_unique<SheetHostTestGate>();
    gate->setSessionGate(SheetHostTestGateState::closed);
    SheetHost gated(&host, gate.get(), sheetHostTestContent(&made), {});
    gated.setRequested(true);
    EXPECT_FALSE(gated.isShown());
    gate.reset();
    gated.setRequested(false);
    gated.setRequested(true);
    EXPECT_TRUE(gated.isShown());
}

} // namespace
} // namespace orvo

#include "SheetHostTest.moc"
