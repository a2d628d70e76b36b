#pragma once

// The discussion thread's view over the stand-in: the fixture its tests share.

#include "communications/CommunicationsFixture.h"

#include "support/ScreenRefresh.h"
#include "support/ThemeScreenshots.h"
#include "support/WriteFaultMatrix.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "communications/ContextSignalBus.h"
#include "communications/views/ContextReplyBar.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "workspace/WorkspaceWrites.h"
#include "settings/OperatorPortraitStore.h"
#include "support/OperatorPortraitRows.h"

#include <QLabel>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpResponse;
using Phase = ContextDiscussionState::Phase;
using Presentation = ContextDiscussionPresentation;
using write_fault_detail::postgrestError;

// A colleague of the demo workspace, by key.
inline QUuid demoPerson(const char *key)
{
    // The id is derived from the whole path, so a key "x" stands for "communications/person/x";
    // another prefix would give another id.
    return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/person/")
                                                               + QLatin1String(key));
}

class ContextDiscussionViewTest : public DiscussionTest
{
protected:
    // The caller owns the view, which is still hidden when returned. `over` goes to the store,
    // while `thread` and `target` go to the view's inputs.
    std::unique_ptr<ContextDiscussionView> makeView(const char *key, Presentation presentation = Presentation::embedded,
                                                    std::optional<QUuid> thread = std::nullopt,
                                                    std::optional<QUuid> target = std::nullopt,
                                                    ContextDraftQueue *over = nullptr)
    {
        ContextDiscussionView::Inputs inputs{story(key), actor(), tenant(), thread, target, presentation};
        auto view = std::make_unique<ContextDiscussionView>(inputs, makeStore(over));
        view->resize(480, 640);
        return view;
    }

    // Shows the view and waits for its first read to end.
    static void showAndSettle(ContextDiscussionView &view)
    {
        view.show();
        // Idle is waited out along with loading, since the read may not have begun when show
        // returns. Denied or failed also ends the wait, so a test that needs a loaded page checks
        // the phase itself. A timeout leaves only this function; the caller runs on.
        ASSERT_TRUE(waitUntil([&] { return view.store().phase() != Phase::idle && view.store().phase() != Phase::loading; },
                              kStandInFinishes));
    }

    static bool shown(const QWidget *widget) { return widget && widget->isVisible(); }
    template <typename T = QWidget>
    static T *named(const QWidget &view, const char *name)
    {
        // Searches the whole tree below the view, and gives null when the name is missing or
        // belongs to a widget of another type.
        return view.findChild<T *>(QString::fromLatin1(name));
    }
    static QAbstractButton *button(const QWidget &view, const QString &text)
    {
        // The text must match exactly, and hidden buttons are found too, so pair this with shown
        // where visibility matters.
        for (QAbstractButton *b : view.findChildren<QAbstractButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QString loadText(const ContextDiscussionView &view)
    {
        const QLabel *label = named<QLabel>(view, "discussion-load-state");
        // Text left in a hidden label must not pass for the current state.
        return shown(label) ? label->text() : QString();
    }
    static int rows(const ContextDiscussionView &view)
    {
        return view.feed()->isVisible() ? view.feed()->rowCount() : 0;
    }
    static void type(ContextDiscussionView &view, const QString &text)
    {
        view.composer()->field()->setFocus();
        // Sends a key event for each character, so the field's key handling runs; the text goes in
        // at the cursor, beside whatever is already there.
        QTest::keyClicks(view.composer()->field(), text);
    }
    static void pressReturn(ContextDiscussionView &view)
    {
        QTest::keyClick(view.composer()->field(), Qt::Key_Return);
    }
    static bool settled(const ContextDiscussionView &view)
    {
        // A store that is not busy yet passes at once, so call this after the change has begun. A
        // timeout returns false and fails nothing unless the caller asserts it.
        return waitUntil([&] { return !view.store().busy(); }, kStandInFinishes);
    }
    // The lead's discussion, where the operator has written the last message.
    std::unique_ptr<ContextDiscussionView> leadView()
    {
        const ContextSubject lead{QStringLiteral("editorial_lead"),
                                  localbackend::demo::demo_directory_detail::stableId(
                                      QStringLiteral("relationships/lead/verrier-cover"))};
        auto view = std::make_unique<ContextDiscussionView>(
            ContextDiscussionView::Inputs{lead, actor(), tenant(), std::nullopt, std::nullopt, Presentation::embedded},
            makeStore());
        view->resize(480, 640);
        return view;
    }
    // The feed row of the message by `author` (the first), hovered so its controls show.
    static int hoverRowBy(ContextDiscussionView &view, const QString &author)
    {
        const ContextFeedContent &content = view.feed()->content();
        for (int i = 0; i < content.rows.size(); ++i)
            if (content.rows.at(i).message.actorName == author) {
                view.feed()->hoverRow(i);
                return i;
            }
        // This failure does not stop the test, so check for -1 before using the index.
        ADD_FAILURE() << "no row by " << author.toStdString();
        return -1;
    }
    // The stand-in's row of a thread, to change it behind the console's back.
    QJsonObject *threadRow(const QUuid &id)
    {
        // The pointer is into the live list: adding or removing threads can leave it dangling.
        for (QJsonObject &row : data->threads)
            if (row.value("id").toString() == lowerUuidText(id))
                return &row;
        return nullptr;
    }
    static bool holdsGrantIn(const std::optional<ContextPage> &page, const QUuid &person)
    {
        // No page gives false just as a missing grant does.
        return page && std::any_of(page->grants.begin(), page->grants.end(),
                                   [&](const ContextPerson &g) { return g.id == person; });
    }
    // The value under `key` anywhere in a request's JSON body.
    static QJsonValue bodyValue(const QJsonValue &value, const QString &key)
    {
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            // An object's own key wins over a nested one: for "body", {"p_payload":{"body":"x"}}
            // gives "x". A key holding null counts as found.
            if (object.contains(key))
                return object.value(key);
            for (const QJsonValue &v : object)
                if (const QJsonValue found = bodyValue(v, key); !found.isUndefined())
                    return found;
        }
        // Undefined keeps "not found" apart from a JSON null, and the recursion above relies on it
        // to go on searching.
        return QJsonValue(QJsonValue::Undefined);
    }
};

} // namespace
} // namespace orvo::test
