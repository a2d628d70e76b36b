#pragma once

#include "directory/representation/PersonRepresentation.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "workspace/WriteOutcome.h"

#include <QObject>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orvo {

class EditorialClient;

// The link editor's input and save: the representative to link (a contact
// found by the search, or one created with the link), the role and scope; in
// change-agent mode the replaced link's role, scope and agency stay. It
// builds the details of the link and keeps one operation id per distinct
// input: a retry of the same input carries the same id, a change a new one.
// It never writes itself: the opener's `persist` does.
//
// Linking a person (no link replaced, no organisation, no story) also picks
// the agency: the workspace's agencies load for each chosen representative,
// the one agency they work for is preselected, and the save waits until the
// load for the current choice has completed. Linking a contact to a brand or
// creative agency asks the association and a role instead; a story's review
// asks where the representation is known from.
class RepresentationLinkEditorModel final : public QObject
{
    Q_OBJECT

public:
    // The code of a write the console's own request guard refused before
    // sending (a read-only workspace, a paused session): its sentence is
    // shown as it stands.
    static constexpr char kGuardRefusalCode[] = "console_guard";

    static constexpr char kChooseExistingCode[] = "choose_existing_contact";
    // The code of a save kept back because an earlier unclear save could not
    // be settled: its sentence is shown as it stands.
    static constexpr char kEarlierUnsettledCode[] = "console_earlier_unsettled";
    static QString earlierUnsettledText();

    // The kind of brand-library organisation a contact is linked to.
    enum class Organisation { brand, creativeAgency };

    struct Inputs
    {
        QString subjectName;
        std::optional<PersonRepresentation::Link> replacing;
        // The agency reads go through it.
        std::shared_ptr<EditorialClient> client;
        std::optional<Organisation> organisation;
        // Story creation's view of its pending actions, shown under "Source";
        // set, it also asks for the source of the representation.
        std::function<QWidget *(QWidget *parent)> storyRecovery;
        std::optional<EditorialIdentity> initialPerson;
        bool canCreate = true;
        bool canLink = true;
        bool hasPendingChange = false;
        std::function<void()> close;
        // Run after a write that was applied.
        std::function<QCoro::Task<void>()> saved;
        // The opener's write of (operation id, details); answers its outcome.
        std::function<QCoro::Task<WriteOutcome>(QUuid, EditorialJSON::Object)> persist;
        // The opener's write of changed input after a save of this editor
        // whose end stayed unclear: (operation id, details, that save's
        // operation id). It settles that save first, so one editor makes one
        // link. Without it, `persist` takes the changed input.
        std::function<QCoro::Task<WriteOutcome>(QUuid, EditorialJSON::Object, QUuid)> persistAfterUnclear;
        // Ends the replaced link (change-agent mode only).
        std::function<QCoro::Task<WriteOutcome>()> removeCurrentAgent;
    };

    static constexpr char kAgenciesProcedure[] = "orvo_tovel_representation_agencies";
    static constexpr char kAgentAgenciesProcedure[] = "orvo_tovel_agent_agencies";

    // Wire values, in menu order.
    static const QStringList &capacities();

    explicit RepresentationLinkEditorModel(Inputs inputs, QObject *parent = nullptr);

    const Inputs &inputs() const noexcept { return m_inputs; }
    // Names a capacity or an association as the menus show it ("Agent").
    static QString capitalised(const QString &text);
    QString title() const;
    QString footerCaption() const;

    // --- input ---
    const std::optional<EditorialIdentity> &chosen() const noexcept { return m_chosen; }
    void choose(std::optional<EditorialIdentity> person);
    const QString &query() const noexcept { return m_query; }
    void setQuery(QString query);
    bool creating() const noexcept { return m_creating; }
    // "Create and link a contact": the query's first word is the first name,
    // the rest the last name.
    void startCreating();
    // "Choose existing contact": back to the search; the typed values stay.
    void chooseExisting();
    QString firstName, lastName, email, phone;
    QString capacity = QStringLiteral("agent");
    QString scope;
    QString association = QStringLiteral("works_for");
    QString role;
    QString provenance;
    void edited(); // after a direct change of the fields above

