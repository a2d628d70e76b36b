// A seeded walk over the Directory's contact edits: the operator opens the
// contact form over a contact (or a new one), types into any of its fields,
// saves, presses again, closes and reopens; a colleague changes the same
// contacts on the stand-in; the network loses, refuses and holds back
// requests (the book's reads and the checks too); the session pauses, turns
// read-only and recovers. After every step and after a settle with the
// faults off the write rules must hold. A failing seed prints its steps.
#include "directory/state/DirectoryStateTestSupport.h"

#include "support/WriteFaultMatrix.h"

#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "localbackend/HttpResponse.h"

#include <QJsonDocument>

#include <array>
#include <random>

namespace orvo::test {
namespace {

using F = LegacyContactField;

// The stand-in's column of each form field, in the form's order.
const std::array<const char *, kLegacyContactFieldCount> kColumns = {
    "first_name",       "last_name",       "primary_email",  "secondary_email",  "phone",          "organization",
    "role_title",       "city",            "country",        "notes",            "talent_type",    "pronouns",
    "artist_name",      "preferred_language", "date_of_birth", "shoe_size",      "clothing_size",  "instagram_handle",
    "tiktok_handle",    "youtube_handle",  "website",        "address_line_1",   "address_line_2", "postal_code",
    "state_province",   "formatted_address", "agent_name",   "agent_email",      "agent_phone",    "manager_name",
    "manager_email",    "manager_phone",   "publicist_name", "publicist_email",  "publicist_phone",
};

QString columnOf(int field)
{
    return QString::fromLatin1(kColumns.at(std::size_t(field)));
}

// Texts that have broken consoles before: markup and "&", emoji and accents,
// blanks around, an empty field.
const QStringList kTexts = {
    QStringLiteral("Ana & Co"),
    QStringLiteral("<b>x</b>"),
    QStringLiteral("Zoë Ørsted"),
    QStringLiteral("Café 🎬 Noir"),
    QStringLiteral("  padded  "),
    QString(),
    QStringLiteral("Line one\nline two"),
    QStringLiteral("1999-12-31"),
    QStringLiteral("2000-01-01"),
    QStringLiteral("+44 20 7946 0958"),
    QStringLiteral("a@b.test"),
};

// A colleague's values: as their own console would send them (trimmed).
const QStringList kColleagueTexts = {
    QStringLiteral("Colleague & Partners"),
    QStringLiteral("Jürgen"),
    QStringLiteral("🎞 Studio"),
    QStringLiteral("c@colleague.test"),
};

const QStringList kHandles = {QStringLiteral("ana.co"), QStringLiteral("@zoe_99"), QString(),
                              QStringLiteral("https://instagram.com/cafe.noir")};

// The operator's open form.
struct Form
{
    std::shared_ptr<LegacyContactFormModel> model;
    bool dismissed = false;
    std::optional<QUuid> contact; // none: a create
    // What the operator typed, by field.
    std::map<int, QString> typed;
    // The first name of a create (what tells its contact apart).
    QString createName;
};

class DirectoryContactWalkTest : public DirectoryStateTest
{
protected:
    static QUuid idOf(const QJsonObject &row) { return *parseUuidText(row.value(QStringLiteral("id")).toString()); }


    // --- the walk's bookkeeping ---
    void step(const QString &what) { m_trace.append(QString::number(m_trace.size() + 1) + u' ' + what); }
    std::string traceText() const
    {
        return (QStringLiteral("seed ") + QString::number(m_seed) + QStringLiteral(":\n  ") + m_trace.join(QStringLiteral("\n  ")))
            .toStdString();
    }
    std::size_t draw(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng); }
    bool chance(int percent) { return int(draw(100)) < percent; }

    QJsonObject *onStandIn(const QUuid &id) { return directory->legacyContact(uuidText(id)); }
    static QString columnText(const QJsonObject &row, const QString &column)
    {
        const QJsonValue value = row.value(column);
        return value.isString() ? value.toString() : QString();
    }
    QStringList standInColumns(const QUuid &id)
    {
        QStringList values;
        const QJsonObject *row = onStandIn(id);
        for (int field = 0; field < kLegacyContactFieldCount; ++field)
            values.append(row ? columnText(*row, columnOf(field)) : QString());
        return values;
    }
    int contactsNamed(const QString &first) const
    {
        return int(std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [&](const QJsonObject &row) {
            return row.value(QStringLiteral("first_name")).toString() == first;
        }));
    }
    qsizetype updatesSent() const { return standIn.rpcRequests(QString::fromLatin1(LegacyContactsService::kUpdateProcedure)).size(); }
    qsizetype createsSent() const { return standIn.rpcRequests(QString::fromLatin1(LegacyContactsService::kCreateProcedure)).size(); }

