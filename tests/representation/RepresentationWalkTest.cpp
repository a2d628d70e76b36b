// A person's representation in the seeded walk (see support/SeededWalk.h):
// the link editor's link of a Directory contact and its change of agent
// (capacity and scope drawn), the section's unlink, the section read again,
// under a colleague changing the same links on the stand-in, every network
// fault on the writes and the reads, the session's moves.
#include "representation/RepresentationFixture.h"

#include "support/NamedWalkTrace.h"
#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>

namespace orvo::test {
namespace {

struct LinkPress
{
    QString what;
    QString name;  // the representative linked (empty: an unlink)
    QString scope; // as typed
    QUuid unlinked;
    int step = 0;
    ShownOutcome shown;
};

class RepresentationWalkStore final : public WalkStore
{
public:
    using Editor = std::function<std::unique_ptr<RepresentationLinkEditorModel>(RepresentationSectionModel &,
                                                                                std::optional<PersonRepresentation::Link>)>;

    RepresentationWalkStore(std::shared_ptr<localbackend::DirectoryStandIn> directory, QString subject,
                            std::function<std::unique_ptr<RepresentationSectionModel>()> section, Editor editor,
                            std::function<EditorialIdentity(int)> representative, const int &saves)
        : m_directory(std::move(directory))
        , m_subject(std::move(subject))
        , m_makeSection(std::move(section))
        , m_editor(std::move(editor))
        , m_representative(std::move(representative))
        , m_saves(saves)
    {
    }

    QString name() const override { return QStringLiteral("representation"); }

