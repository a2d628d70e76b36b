// The discussions' screens as rows of the shown-as-typed table (see
// support/ShownAsTyped.h): names, titles and dates from the stand-in, each
// with an "&", show as typed in every menu item, button and label they reach.
#include "communications/CommunicationsFixture.h"

#include "support/ShownAsTyped.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/NotificationsState.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/NotificationsPanel.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {
namespace {

using Presentation = ContextDiscussionPresentation;

class DiscussionShownAsTypedTest : public DiscussionTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the loops below edit rows through data and use ids from the
        // fixture.
        DiscussionTest::SetUp();
        // The colleagues, a record and an archived conversation's date, each
        // with an "&".
        for (QJsonObject &person : data->people) {
            if (person.value("name").toString() == QLatin1String("Rhea Vance"))
                person.insert("name", kRhea);
            if (person.value("name").toString() == QLatin1String("Mina Sato"))
                person.insert("name", kMina);
        }
        // Rows are found by id or by their former name. A row that no longer matches is skipped
        // without a word here, and shows up only later as an expected text that is missing.
        for (QJsonObject &subject : data->subjects)
            if (subject.value("subject_id").toString() == lowerUuidText(demoStory("coast")))
                subject.insert("title", kTitle);
        for (QJsonObject &thread : data->threads)
            if (thread.value("id").toString() == lowerUuidText(demoThread("ateliers-1")))
                thread.insert("archived_at", kDate);
        // Mina holds access to the private continuation, Rhea does not.
        for (QJsonObject &thread : data->threads)
            if (thread.value("id").toString() == lowerUuidText(demoThread("coast-private")))
                thread.insert("grants", QJsonArray{lowerUuidText(actor()), lowerUuidText(minaId())});
    }
    // The widgets go before the base tears down, since their stores and state come from the
    // fixture. The panel or bell that a test did not make is a null QPointer, and deleting null
    // does nothing.
    void TearDown() override
    {
        view.reset();
        delete panel;
        delete bell;
        DiscussionTest::TearDown();
    }

    // Works the id out from the person's key instead of searching by name, because SetUp has
    // already renamed her row when it asks for this id.
    static QUuid minaId()
    {
        return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/person/mina"));
    }

    // Replaces the view of an earlier call, so a reference returned before is dead afterwards. The
    // wait needs the page loaded, the input ready and nothing busy. A timeout is recorded with
    // EXPECT, as ASSERT cannot be used in a function that returns a value, and the view is
    // returned all the same.
    ContextDiscussionView &openView(const ContextSubject &subject, std::optional<QUuid> thread, Presentation presentation)
    {
        view = std::make_unique<ContextDiscussionView>(
            ContextDiscussionView::Inputs{subject, actor(), tenant(), thread, std::nullopt, presentation}, makeStore());
        view->resize(520, 700);
        view->show();
        EXPECT_TRUE(waitUntil([this] { return view->store().phase() == ContextDiscussionState::Phase::loaded
                                              && view->store().inputReady() && !view->store().busy(); },
                              kStandInFinishes));
        return *view;
    }

    // Emits aboutToShow by hand, so whatever fills the menu on opening runs without a popup on the
    // screen. A button or menu that is null records a failure and gives null, which the caller's
    // ASSERT_TRUE then stops on.
    static QMenu *opened(QToolButton *button)
    {
        EXPECT_TRUE(button && button->menu());
        if (!button || !button->menu())
            return nullptr;
        emit button->menu()->aboutToShow();
        return button->menu();
    }

    // Qt takes a single "&" in the text of an action or button as the mark of a mnemonic, so "Rhea
    // & Co" passed on unescaped would lose its "&" on the screen.
    inline static const QString kRhea = QStringLiteral("Rhea & Co");
    inline static const QString kMina = QStringLiteral("Mina & Sato");
    inline static const QString kTitle = QStringLiteral("Coast & Islands");
    inline static const QString kDate = QStringLiteral("Spring & summer");

    std::unique_ptr<ContextDiscussionView> view;
    QPointer<ContextConversationsPanel> panel;
    QPointer<NotificationsPanel> bell;
};

TEST_F(DiscussionShownAsTypedTest, EveryDiscussionScreenShowsItsDataAsTyped)
{
    // The widget comes from a function, so each screen is built only when the loop reaches it. A
    // row's root has to be checked before the next row runs, because openView destroys the view
    // before it.
    struct Screen
    {
        const char *name;
        std::function<QWidget *()> open; // the widget whose actions and buttons show the data
        QStringList data;
    };
    const Screen screens[] = {
        {"the mention menu",
         [this] { return opened(openView(story("coast"), std::nullopt, Presentation::embedded).mentionMenuButton()); },
         {QStringLiteral("@") + kRhea, QStringLiteral("@") + kMina}},
        {"the private options",
         [this] {
             // The grants from SetUp decide both entries: Rhea holds none, so she is offered as
             // "Add Rhea & Co…", while Mina holds one and is offered as "Remove Mina & Sato".
             return opened(openView(story("coast"), demoThread("coast-private"), Presentation::conversation)
                               .privateOptionsButton());
         },
         {QStringLiteral("Add ") + kRhea + QStringLiteral("\u2026"), QStringLiteral("Remove ") + kMina}},
        {"the archived conversations",
         [this] { return opened(openView(story("ateliers"), std::nullopt, Presentation::embedded).historyMenuButton()); },
         {QStringLiteral("Discussion 1 \u00B7 ") + kDate}},
        {"a conversation's title",
         [this]() -> QWidget * {
             panel = new ContextConversationsPanel(
                 makeInbox(),
                 [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                     return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
                 },
                 [](const ContextDestination &) {}, nullptr);
             // The conversation is opened through the panel's own store, and thread() stays null
             // until its view is there, hence the wait before the title is looked for.
             panel->store().open(ContextPointer{demoThread("coast"), std::nullopt});
             EXPECT_TRUE(waitUntil([this] { return panel->thread() != nullptr; }, kStandInFinishes));
             return panel;
         },
         {kTitle}},
    };
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.name);
        QWidget *root = screen.open();
        // A null root ends the whole test, so the rows after it are not tried.
        ASSERT_TRUE(root);
        expectShownAsTyped(*root, screen.data);
    }
}

// The bell's rows say their texts as plain text: names and titles as typed.
TEST_F(DiscussionShownAsTypedTest, NotificationTextsShowAsTyped)
{
    // The title carries markup as well as an "&", so a label that renders rich text would be
    // caught too.
    localbackend::demo::addInboxNotification(QJsonObject{{"tenant_id", lowerUuidText(tenant())},
                                                         {"notification_type", "event_checkin"},
                                                         {"payload", QJsonObject{{"member_name", kRhea},
                                                                                 {"event_title", QStringLiteral("<b>Gala</b> & after")}}}},
                                             false);
    bell = new NotificationsPanel(session->notificationsState(), {}, nullptr);
    session->notificationsState().setPanelOpen(true);
    await(session->notificationsState().loadList(), kStandInFinishes);
    ASSERT_FALSE(bell->rows().isEmpty());
    const QLabel *body = bell->rows().first()->findChild<QLabel *>(QStringLiteral("notification-body"));
    EXPECT_EQ(body->text(), kRhea + QStringLiteral(" checked in to <b>Gala</b> & after."));
    // text() returns the tags whether or not they are rendered, so equal text alone proves little.
    // A QLabel left to detect the format could show "Gala" in bold.
    EXPECT_EQ(body->textFormat(), Qt::PlainText);
    expectShownAsTyped(*bell);
}

} // namespace
} // namespace orvo::test
