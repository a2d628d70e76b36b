// What was typed into a discussion's composer across the session gate and a
// module change, wherever the thread shows: the popover of a record's entry
// on an editorial sheet, a conversation opened in the inbox, and a thread
// embedded in a page. Each row runs the same stage: the gate to recovering and
// back, the recovery a lost answer takes, and leaving the module and coming
// back.
#include "communications/CommunicationsFixture.h"

#include "communications/inbox/ContextConversations.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "backend/TovelRequestDisposition.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/sheet/SheetHost.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

bool readyForInput(const ContextDiscussionView *view)
{
    return view && view->isVisible() && view->store().phase() == ContextDiscussionState::Phase::loaded
           && view->store().inputReady();
}

// One place a thread shows: how it is opened, which thread view shows now,
// and how the module it belongs to is left and come back to.
struct GateFlipPlace
{
    const char *name;
    std::function<void()> open;
    std::function<ContextDiscussionView *()> shown;
    std::function<void()> leaveModule;
    std::function<void()> returnToModule;
};

class DiscussionGateFlipTest : public DiscussionTest
{
protected:
    void TearDown() override
    {
        delete panel;
        embedded.reset();
        sheet.reset();
        window.reset();
        DiscussionTest::TearDown();
    }

    ContextDiscussionView *makeThread(ContextDiscussionView::Inputs inputs, QWidget *parent)
    {
        return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
    }

    void openWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
    }

    // The Story sheet of the desk as the shell holds it: a sheet over the
    // window, gated by the session, held back while its module is away; its
    // header carries the record's discussion entry.
    GateFlipPlace editorialEntry()
    {
        return {"the editorial entry's popover",
                [this] {
                    openWindow();
                    sheet = std::make_unique<SheetHost>(
                        window.get(), &session->appState(),
                        [this](QDialog &dialog) -> QWidget * {
                            auto *content = new QWidget(&dialog);
                            auto *column = new QVBoxLayout(content);
                            auto *made = new ContextDiscussionButton(
                                story("coast"), true, directContextTransport(runs.manager().client().http()),
                                [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                                    return makeThread(std::move(inputs), parent);
                                },
                                content);
                            made->setCountInterval(std::chrono::hours(1));
                            made->setAccess({actor(), tenant(), true, QString()});
                            column->addWidget(made);
                            button = made;
                            return content;
                        },
                        [] {});
                    sheet->setRequested(true);
                    ASSERT_TRUE(sheet->isShown());
                    ASSERT_TRUE(button);
                    button->click();
                },
                [this]() -> ContextDiscussionView * {
                    return button && button->popover() ? button->popover()->thread() : nullptr;
                },
                [this] { sheet->setHeldBack(true); }, [this] { sheet->setHeldBack(false); }};
    }

    // The inbox's popover with a conversation open; the shell's toolbar keeps
    // it over any module.
    GateFlipPlace inboxConversation()
    {
        return {"a conversation in the inbox",
                [this] {
                    auto inbox = std::make_unique<ContextConversations>(
                        tenant(), directContextTransport(runs.manager().client().http()), keychainInputHooks(*drafts));
                    inbox->attention().attach(&session->appState());
                    inbox->setPollInterval(std::chrono::hours(1));
                    panel = new ContextConversationsPanel(
                        std::move(inbox),
                        [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                            return makeThread(std::move(inputs), parent);
                        },
                        [](const ContextDestination &) {}, nullptr);
                    panel->store().open(ContextPointer{demoThread("coast"), std::nullopt});
                },
                [this]() -> ContextDiscussionView * { return panel ? panel->thread() : nullptr; }, [] {}, [] {}};
    }

    // A thread embedded in a module's page (the relationship page, the Leads
    // inspector): a module left without a sheet open is built anew on return.
    GateFlipPlace embeddedThread()
    {
        const auto build = [this] {
            embedded = std::make_unique<ContextDiscussionView>(
                ContextDiscussionView::Inputs{story("ateliers"), actor(), tenant(), std::nullopt, std::nullopt,
                                              ContextDiscussionPresentation::embedded},
                makeStore());
            embedded->resize(480, 640);
            embedded->show();
        };
        return {"an embedded thread", build, [this] { return embedded.get(); }, [this] { embedded.reset(); }, build};
    }

    void run(const GateFlipPlace &place)
    {
        SCOPED_TRACE(place.name);
        const QString text = QStringLiteral("Typed before the gate flipped & kept");
        AppState &app = session->appState();
        place.open();
        ASSERT_TRUE(waitUntil([&] { return readyForInput(place.shown()); }, kStandInFinishes));
        ComposerTextField *field = place.shown()->composer()->field();
        field->setFocus();
        QTest::keyClicks(field, text);
        ASSERT_EQ(place.shown()->composer()->text(), text);

        const auto showsTheText = [&](const char *after) {
            SCOPED_TRACE(after);
            EXPECT_TRUE(waitUntil([&] { return readyForInput(place.shown()); }, kStandInFinishes))
                << "the thread is back";
            EXPECT_TRUE(waitUntil([&] { return place.shown() && place.shown()->composer()->text() == text; },
                                  kStandInFinishes))
                << "what was typed survives";
        };

        app.setSessionGate(TovelSessionGate::recovering);
        QCoreApplication::processEvents();
        app.setSessionGate(TovelSessionGate::open);
        showsTheText("the gate to recovering and back");

        await(app.handle(TovelRequestDisposition::retryWhenConnected()));
        ASSERT_EQ(app.sessionGate(), TovelSessionGate::recovering);
        QCoreApplication::processEvents();
        await(app.handleRecovered());
        ASSERT_EQ(app.sessionGate(), TovelSessionGate::open);
        showsTheText("a recovery");

        place.leaveModule();
        QCoreApplication::processEvents();
        place.returnToModule();
        QCoreApplication::processEvents();
        showsTheText("leaving the module and coming back");
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<SheetHost> sheet;
    QPointer<ContextDiscussionButton> button;
    QPointer<ContextConversationsPanel> panel;
    std::unique_ptr<ContextDiscussionView> embedded;
};