    void open() override
    {
        m_section = m_makeSection();
        await(m_section->load(false), kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto shown = [this] { return m_section->record() && !m_section->record()->links.isEmpty(); };
        return {
            {QStringLiteral("link"), [this](WalkRandom &r) { return link(r, false); }, [this] { return !m_section->linking(); }},
            {QStringLiteral("change-agent"), [this](WalkRandom &r) { return link(r, true); },
             [this, shown] { return shown() && !m_section->linking(); }},
            {QStringLiteral("unlink"), [this](WalkRandom &r) { return unlink(r); },
             [this, shown] { return shown() && !m_section->unlinking(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_section->load(true); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {{QStringLiteral("rescope"), [this](WalkRandom &r) { return colleagueRescopes(r); },
                 [this] { return !links().isEmpty(); }}};
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("link"), StandIn::rpcMatch(QString::fromLatin1(RepresentationSectionModel::kLinkProcedure)), true},
            {QStringLiteral("end"), StandIn::rpcMatch(QString::fromLatin1(RepresentationSectionModel::kEndProcedure)), true},
            {QStringLiteral("read"), StandIn::rpcMatch(QString::fromLatin1(PersonRepresentation::kProcedure)), false},
        };
    }

    std::vector<WalkControl> controls() override
    {
        return {{QStringLiteral("link"), [this] { return !m_section->writeRefusal(); },
                 [this] { return m_section->writeRefusal().value_or(QString()); }, {}}};
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        for (const LinkPress &press : m_ended)
            judge(press, view.ledger, checks);
        m_ended.clear();
        for (const QString &name : m_names) {
            int count = 0;
            for (const QJsonValue &l : links())
                count += l.toObject().value("person").toObject().value("name").toString() == name;
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("%1 is linked %2 times").arg(name).arg(count));
        }
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> reading = m_section->load(true);
        co_await std::move(reading);
    }

    bool busy() const override { return m_section->linking() || m_section->unlinking(); }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        const std::optional<PersonRepresentation> record = m_section->record();
        if (!record) {
            checks.fail(WalkRule::settles, QStringLiteral("no representation shown after the settle: ")
                                               + m_section->error().value_or(QStringLiteral("(no word)")));
            return;
        }
        QStringList shown;
        for (const PersonRepresentation::Link &l : record->links)
            shown.append(l.person.name + u'|' + l.scope);
        QStringList kept;
        for (const QJsonValue &value : links()) {
            const QJsonObject l = value.toObject();
            kept.append(l.value("person").toObject().value("name").toString() + u'|' + l.value("scope").toString());
        }
        shown.sort();
        kept.sort();
        checks.expect(WalkRule::settles, shown == kept,
                      QStringLiteral("the links shown (%1) are not the stand-in's (%2)").arg(shown.join(u','), kept.join(u',')));
    }

private:
    static QString endPath()
    {
        return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(RepresentationSectionModel::kEndProcedure);
    }
    QJsonArray links() const { return m_directory->representations.value(m_subject).value("links").toArray(); }

    QCoro::Task<void> link(WalkRandom &random, bool replacing)
    {
        std::optional<PersonRepresentation::Link> replaced;
        if (replacing) {
            // A trace replays its steps whether or not they can be made now.
            const std::optional<PersonRepresentation> record = m_section->record();
            if (!record || record->links.isEmpty())
                co_return;
            replaced = record->links.at(random.below(int(record->links.size())));
        }
        std::unique_ptr<RepresentationLinkEditorModel> editor = m_editor(*m_section, replaced);
        const EditorialIdentity person = m_representative(int(m_names.size()) + 1);
        m_names.append(person.name);
        editor->choose(person);
        static const QStringList capacities{QStringLiteral("agent"), QStringLiteral("manager"), QStringLiteral("publicist")};
        editor->capacity = capacities.at(random.below(capacities.size()));
        editor->scope = walk_values::text(random, 120);
        LinkPress press{replacing ? QStringLiteral("the agent change") : QStringLiteral("the link"), person.name, editor->scope, {}, step(), {}};
        if (!editor->canSave())
            co_return;
        const int savesBefore = m_saves;
        QCoro::Task<void> saving = editor->save();
        co_await std::move(saving);
        press.shown = m_saves > savesBefore ? ShownOutcome::success() : shownFromErrorText(editor->error());
        if (m_saves == savesBefore && !editor->error())
            press.shown = {};
        // An agent change keeps the replaced link's scope.
        if (replacing)
            press.scope.clear();
        m_ended.push_back(press);
    }
    QCoro::Task<void> unlink(WalkRandom &random)
    {
        const std::optional<PersonRepresentation> record = m_section->record();
        if (!record || record->links.isEmpty())
            co_return;
        const QList<PersonRepresentation::Link> shown = record->links;
        const PersonRepresentation::Link target = shown.at(random.below(int(shown.size())));
        bool heldBefore = false;
        for (const QJsonValue &l : links())
            heldBefore = heldBefore || QUuid(l.toObject().value("id").toString()) == target.id;
        const std::optional<QString> errorBefore = m_section->error();
        QCoro::Task<void> unlinking = m_section->unlink(target);
        co_await std::move(unlinking);
        // The operator's own end of a link the stand-in held: a link or an
        // agent change still in flight for it may yet show saved, and was.
        bool heldAfter = false;
        for (const QJsonValue &l : links())
            heldAfter = heldAfter || QUuid(l.toObject().value("id").toString()) == target.id;
        if (heldBefore && !heldAfter)
            m_endedByOperator.append(target.person.name);
        // The section's error line is shared with its reads: judged only when
        // this unlink set it, over a link the stand-in held.
        if (!heldBefore || m_section->error() == errorBefore || !m_section->error())
            co_return;
        LinkPress press{QStringLiteral("the unlink"), QString(), QString(), target.id, step(), {}};
        // A read after the receipt that failed says so in the same line; it is
        // no verdict on the unlink.
        if (*m_section->error() == QStringLiteral("Representation could not be loaded."))
            co_return;
        press.shown = shownFromErrorText(m_section->error());
        m_ended.push_back(press);
    }

    QCoro::Task<void> colleagueRescopes(WalkRandom &random)
    {
        QJsonObject record = m_directory->representations.value(m_subject);
        QJsonArray all = record.value("links").toArray();
        // Drawn inside a request, it may run once the operator's end left no link.
        if (all.isEmpty())
            co_return;
        const int at = random.below(int(all.size()));
        QJsonObject l = all.at(at).toObject();
        l.insert("scope", QStringLiteral("Colleague's ") + walk_values::name(random, 40).trimmed());
        l.insert("revision", l.value("revision").toInteger() + 1);
        all.replace(at, l);
        record.insert("links", all);
        m_directory->representations.insert(m_subject, record);
        ++m_directory->relationshipVersion;
        m_colleagueAt = step();
        co_return;
    }

    void judge(const LinkPress &press, const WalkLedger &ledger, WalkChecks &checks)
    {
        if (press.name.isEmpty()) {
            // Done is an end of this link the stand-in applied: a later agent
            // change replacing the same link ends it too, and that is not the
            // unlink's doing.
            bool ended = false;
            for (const WalkLedger::Answered *a : ledger.applied(endPath()))
                ended = ended || QUuid(a->body.value("p_id").toString()) == press.unlinked;
            if (press.shown.kind == ShownOutcome::Kind::failure)
                checks.expect(WalkRule::shownIsTrue, !ended, press.what + QStringLiteral(" is done, and shown ") + press.shown.text);
            return;
        }
        std::optional<QJsonObject> held;
        for (const QJsonValue &l : links()) {
            if (l.toObject().value("person").toObject().value("name").toString() == press.name)
                held = l.toObject();
        }
        if (press.shown.kind == ShownOutcome::Kind::success) {
            // A link the operator's own unlink ended after the stand-in held it
            // was saved as shown.
            checks.expect(WalkRule::shownIsTrue, held.has_value() || m_endedByOperator.contains(press.name),
                          press.what + QStringLiteral(" of ") + press.name
                              + QStringLiteral(" shown saved, and not on the stand-in"));
            if (held && !press.scope.isEmpty() && m_colleagueAt < press.step) {
                checks.expect(WalkRule::shownIsTrue, walkHoldsText(held->value("scope"), press.scope),
                              press.what + QStringLiteral(" shown saved, and the stand-in's scope is \"%1\", not \"%2\"")
                                               .arg(held->value("scope").toString(), press.scope));
            }
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !held.has_value(),
                          press.what + QStringLiteral(" of ") + press.name + QStringLiteral(" is on the stand-in, and shown ") + press.shown.text);
        }
    }