    // --- the operator ---
    void openForm(std::optional<QUuid> contact)
    {
        closeForm();
        LegacyContactFormMode mode = LegacyContactFormMode::create();
        if (contact) {
            const QList<LegacyContact> &book = store->legacyContacts();
            const auto held = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == *contact; });
            if (held == book.cend())
                return; // not in the book as read: nothing to open
            mode = LegacyContactFormMode::edit(*held);
        }
        m_form.emplace();
        m_form->contact = contact;
        m_form->model = LegacyContactFormModel::make(LegacyContactFormSetup::forStore(*store, std::move(mode)));
        m_form->model->setDuplicateCheckDelay(std::chrono::milliseconds(1));
        m_form->model->prepareFields();
        QObject::connect(m_form->model.get(), &LegacyContactFormModel::dismissRequested, m_form->model.get(),
                         [this, model = m_form->model.get()] {
                             if (m_form && m_form->model.get() == model)
                                 m_form->dismissed = true;
                         });
        if (!contact) {
            m_form->createName = QStringLiteral("Walk%1").arg(++m_creates);
            type(int(F::firstName), m_form->createName);
        }
    }
    void closeForm()
    {
        if (!m_form)
            return;
        // A save still out keeps the model alive; what it shows is no longer looked at.
        m_form.reset();
    }
    void type(int field, const QString &text)
    {
        m_form->model->setText(static_cast<F>(field), text);
        m_form->typed[field] = text;
    }
    QString drawnText(int field)
    {
        if (field == int(F::instagramHandle))
            return kHandles.at(qsizetype(draw(std::size_t(kHandles.size()))));
        if (field == int(F::firstName) && m_form && !m_form->contact)
            return m_form->createName + kTexts.at(qsizetype(draw(4)));
        return kTexts.at(qsizetype(draw(std::size_t(kTexts.size()))));
    }

    // The save button: pressed only while it is on (a click on a button that
    // is off does nothing), and once or twice.
    void press(bool twice)
    {
        if (!m_form->model->canPressSave())
            return;
        m_form->model->save();
        if (twice && m_form->model->canPressSave())
            m_form->model->save();
    }

    // --- the rules after one save ---
    void checkSave(const QStringList &before, qsizetype updatesBefore, qsizetype createsBefore)
    {
        if (!m_form || m_form->model->saving())
            return; // still out (an answer held back): judged once it lands
        LegacyContactFormModel &model = *m_form->model;
        const bool saved = m_form->dismissed && !model.saveError();
        const std::optional<QString> &error = model.saveError();
        const bool unclear = error && (error->contains(QStringLiteral("may have been")) || error->contains(QStringLiteral("lost"))
                                       || *error == QLatin1String(WriteOutcome::kUnclearText)
                                       || *error == QLatin1String(WriteOutcome::kCheckingText));
        if (m_form->contact) {
            const QList<localbackend::HttpRequest> updates =
                standIn.rpcRequests(QString::fromLatin1(LegacyContactsService::kUpdateProcedure));
            if (saved && updates.size() > updatesBefore) {
                // Shown is true: the stand-in holds every field as the save sent it.
                const QJsonObject sent = QJsonDocument::fromJson(updates.last().body).object();
                const QJsonObject *row = onStandIn(*m_form->contact);
                ASSERT_NE(row, nullptr) << "shown saved, the contact is gone\n" << traceText();
                for (auto it = sent.begin(); it != sent.end(); ++it) {
                    const QString column = it.key().mid(2);
                    if (it.key() == QLatin1String("p_contact_id") || it.key() == QLatin1String("p_is_vip") || !it->isString())
                        continue;
                    EXPECT_EQ(columnText(*row, column), it->toString())
                        << "shown saved, " << column.toStdString() << " not held\n" << traceText();
                }
            }
            if (saved) {
                // Nothing lost: what the operator did not type is as it was before the save.
                const QStringList after = standInColumns(*m_form->contact);
                for (int field = 0; field < kLegacyContactFieldCount; ++field) {
                    if (m_form->typed.count(field) || field == int(F::firstName) || field == int(F::lastName))
                        continue;
                    EXPECT_EQ(after.at(field), before.at(field))
                        << columnOf(field).toStdString() << " changed by a save that did not type it (a colleague's "
                        << "value overwritten?)\n" << traceText();
                }
            }
            if (error && !unclear && updatesSent() >= updatesBefore) {
                // Shown as not saved: not held (nothing changed on the stand-in).
                EXPECT_EQ(standInColumns(*m_form->contact), before)
                    << "shown not saved (" << error->toStdString() << ") yet changed\n" << traceText();
            }
        } else {
            const int made = contactsNamed(legacy_form::trimmedBlanks(model.text(F::firstName)));
            // Once: a create is made at most once, however often it is pressed.
            EXPECT_LE(made, 1) << "a create made " << made << " contacts\n" << traceText();
            if (saved) {
                EXPECT_EQ(made, 1) << "shown created, no contact\n" << traceText();
            }
            if (error && !unclear && createsSent() > createsBefore) {
                EXPECT_EQ(made, 0) << "shown not created (" << error->toStdString() << ") yet made\n" << traceText();
            }
        }
        // Input kept: a form that did not close still reads what was typed.
        if (!m_form->dismissed) {
            for (const auto &[field, text] : m_form->typed) {
                EXPECT_EQ(model.text(static_cast<F>(field)).toStdString(), text.toStdString())
                    << "typed " << columnOf(field).toStdString() << " lost\n" << traceText();
            }
        }
    }

    // Waits for a save to end, unless an answer is held back.
    void awaitSave()
    {
        if (!m_form)
            return;
        auto model = m_form->model;
        waitUntil([&] { return !model->saving() || !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes);
        // A little longer for what follows the receipt (the photo and preferences steps).
        waitUntil([&] { return !model->saving(); }, std::chrono::milliseconds(200));
    }

    // --- the network ---
    void armFault()
    {
        using localbackend::Fault;
        const std::array<QString, 4> targets = {
            QString::fromLatin1(LegacyContactsService::kUpdateProcedure),
            QString::fromLatin1(LegacyContactsService::kCreateProcedure),
            pageProcedure(),
            QStringLiteral("orvo_tovel_get_legacy_contact"),
        };
        const QString procedure = targets.at(draw(targets.size()));
        switch (draw(6)) {
        case 0:
            step(QStringLiteral("network: %1 refused (400)").arg(procedure));
            standIn.addFault(StandIn::rpcMatch(procedure),
                             Fault::respond(write_fault_detail::postgrestError(400, "22023", "Refused for the test.")));
            break;
        case 1:
            step(QStringLiteral("network: %1 fails (500)").arg(procedure));
            standIn.addFault(StandIn::rpcMatch(procedure),
                             Fault::respond(write_fault_detail::postgrestError(500, "XX000", "Failed for the test.")));
            break;
        case 2:
            step(QStringLiteral("network: %1 applied, answer dropped").arg(procedure));
            standIn.addFault(StandIn::rpcMatch(procedure), Fault::applyThenDrop());
            break;
        case 3:
            step(QStringLiteral("network: %1 applied, then 504").arg(procedure));
            standIn.addFault(StandIn::rpcMatch(procedure),
                             Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
            break;
        case 4:
            step(QStringLiteral("network: %1 held back").arg(procedure));
            standIn.addFault(StandIn::rpcMatch(procedure), Fault::suspend());
            break;
        default:
            step(QStringLiteral("network: %1 says no (false)").arg(procedure));
            standIn.addFault(StandIn::rpcMatch(procedure), Fault::respond(write_fault_detail::okBody("false")));
            break;
        }
    }

    // --- a colleague: straight into the stand-in ---
    void colleagueWrites()
    {
        const QUuid id = m_ids.at(qsizetype(draw(std::size_t(m_ids.size()))));
        int field = int(draw(kLegacyContactFieldCount));
        if (field == int(F::instagramHandle) || field == int(F::firstName) || field == int(F::lastName))
            field = int(F::organization);
        const QString value = kColleagueTexts.at(qsizetype(draw(std::size_t(kColleagueTexts.size()))));
        step(QStringLiteral("colleague: %1 of contact %2 = \"%3\"").arg(columnOf(field)).arg(m_ids.indexOf(id)).arg(value));
        QJsonObject *row = onStandIn(id);
        if (!row)
            return;
        row->insert(columnOf(field), value);
        row->insert(QStringLiteral("updated_at"), QStringLiteral("2026-12-31T23:59:%1Z").arg(m_trace.size() % 60, 2, 10, QLatin1Char('0')));
        ++directory->version;
    }

    // --- the session ---
    void sessionMoves()
    {
        switch (draw(3)) {
        case 0:
            step(QStringLiteral("session: read-only"));
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
            break;
        case 1:
            step(QStringLiteral("session: paused"));
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
            m_paused = true;
            break;
        default:
            step(QStringLiteral("session: back"));
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
            ReadOnlyGuardURLProtocol::setSessionState(m_liveSession);
            m_paused = false;
            if (appState().sessionGate() == TovelSessionGate::recovering)
                await(appState().handleRecovered(), kStandInFinishes);
            break;
        }
    }

    // One step drawn at random.
    void randomStep()
    {
        const std::size_t kind = draw(100);
        if (kind < 14) {
            const std::size_t which = draw(std::size_t(m_ids.size()) + 1);
            if (which == std::size_t(m_ids.size())) {
                step(QStringLiteral("operator: opens a new contact"));
                openForm(std::nullopt);
            } else {
                step(QStringLiteral("operator: opens contact %1").arg(which));
                openForm(m_ids.at(qsizetype(which)));
            }
        } else if (kind < 40) {
            if (!m_form)
                return;
            const int field = int(draw(kLegacyContactFieldCount));
            const QString text = drawnText(field);
            step(QStringLiteral("operator: types %1 = \"%2\"").arg(columnOf(field), text));
            type(field, text);
        } else if (kind < 58) {
            if (!m_form)
                return;
            const bool twice = chance(25);
            step(twice ? QStringLiteral("operator: presses save twice") : QStringLiteral("operator: presses save"));
            const QStringList before = m_form->contact ? standInColumns(*m_form->contact) : QStringList();
            const qsizetype updates = updatesSent();
            const qsizetype creates = createsSent();
            const bool couldPress = m_form->model->canPressSave();
            press(twice);
            if (!couldPress) {
                // Says why: a press on a button that is off sends nothing.
                EXPECT_EQ(updatesSent(), updates) << traceText();
                EXPECT_EQ(createsSent(), creates) << traceText();
                return;
            }
            awaitSave();
            checkSave(before, updates, creates);
            // The view closes a form that says it is done.
            if (m_form && m_form->dismissed)
                closeForm();
        } else if (kind < 64) {
            if (!m_form)
                return;
            step(QStringLiteral("operator: closes the form"));
            closeForm();
        } else if (kind < 72) {
            step(QStringLiteral("operator: reads the book again"));
            Running reading(store->refreshContacts(true));
            if (!reading.finish(std::chrono::milliseconds(2000)))
                step(QStringLiteral("  (the read is held back)"));
        } else if (kind < 77) {
            const QUuid id = m_ids.at(qsizetype(draw(std::size_t(m_ids.size()))));
            const QList<LegacyContact> &book = store->legacyContacts();
            const auto held = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == id; });
            if (held == book.cend())
                return;
            step(QStringLiteral("operator: stars contact %1").arg(m_ids.indexOf(id)));
            Running starring(store->setLegacyContactVIP(id, held->isVip));
            starring.finish(std::chrono::milliseconds(2000));
        } else if (kind < 86) {
            colleagueWrites();
        } else if (kind < 94) {
            armFault();
        } else if (kind < 97) {
            step(QStringLiteral("network: held answers released"));
            standIn.releaseSuspended();
            if (m_form)
                awaitSave();
        } else {
            sessionMoves();
        }
    }

    // Faults off, the session back, held answers out; then the store shows
    // what the stand-in holds, nothing is busy, and an open form saves.
    void settle()
    {
        step(QStringLiteral("settle"));
        standIn.clearFaults();
        standIn.releaseSuspended();
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        ReadOnlyGuardURLProtocol::setSessionState(m_liveSession);
        if (m_form) {
            auto model = m_form->model;
            ASSERT_TRUE(waitUntil([&] { return !model->saving(); }, kStandInFinishes)) << "the save ends\n" << traceText();
        }
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        await(store->refreshContacts(true), kStandInFinishes);
        for (const QUuid &id : m_ids) {
            const QList<LegacyContact> &book = store->legacyContacts();
            const auto held = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == id; });
            ASSERT_NE(held, book.cend()) << "contact " << m_ids.indexOf(id) << " missing from the book\n" << traceText();
            const QStringList kept = standInColumns(id);
            for (int field = 0; field < kLegacyContactFieldCount; ++field) {
                EXPECT_EQ(legacy_form::storedValue(*held, static_cast<F>(field)).toStdString(), kept.at(field).toStdString())
                    << "the book shows " << columnOf(field).toStdString() << " of contact " << m_ids.indexOf(id)
                    << " unlike the stand-in\n" << traceText();
            }
        }
        // Every create made at most once.
        for (int n = 1; n <= m_creates; ++n) {
            const QString prefix = QStringLiteral("Walk%1").arg(n);
            int made = 0;
            for (const QJsonObject &row : directory->legacy) {
                const QString first = row.value(QStringLiteral("first_name")).toString();
                if (first == prefix || (first.startsWith(prefix) && !first.at(prefix.size()).isDigit()))
                    ++made;
            }
            EXPECT_LE(made, 1) << prefix.toStdString() << " made " << made << " times\n" << traceText();
        }
        // An open form that did not close saves now.
        if (m_form && !m_form->dismissed && m_form->model->canPressSave()) {
            const QStringList before = m_form->contact ? standInColumns(*m_form->contact) : QStringList();
            const qsizetype updates = updatesSent();
            const qsizetype creates = createsSent();
            m_form->model->save();
            awaitSave();
            checkSave(before, updates, creates);
            EXPECT_TRUE(m_form->dismissed) << "the form saves once the faults are off: "
                                           << m_form->model->saveError().value_or(QString()).toStdString() << '\n'
                                           << traceText();
        }
    }

    void walk(quint64 seed, int steps)
    {
        m_seed = seed;
        m_rng.seed(seed);
        m_liveSession = ReadOnlyGuardURLProtocol::sessionState();
        directory->pageSize = 2; // the book comes in pages: a read can fail halfway
        for (const char *name : {"Ada", "Bo", "Cy"}) {
            QJsonObject row = addLegacy(QString::fromLatin1(name));
            row.insert(QStringLiteral("organization"), QStringLiteral("Orig & Co"));
            row.insert(QStringLiteral("phone"), QStringLiteral("+1 555 0100"));
            directory->legacy.last() = row;
            m_ids.append(idOf(row));
        }
        await(store->refreshContacts(true), kStandInFinishes);
        for (int n = 0; n < steps && !HasFatalFailure(); ++n) {
            randomStep();
            if (HasFailure())
                break;
        }
        if (!HasFailure())
            settle();
        closeForm();
        standIn.clearFaults();
        standIn.releaseSuspended();
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        ReadOnlyGuardURLProtocol::setSessionState(m_liveSession);
        if (HasFailure())
            std::cerr << "Replay: " << traceText() << std::endl;
    }

    quint64 m_seed = 0;
    std::mt19937_64 m_rng;
    QStringList m_trace;
    QList<QUuid> m_ids;
    std::optional<Form> m_form;
    int m_creates = 0;
    bool m_paused = false;
    TovelBackendSessionState m_liveSession = TovelBackendSessionState::active;
};

class DirectoryContactWalkSeeds : public DirectoryContactWalkTest, public ::testing::WithParamInterface<quint64>
{
};

TEST_P(DirectoryContactWalkSeeds, HoldsTheWriteRules)
{
    walk(GetParam(), 60);
}

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryContactWalkSeeds, ::testing::Range<quint64>(1, 9));

// Walks that found a fault, replayed as they ran: the seed and its steps.
struct FoundTrace
{
    const char *name;
    quint64 seed;
    int steps;
};

class DirectoryContactWalkTraces : public DirectoryContactWalkTest, public ::testing::WithParamInterface<FoundTrace>
{
};

TEST_P(DirectoryContactWalkTraces, HoldsTheWriteRules)
{
    walk(GetParam().seed, GetParam().steps);
}

const FoundTrace kFoundTraces[] = {
    // A colleague changes a field, the operator edits another from a book
    // read before: the save wrote the whole form back over the colleague's value.
    {"EditOverAColleaguesField", 8, 6},
};

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryContactWalkTraces, ::testing::ValuesIn(kFoundTraces),
                         [](const ::testing::TestParamInfo<FoundTrace> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