TEST_F(DiscussionGateFlipTest, TheEditorialEntrysPopoverKeepsTypedText)
{
    run(editorialEntry());
}

TEST_F(DiscussionGateFlipTest, AConversationInTheInboxKeepsTypedText)
{
    run(inboxConversation());
}

TEST_F(DiscussionGateFlipTest, AnEmbeddedThreadKeepsTypedText)
{
    run(embeddedThread());
}

// The Story sheet shows again while its entry is still off (the access read
// anew after a sign-in): the popover it had opens once the entry is on
// again, with what was typed in it.
TEST_F(DiscussionGateFlipTest, TheEntrysPopoverComesBackOnceTheEntryIsOnAgain)
{
    const GateFlipPlace place = editorialEntry();
    const QString text = QStringLiteral("Typed before the sign-in went & kept");
    place.open();
    ASSERT_TRUE(waitUntil([&] { return readyForInput(place.shown()); }, kStandInFinishes));
    QTest::keyClicks(place.shown()->composer()->field(), text);
    ASSERT_EQ(place.shown()->composer()->text(), text);

    sheet->setHeldBack(true);
    ASSERT_TRUE(waitUntil([&] { return button && !button->isPresented(); }, kStandInFinishes));
    button->setAccess({actor(), tenant(), false, QStringLiteral("Reading the workspace's access.")});
    sheet->setHeldBack(false);
    ASSERT_TRUE(waitUntil([&] { return sheet->isShown() && button && button->isVisible(); }, kStandInFinishes));
    EXPECT_FALSE(button->isPresented()) << "nothing opens from an entry that is off";

    button->setAccess({actor(), tenant(), true, QString()});
    EXPECT_TRUE(waitUntil([&] { return readyForInput(place.shown()) && place.shown()->composer()->text() == text; },
                          kStandInFinishes))
        << "the popover is back with what was typed";
}

} // namespace
} // namespace orvo::test
