#pragma once

#include "directory/representation/PersonRepresentation.h"
#include "editorial/EditorialIdentity.h"
#include "platform/async/TaskSlot.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class DirectoryState;
class EditorialClient;

// A write's own "no" in a raw answer (false, success false, an error without
// success); none for any other answer, also one that is not JSON.
std::optional<WriteOutcome> representationAnswerRefusal(const QByteArray &body, const QString &refusedText);

// The reason a definite refusal gave: its code's sentence, else the words the
// answer or the console said it with; none for a lost answer and for a
// refusal that gave no reason (the console's plain "not saved").
std::optional<QString> representationRefusalReason(const WriteOutcome &outcome);

// `done` ("The link was not saved.") followed by the refusal's reason, or
// `fallback` when it gave none.
QString representationRefusalText(const WriteOutcome &outcome, const QString &done, const QString &fallback);

// The representation section of one person record: which record it shows,
// its loads (the latest started wins), the rows each layer lists and the
// unlink flow. Reads go through the Directory store when one is given, else
// straight to the backend; the unlink goes through the store base's write
// helper and is followed by a forced reload and the embedding record's
// `changed`.
class RepresentationSectionModel final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kEndProcedure[] = "orvo_tovel_end_person_representative";
    static constexpr char kLinkProcedure[] = "orvo_tovel_link_person_representative";

    // Which side of the representation is shown.
    enum class Layer { tenant, member, combined };
    // What the body shows, decided afresh each time in this order.
    enum class Body { error, record, unavailable, loading };

    // The editorial desk's copy of the person's representation.
    struct DeskEntry
    {
        // Only true counts: the desk's copy is shown and nothing is read.
        std::optional<bool> representationResolved;
        std::optional<PersonRepresentation> representation;
        bool resolved() const { return representationResolved.value_or(false); }
    };
    // Makes a fresh Directory store owned by `owner` (for a sheet of its own).
    using DirectoryFactory = std::function<QCoro::Task<DirectoryState *>(QObject *owner)>;

    struct Inputs
    {
        EditorialIdentity person;
        std::shared_ptr<EditorialClient> client;
        Layer layer = Layer::combined;
        bool allowEditing = false;
        bool embeddedInDossier = false;
        bool includesBrands = false;
        std::optional<DeskEntry> deskEntry;
        // Whether the desk's relationship store shows a saved copy; empty
        // without a desk store.
        std::function<bool()> deskShowingSaved;
        QPointer<DirectoryState> directory;
        DirectoryFactory makeDirectory;
        // Awaited after the reload that follows every change made here.
        std::function<QCoro::Task<void>()> changed;
    };

    explicit RepresentationSectionModel(Inputs inputs, QObject *parent = nullptr);
    ~RepresentationSectionModel() override;

    const Inputs &inputs() const noexcept { return m_inputs; }
    // Another person (or the same with new facts). A new stable key withdraws
    // a pending unlink confirmation; a new record key starts an unforced load.
    void setPerson(EditorialIdentity person);
    // The desk's entry changed (its copy of the representation, resolved or not).
    void setDeskEntry(std::optional<DeskEntry> entry);
    bool deskResolved() const;
    // Nothing at all in place of "Representative details unavailable.".
    bool hidesUnavailableNote() const;

    // contact id | member id | relationship | Directory generation.
    static QString recordKey(const EditorialIdentity &person, qint64 directoryGeneration);
    QString recordKey() const;
    // The record of the last applied load for the current key, else the
    // Directory store's cached copy, else none.
    std::optional<PersonRepresentation> record() const;
    const std::optional<QString> &error() const noexcept { return m_error; }
    Body body() const;

    // Rows of the shown record for the layer (empty without a record).
    QList<RepresentationFact> memberSharedRows() const;
    QList<PersonRepresentation::Link> linkRows() const;
    QList<RepresentationFact> manualRows() const;
    QList<PersonRepresentation::Client> clientRows() const;
    // Edit controls need both the embedding record's leave and the record's right.
    bool editable() const;
    bool showsLinkButton() const;
    // Why no representation write may start now (a read-only workspace, a
    // paused session): the writing controls are off and say this.
    std::optional<QString> writeRefusal() const;
    // Why an editor open over the section may not save: the refusal above,
    // or the record read again without the operator's right to change it.
    std::optional<QString> editorRefusal() const;
    // The record's own part of it: read without the right to change it.
    std::optional<QString> rightRefusal() const;
    static constexpr char kNoRightText[] = "Your role can read this representation but not change it.";
    // Why a representative may not be linked from the brand panel now: the
    // write refusal, the record's right, or the record not read yet.
    std::optional<QString> linkEditorRefusal() const;
    static constexpr char kNotReadYetText[] = "The representation has not been read yet.";
    // A write pressed while the guard would refuse it ends here, refused
    // with the guard's own sentence; none when the guard would send it.
    std::optional<WriteOutcome> guardRefusal() const;

    // Loads the record; `force` bypasses the Directory store's cache. Never throws.
    QCoro::Task<void> load(bool force);
    // The latest load is still out: what it answers decides what shows.
    bool loading() const noexcept { return m_loading; }
    // Starts an unforced load (coming on screen, the window becoming active).
    void refresh();
    // "Try again": a forced load.
    void retry();
    // The window became active: an unforced load (none for a resolved desk entry).
    void windowActivated();

    // --- the sheets, each open exactly while its state is set ---
    // A person's Directory record; closing it always reloads and follows up.
    const std::optional<EditorialIdentity> &inspecting() const noexcept { return m_inspecting; }
    void inspect(EditorialIdentity person);
    void closeDestination();
    // The link editor for a new link.
    bool editorOpen() const noexcept { return m_editorOpen; }
    void openLinkEditor();
    void closeLinkEditor();
    // The agent change of a link.
    const std::optional<PersonRepresentation::Link> &replacing() const noexcept { return m_replacing; }
    void changeAgent(const PersonRepresentation::Link &link);
    void closeAgentChange();
    // The manual form of a typed-in representative.
    const std::optional<RepresentationFact> &manual() const noexcept { return m_manual; }
    void addToDirectory(const RepresentationFact &fact);
    void closeManual();
    // The manual form's link was made: closes it, reloads and follows up.
    QCoro::Task<void> manualSaved();

    // The unlink confirmation: asked for a link, closed (the answer follows),
    // then confirmed or cancelled.
    void askUnlink(const PersonRepresentation::Link &link);
    const std::optional<PersonRepresentation::Link> &ending() const noexcept { return m_ending; }
    void confirmationClosed();
    void confirmUnlink();
    void cancelUnlink();
    static QString unlinkMessage(const EditorialIdentity &subject, const PersonRepresentation::Link &link);
    QString unlinkMessage() const;
    // Ends a link; a failure shows in place of the record. Never throws.
    QCoro::Task<void> unlink(PersonRepresentation::Link link);
    bool unlinking() const noexcept { return m_unlinkSlot.busy(); }

    // The link editor's write: the details (for an agent change, keeping the
    // replaced link's role, scope and agency) under the operation id; once
    // applied, a forced reload and `changed`.
    QCoro::Task<WriteOutcome> persistLink(QUuid operation, EditorialJSON::Object details,
                                          std::optional<PersonRepresentation::Link> replacing);
    // The same editor's save of changed input after its save `earlier` stayed
    // unclear: that save is settled first. Made, the link it made takes this
    // input (one editor, one link); not made, this input goes as persistLink
    // sends it; unreadable, nothing is sent (refused with the editor's
    // kEarlierUnsettledCode); its resend refused, nothing is sent and that
    // refusal is the answer.
    QCoro::Task<WriteOutcome> persistLinkAfter(QUuid earlier, QUuid operation, EditorialJSON::Object details,
                                               std::optional<PersonRepresentation::Link> replacing);
    static EditorialJSON::Object replacementDetails(EditorialJSON::Object details,
                                                    const PersonRepresentation::Link &replacing);
    // The editor's removal of the agent it replaces.
    QCoro::Task<WriteOutcome> endReplacedAgent(PersonRepresentation::Link link);
    bool linking() const noexcept { return m_linkSlot.busy(); }

    static QString loadFailedText();
    static QString unlinkFailedText();