    bool personMode() const;
    bool storyMode() const { return static_cast<bool>(m_inputs.storyRecovery); }

    // --- the agency (person mode) ---
    // "-" or the chosen person's contact id, member id or name; "/" and the
    // reload count.
    QString agencyLoadKey() const;
    // Loads the workspace's agencies and the chosen representative's; a
    // newer load, or another choice meanwhile, makes its answer count for
    // nothing. Never throws.
    QCoro::Task<void> loadAgencies();
    // Starts a load for the current key unless one for it already runs.
    void startAgencyLoad();
    const std::optional<QList<PersonRepresentation::Agency>> &agencies() const noexcept { return m_agencies; }
    bool agencyError() const noexcept { return m_agencyError; }
    const std::optional<QString> &loadedFor() const noexcept { return m_loadedFor; }
    // "Reload agency choices".
    void reloadAgencies();
    const std::optional<QUuid> &agencyId() const noexcept { return m_agencyId; }
    // A suggestion's id; a text that is no UUID clears the choice. The query empties.
    void chooseAgency(const QString &id);
    // "No agency".
    void clearAgency();
    const QString &agencyQuery() const noexcept { return m_agencyQuery; }
    void setAgencyQuery(QString query);
    bool agencyPresented() const noexcept { return m_agencyPresented; }
    void setAgencyPresented(bool presented);
    QList<PersonRepresentation::Agency> filteredAgencies() const;
    // The chosen agency, when the loaded list holds it.
    std::optional<PersonRepresentation::Agency> chosenAgency() const;

    QString fullName() const;
    bool canSave() const;
    // None when there is nobody to link.
    std::optional<EditorialJSON::Object> details() const;
    bool hasUnsavedEdits() const;

    // --- save and close ---
    bool saving() const noexcept { return m_saving; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const QUuid &operation() const noexcept { return m_operation; }
    QCoro::Task<void> save();
    // Closes, or asks first when something typed would be lost.
    void requestClose();
    bool confirmingDiscard() const noexcept { return m_confirmDiscard; }
    void answerDiscard(bool discard);

    // --- the agent removal (change-agent mode) ---
    bool confirmingRemoval() const noexcept { return m_confirmingRemoval; }
    void setConfirmingRemoval(bool confirming);
    QString removalMessage() const;
    QCoro::Task<void> removeAgent();
    static QString removalFailedText();

    // Escape: the removal question, else the agency panel, else the close request.
    void handleExitCommand();

    // The text a failed save shows under the fields; a story shows the
    // failure's own words.
    static QString failureText(const WriteOutcome &outcome, bool storyMode = false);

signals:
    void changed();

private:
    // Runs a save or a removal: saving while it runs, the opener's `saved`
    // once applied, else the failure's text.
    QCoro::Task<void> runSaving(QCoro::Task<WriteOutcome> write, std::function<QString(const WriteOutcome &)> failure);

    Inputs m_inputs;
    std::optional<EditorialIdentity> m_chosen;
    QString m_query;
    bool m_creating = false;
    bool m_saving = false;
    QUuid m_operation = QUuid::createUuid();
    // The last save whose end stayed unclear and that no save settled since.
    std::optional<QUuid> m_unsettled;
    std::optional<EditorialJSON::Object> m_prior;
    std::optional<QString> m_error;
    bool m_confirmDiscard = false;

    std::optional<QList<PersonRepresentation::Agency>> m_agencies;
    bool m_agencyError = false;
    int m_agencyReload = 0;
    std::optional<QString> m_loadedFor;
    std::optional<QUuid> m_agencyId;
    QString m_agencyQuery;
    bool m_agencyPresented = false;
    quint64 m_agencyRun = 0;
    std::optional<QString> m_runningKey;
    bool m_confirmingRemoval = false;
};

// Splits at white space, empty pieces left out; at most `maxSplits` splits,
// the rest after the white space that ended the last piece kept unchanged.
QStringList splitOnWhitespace(const QString &text, int maxSplits = -1);

// The editor's inputs as one forward-declarable type, for the seams that hand
// the editor to other areas.
struct RepresentationLinkEditorInputs
{
    RepresentationLinkEditorModel::Inputs inputs;
};

} // namespace orvo
