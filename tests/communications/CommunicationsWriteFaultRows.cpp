// The fault matrix's rows of a record's discussion: the store's operations and
// the thread view's presses (declared in CommunicationsWriteFaultFixture.h).
#include "communications/CommunicationsWriteFaultFixture.h"

namespace orvo::test::communications_faults {

// Builds the fault matrix's rows for writing, removing, editing, reacting, following and starting
// a conversation. A builder runs nothing itself: it hands operationRow or viewRow closures that
// prepare the discussion, make the write and count its effect in the backend's data. The closures
// capture the fixture by pointer, so a row may be used only while its fixture lives. Rows with
// typed text also say where to read it back, and anotherChange plays a change made by someone
// else.
WriteFaultRow CommunicationsWriteFaultTest::noteRow(const char *text)
{
    WriteFaultRow row = operationRow([this, text] { openTyped(story("coast"), QString::fromUtf8(text)); },
                                     [this] { return store->send(); },
                                     [this, text] { return messagesWithBody(QString::fromUtf8(text)); });
    row.typed = [this] { return store->input().text; };
    row.typedText = QString::fromUtf8(text);
    row.anotherChange = [this] { colleaguePosts(QStringLiteral("coast")); };
    return row;
}

// Drives the composer with key events instead of calling the store. The text must leave no mention
// list open, because Return would then choose a person and send nothing.
WriteFaultRow CommunicationsWriteFaultTest::viewNoteRow(const char *text)
{
    WriteFaultRow row = viewRow(
        story("coast"),
        [this, text] { QTest::keyClicks(view->composer()->field(), QString::fromUtf8(text)); },
        [this] { QTest::keyClick(view->composer()->field(), Qt::Key_Return); },
        [this, text] { return messagesWithBody(QString::fromUtf8(text)); });
    row.typed = [this] { return view->composer()->text(); };
    row.typedText = QString::fromUtf8(text);
    row.anotherChange = [this] { colleaguePosts(QStringLiteral("coast")); };
    return row;
}

WriteFaultRow CommunicationsWriteFaultTest::viewRemoveRow()
{
    // The id is known only after prepare has opened the thread. Sharing it through a pointer lets
    // the closures see the value filled in later; a captured QString would stay an empty copy.
    auto id = std::make_shared<QString>();
    WriteFaultRow row = viewRow(
        verrierLead(),
        [this, id] {
            // The loop does not stop at a match, so the operator's last message in the feed is the
            // one taken.
            for (const ContextMessageRowValue &r : view->feed()->content().rows)
                if (r.message.actorName == QLatin1String(localbackend::demo::kOperatorName))
                    *id = lowerId(r.message.id);
            ASSERT_FALSE(id->isEmpty());
        },
        [this, id] {
            hoverRow([&](const ContextMessage &m) { return lowerId(m.id) == *id; });
            view->feed()->control(ContextMessageFeed::Control::remove)->click();
            if (view->removalConfirmation()->isPresented())
                view->removalConfirmation()->sheet()->card()->confirmButton()->click();
        },
        [this, id] {
            // Removal is a removed_at string on the row, not the row's absence. A message that is
            // missing, or has a null there, counts as 0.
            const QJsonObject *m = localbackend::procedure_kit::rowWithId(data->messages, *id);
            return m && m->value("removed_at").isString() ? 1 : 0;
        });
    row.anotherChange = [this, id] { colleagueReacts(*id, QStringLiteral("👀"), "rhea"); };
    return row;
}

WriteFaultRow CommunicationsWriteFaultTest::viewEditRow()
{
    const QString edited = QStringLiteral("Edited in place & saved");
    WriteFaultRow row = viewRow(
        verrierLead(),
        [this, edited] {
            hoverRow([](const ContextMessage &m) {
                return m.actorName == QLatin1String(localbackend::demo::kOperatorName);
            });
            view->feed()->control(ContextMessageFeed::Control::edit)->click();
            ASSERT_TRUE(view->store().input().editingId.has_value());
            ComposerTextField *editor = view->feed()->editor();
            // Selecting the old body first makes the keystrokes replace it; otherwise editText
            // would hold both and differ from typedText.
            editor->selectAll();
            QTest::keyClicks(editor, edited);
        },
        [this] {
            if (view->feed()->saveButton()->isVisible())
                view->feed()->saveButton()->click();
        },
        [this, edited] { return messagesWithBody(edited); });
    row.typed = [this] { return view->store().input().editText.value_or(QString()); };
    row.typedText = edited;
    row.anotherChange = [this] { colleagueReacts(messageAt(QStringLiteral("verrier"), 2), QStringLiteral("👀"), "rhea"); };
    return row;
}

WriteFaultRow CommunicationsWriteFaultTest::viewReactRow()
{
    auto id = std::make_shared<QString>();
    const auto thumbs = QStringLiteral("👍");
    WriteFaultRow row = viewRow(
        story("coast"),
        [this, id, thumbs] {
            for (const ContextMessageRowValue &r : view->feed()->content().rows)
                for (const ContextReaction &reaction : r.message.reactions.value_or(QList<ContextReaction>{}))
                    if (reaction.emoji == thumbs && reaction.mine)
                        *id = lowerId(r.message.id);
            ASSERT_FALSE(id->isEmpty());
        },
        [this, id, thumbs] {
            const int at = hoverRow([&](const ContextMessage &m) { return lowerId(m.id) == *id; });
            const ContextMessage message = view->feed()->content().rows.at(at).message;
            // Chip rectangles run parallel to message.reactions, so index c names both. They are
            // in the coordinates of the scrolled widget and stay right after ensureVisible moves
            // it.
            const QList<QRect> chips = view->feed()->chipRects(at);
            for (int c = 0; c < chips.size(); ++c)
                if (message.reactions->at(c).emoji == thumbs) {
                    view->feed()->ensureVisible(chips.at(c).center().x(), chips.at(c).center().y());
                    QTest::mouseClick(view->feed()->widget(), Qt::LeftButton, {}, chips.at(c).center());
                }
        },
        [this, id, thumbs] {
            // A missing message has to count as 0 here: with no row to read, the empty list of
            // people would look like a reaction taken back.
            const QJsonObject *m = localbackend::procedure_kit::rowWithId(data->messages, *id);
            if (!m)
                return 0;
            const QJsonArray who = m->value("reactions").toObject().value(thumbs).toArray();
            return who.contains(QJsonValue(lowerId(actor()))) ? 0 : 1;
        },
        QStringLiteral("orvo_tovel_react_context"));
    // Mina gives the same reaction as the operator takes theirs back.
    row.anotherChange = [this, id, thumbs] { colleagueReacts(*id, thumbs, "mina"); };
    return row;
}

WriteFaultRow CommunicationsWriteFaultTest::viewFollowRow()
{
    WriteFaultRow row = viewRow(
        story("coast"), {}, [this] { view->followButton()->click(); },
        [this] {
            const QString key = lowerId(demoId(QStringLiteral("thread/coast"))) + QLatin1Char(':') + lowerId(actor());
            // Following is the default: a thread with no mark, or a mark without the field, reads
            // as true and counts 0. Only a stored false counts 1.
            return data->marks.value(key).value("following").toBool(true) ? 0 : 1;
        },
        QStringLiteral("orvo_tovel_context_attention"));
    // The view marks what it shows as read through the same procedure.
    row.request.where = [](const localbackend::HttpRequest &request) { return request.body.contains("\"following\""); };
    row.anotherChange = [this] { colleaguePosts(QStringLiteral("coast")); };
    return row;
}

WriteFaultRow CommunicationsWriteFaultTest::viewStartRow()
{
    // Counts unarchived internal conversations about the story, so a start carried out twice gives
    // 2 and not just a yes.
    const auto started = [this] {
        int count = 0;
        for (const QJsonObject &thread : data->threads)
            count += thread.value("subject_id").toString() == lowerId(demoStory("ateliers"))
                         && thread.value("audience").toString() == QLatin1String("internal")
                         && !thread.value("archived_at").isString()
                ? 1
                : 0;
        return count;
    };
    WriteFaultRow row = viewRow(
        story("ateliers"), {},
        [this] {
            for (QAbstractButton *b : view->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text() == QLatin1String("Start conversation"))
                    b->click();
        },
        started);
    row.anotherChange = [this] { colleagueRetitles(story("ateliers")); };
    // The copy keeps viewRow's own prepare, which the assignment below replaces. The thread is
    // archived before that prepare runs, so the view opens on a story whose ateliers-2 is already
    // archived.
    const auto prepare = row.prepare;
    row.prepare = [this, prepare] {
        threadRow(QStringLiteral("ateliers-2"))->insert("archived_at", "2026-01-02T00:00:00Z");
        prepare();
    };
    // Done once the view shows the conversation started (the view opens
    // it afresh, so the operation's own outcome goes with the old page).
    row.shown = [this, started] {
        // A failure or an unclear outcome is returned before the page is looked at, so a
        // conversation on show cannot hide it.
        const ShownOutcome outcome = operationShownBy(view->store());
        if (outcome.kind == ShownOutcome::Kind::failure || outcome.kind == ShownOutcome::Kind::unclear)
            return outcome;
        const std::optional<ContextPage> &page = view->store().page();
        // A thread id alone is not enough: it must equal the archive's activeId, and the data must
        // hold exactly one started conversation.
        const bool showsIt = page && page->threadId && page->archive && page->archive->activeId == page->threadId;
        if (showsIt && started() == 1)
            return ShownOutcome::success();
        // A success reported while the page does not show the new conversation is turned into
        // unclear; other outcomes pass unchanged.
        return outcome.kind == ShownOutcome::Kind::success
                   ? ShownOutcome::unclear(QStringLiteral("the view stays on the archived conversations"))
                   : outcome;
    };
    return row;
}

} // namespace orvo::test::communications_faults