    std::shared_ptr<localbackend::DirectoryStandIn> m_directory;
    QString m_subject;
    std::function<std::unique_ptr<RepresentationSectionModel>()> m_makeSection;
    Editor m_editor;
    std::function<EditorialIdentity(int)> m_representative;
    const int &m_saves;
    std::unique_ptr<RepresentationSectionModel> m_section;
    QStringList m_names;
    QStringList m_endedByOperator;
    std::vector<LinkPress> m_ended;
    int m_colleagueAt = -1;
};

class RepresentationWalkFixture : public RepresentationEditorTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.representation";
        RepresentationEditorTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    RepresentationWalkStore walkStore()
    {
        return RepresentationWalkStore(
            directory, uuidText(contact).toLower(), [this] { return model(true); },
            [this](RepresentationSectionModel &section, std::optional<PersonRepresentation::Link> replacing) {
                return editor(section, std::move(replacing));
            },
            [this](int n) {
                const QString name = QStringLiteral("Rep %1 Brandt").arg(n);
                const QJsonObject row = addLegacy(name, QStringLiteral("rep%1@atlas.test").arg(n));
                EditorialIdentity identity;
                identity.state = QStringLiteral("available");
                identity.kind = QStringLiteral("directory");
                identity.contactId = QUuid(row.value(QStringLiteral("id")).toString());
                identity.name = name;
                return identity;
            },
            saves);
    }
};

class RepresentationWalkTest : public RepresentationWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(RepresentationWalkTest, HoldsTheSixRules)
{
    RepresentationWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class RepresentationWalkTraceTest : public RepresentationWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(RepresentationWalkTraceTest, Holds)
{
    RepresentationWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // The colleague's rescope, drawn while a link was there, ran inside the
    // read after the link had gone and rescoped a link past the end (a crash).
    {"AColleagueRescopesNoLinkThatIsGone",
     "seed 491: net:release; net:release; colleague:rescope; net:LostThenCheckFails@link; net:release; op:reload; "
     "session:paused; op:reload; op:link; session:back; inside:rescope@read; op:link; op:unlink; op:reload; "
     "net:ServerErrorNotApplied@end; op:reload; net:Late@read; keychain:ok; net:AppliedThen504@end; op:reload; "
     "net:AppliedThen504@end; op:link; op:reload; net:RefusedWithCode@link"},
    // The operator's own unlink ended a link whose agent change was still
    // out: the change was saved, and the link gone by the operator's hand.
    // Replayed, an unlink or a change can also come where no link is shown
    // (the run drew it while one was): it took a link of none (a crash).
    {"AnAgentChangeTheOperatorUnlinkedBeforeItEnded",
     "seed 2874: op:link; colleague:rescope; keychain:ok; inside:rescope@link; op:reload; net:release; op:change-agent; "
     "inside:rescope@read; op:unlink; net:AppliedThen504@link; keychain:ok; op:reload; colleague:rescope; op:change-agent; "
     "op:reload; net:AppliedThenDropped@end; net:release; net:AppliedThenTimedOut@link; op:link; net:Late@read; op:reload; "
     "net:release; op:reload; net:AppliedThenReadFails@link; op:reload; session:back; op:reload; op:link; net:release; "
     "op:change-agent; net:AppliedThenReadFails@link; keychain:ok; op:unlink; op:reload; op:reload; op:change-agent; "
     "keychain:ok; op:reload; keychain:refusing; op:unlink"},
    // An unlink refused with a 500, its check read held: the agent change
    // pressed next replaced the same link, so it was gone by the end, and
    // the unlink, never applied, was rightly shown failed.
    {"AnUnlinkRefusedThenItsLinkReplaced",
     "seed 632: net:ServerErrorNotApplied@end; net:Late@read; op:unlink; op:change-agent"},
};

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
