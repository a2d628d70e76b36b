/*
 * Exercises the confirmation presenter without any widgets, as a slot that holds one pending
 * request at a time. Table rows list steps such as "post A", which the fixture turns into post,
 * clear and resolve calls. The request callbacks write to a log, which is compared as a whole
 * together with the owner left pending. Two further tests look at the presenter from inside a
 * callback, to fix the order in which the slot changes and the owners are told.
 */
#include "design/confirm/OrvoConfirmationPresenter.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// A presenter with three askers; every callback is written to a log.
class PresenterFixture
{
public:
    OrvoConfirmationPresenter presenter;
    QStringList log;

    // Gives a letter a random id on first use and the same id afterwards, so "A" means one owner
    // throughout a fixture.
    QUuid owner(char name)
    {
        if (!m_owners.contains(name))
            m_owners.insert(name, QUuid::createUuid());
        return m_owners.value(name);
    }
    // Looks the letter up by its id. An id that was never handed out gives '?', which matches no
    // expected owner.
    char nameOf(const QUuid &id) const { return m_owners.key(id, '?'); }

    OrvoConfirmationPresenter::Request request(char name)
    {
        OrvoConfirmationPresenter::Request r;
        r.owner = owner(name);
        r.title = QStringLiteral("Delete %1").arg(QChar(name));
        r.confirm = QStringLiteral("Delete");
        r.cancel = QStringLiteral("Cancel");
        // Both callbacks hold a pointer to the fixture, so a request must not be answered or
        // replaced after its fixture is gone.
        r.resolve = [this, name](bool answer) {
            log << QStringLiteral("%1:%2").arg(QChar(name)).arg(answer ? "confirmed" : "cancelled");
        };
        r.replaced = [this, name] { log << QStringLiteral("%1:replaced").arg(QChar(name)); };
        return r;
    }

    // Steps: "post A", "clear A", "confirm A", "cancel A".
    void run(const QStringList &steps)
    {
        // A step is a verb, one space and a letter: "post A" splits into "post" and "A". A verb
        // other than the four below makes no call.
        for (const QString &step : steps) {
            const QStringList parts = step.split(u' ');
            const char name = parts.at(1).at(0).toLatin1();
            const QString verb = parts.at(0);
            if (verb == u"post")
                presenter.post(request(name));
            else if (verb == u"clear")
                presenter.clear(owner(name));
            else if (verb == u"confirm")
                presenter.resolve(owner(name), true);
            else if (verb == u"cancel")
                presenter.resolve(owner(name), false);
        }
    }

private:
    QHash<char, QUuid> m_owners;
};

TEST(OrvoConfirmationPresenter, QueueAndReplacementRules)
{
    struct Case
    {
        const char *name;
        QStringList steps;
        char pending; // '-' for none
        QStringList log;
    };
    // In "post A", "post B", "post A" the second step displaces A and the third displaces B, so
    // the log reads A:replaced, B:replaced and A is pending. Posting A twice logs no replacement,
    // as the owner is the same.
    const Case cases[] = {
        {"confirm answers once", {"post A", "confirm A"}, '-', {"A:confirmed"}},
        {"cancel answers once", {"post A", "cancel A"}, '-', {"A:cancelled"}},
        {"a second answer is ignored", {"post A", "confirm A", "cancel A", "confirm A"}, '-', {"A:confirmed"}},
        {"clear withdraws without an answer", {"post A", "clear A"}, '-', {}},
        {"clear by another owner does nothing", {"post A", "clear B"}, 'A', {}},
        {"answer by another owner does nothing", {"post A", "confirm B", "cancel B"}, 'A', {}},
        {"nothing pending: clear and answers do nothing", {"clear A", "confirm A", "cancel A"}, '-', {}},
        {"a newer request replaces and tells the first owner", {"post A", "post B"}, 'B', {"A:replaced"}},
        {"the replaced owner can no longer answer or clear", {"post A", "post B", "confirm A", "clear A"}, 'B',
         {"A:replaced"}},
        {"the replaced owner may ask again and displaces in turn", {"post A", "post B", "post A"}, 'A',
         {"A:replaced", "B:replaced"}},
        {"the same owner asking again replaces silently", {"post A", "post A", "confirm A"}, '-', {"A:confirmed"}},
        {"chain of three, last answers", {"post A", "post B", "post C", "cancel C"}, '-',
         {"A:replaced", "B:replaced", "C:cancelled"}},
        {"after an answer a new request stands alone", {"post A", "confirm A", "post B"}, 'B', {"A:confirmed"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PresenterFixture f;
        f.run(c.steps);
        if (c.pending == '-') {
            EXPECT_FALSE(f.presenter.request().has_value());
        } else {
            ASSERT_TRUE(f.presenter.request().has_value());
            EXPECT_EQ(f.nameOf(f.presenter.request()->owner), c.pending);
        }
        // Comparing the whole list also catches an extra, missing or reordered callback, which is
        // how "answers once" is proved.
        EXPECT_EQ(f.log, c.log);
    }
}

TEST(OrvoConfirmationPresenter, SlotIsEmptyWhenTheAnswerRunsSoItCanAskAtOnce)
{
    PresenterFixture f;
    auto first = f.request('A');
    bool slotEmptyDuringAnswer = false;
    // Takes the place of the logging callback, so A's own answer leaves no entry in the log.
    first.resolve = [&](bool) {
        slotEmptyDuringAnswer = !f.presenter.request().has_value();
        f.presenter.post(f.request('B')); // a follow-up question
    };
    f.presenter.post(std::move(first));
    f.presenter.resolve(f.owner('A'), true);
    EXPECT_TRUE(slotEmptyDuringAnswer);
    ASSERT_TRUE(f.presenter.request().has_value());
    EXPECT_EQ(f.presenter.request()->owner, f.owner('B'));
    // A still has its logging replaced callback. Had A been in the slot when B was posted,
    // "A:replaced" would be here.
    EXPECT_TRUE(f.log.isEmpty()); // nothing was displaced
}

TEST(OrvoConfirmationPresenter, ReplacedOwnerIsToldAfterTheNewRequestHoldsTheSlot)
{
    PresenterFixture f;
    QSignalSpy changed(&f.presenter, &OrvoConfirmationPresenter::requestChanged);
    auto first = f.request('A');
    QUuid pendingWhenTold;
    // Runs inside the second post, so it sees the slot as it is while A is being told.
    first.replaced = [&] { pendingWhenTold = f.presenter.request()->owner; };
    f.presenter.post(std::move(first));
    f.presenter.post(f.request('B'));
    EXPECT_EQ(pendingWhenTold, f.owner('B'));
    // One signal for each post: replacing A counts as a single change, not as a removal followed
    // by an arrival.
    EXPECT_EQ(changed.count(), 2);
    f.presenter.clear(f.owner('B'));
    EXPECT_EQ(changed.count(), 3);
}

} // namespace
} // namespace orvo