private:
    // A load; `again` when it follows a load the Directory dropped.
    QCoro::Task<void> loadRecord(bool force, bool again);
    qint64 directoryGeneration() const;
    // The end of one link: exactly the subject, its id and its revision;
    // a lost answer is checked by a fresh read.
    Write<QByteArray> endWrite(const PersonRepresentation::Link &link) const;
    static QCoro::Task<void> reloadAndNotify(QPointer<RepresentationSectionModel> self);
    // One link as it went out: what it sent (replace keys included), the
    // links listed before it, and the link it replaces.
    struct LinkSend
    {
        EditorialJSON::Object details;
        QSet<QString> before;
        std::optional<PersonRepresentation::Link> replaces;
    };
    QCoro::Task<WriteOutcome> sendLink(QUuid operation, LinkSend send);
    // What the earlier send's own answer, sent again, said of it: the link
    // it made, or the refusal it met now. A refusal proves nothing of the
    // first send (the right is checked before the operation's own answer),
    // so it ends the press, its reason shown, with the earlier send still to
    // settle.
    struct MadeBy
    {
        std::optional<PersonRepresentation::Link> link;
        std::optional<WriteOutcome> refused;
    };
    // Throws when it cannot tell.
    QCoro::Task<MadeBy> linkMadeBy(QUuid earlier, LinkSend send, PersonRepresentation now);
    void keyMaybeChanged();

    Inputs m_inputs;
    std::optional<PersonRepresentation> m_fetchedRecord;
    std::optional<QString> m_fetchedKey;
    std::optional<QString> m_error;
    QUuid m_generation = QUuid::createUuid();
    bool m_loading = false;
    QString m_lastKey;
    std::optional<PersonRepresentation::Link> m_ending;
    std::optional<PersonRepresentation::Link> m_unlinkTarget;
    WriteSlot m_unlinkSlot;
    WriteSlot m_linkSlot;
    // Every link sent from here, by operation id, while the section lives.
    QHash<QUuid, LinkSend> m_linkSends;
    TaskSlot m_keyedLoad;
    std::optional<EditorialIdentity> m_inspecting;
    bool m_editorOpen = false;
    std::optional<PersonRepresentation::Link> m_replacing;
    std::optional<RepresentationFact> m_manual;
};

} // namespace orvo
