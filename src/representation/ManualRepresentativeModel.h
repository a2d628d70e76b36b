#pragma once

#include "directory/contactform/DirectoryCreationAdapter.h"
#include "directory/representation/PersonRepresentation.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "workspace/WorkspaceStore.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;

// Moves a typed-in representative into the Directory: the Directory's
// contact form (in creation mode, under this model's adapter) either creates
// a new contact from the representative's details or takes an existing one
// its candidate search offers; either way one link write carries the manual
// entry it came from. The link keeps its operation id while its details stay
// the same, so a retry never links twice.
class ManualRepresentativeModel final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kMissingText[] = "Choose a current Directory contact.";
    static constexpr char kDuplicateText[] = "That contact already exists. Choose Link existing contact.";

    struct Inputs
    {
        EditorialIdentity person;
        RepresentationFact fact;
        std::shared_ptr<EditorialClient> client;
        std::function<void()> close;
        // The opener's follow-up after a link that was made.
        std::function<QCoro::Task<void>()> saved;
        // Why the link may not be made now (the record read again without
        // the operator's right to change it); none while it may.
        std::function<std::optional<QString>()> refusal;
    };

    explicit ManualRepresentativeModel(Inputs inputs, QObject *parent = nullptr);
    ~ManualRepresentativeModel() override;

    const Inputs &inputs() const noexcept { return m_inputs; }

    // First and last name from the typed name, e-mail, phone and the role.
    static QHash<QString, QString> prefill(const RepresentationFact &fact);
    // What the contact form runs: its captions, prefill and these hooks.
    DirectoryCreationAdapter adapter();

    // The contacts the name, e-mail and handle find (each trimmed text of two
    // or more characters searched once), never the person themself. Only the
    // newest search started sets the candidates. Throws the search's failure.
    QCoro::Task<QList<LegacyContactDuplicate>> findCandidates(QString name, QString email, QString handle);
    const QHash<QUuid, EditorialIdentity> &candidates() const noexcept { return m_candidates; }
    // Links the candidate picked; one a newer search dropped fails with
    // kMissingText without a call.
    QCoro::Task<void> linkExisting(QUuid id);
    // Links a contact made from the form's parameters.
    QCoro::Task<QUuid> createAndLink(LegacyCreateParams params);
    // The link write: the fact's capacity and the manual entry added.
    // Throws EditorialFailure when it was not made (or may have been).
    QCoro::Task<QUuid> link(EditorialJSON::Object details);

    // The opener read the record again: the form's save follows its refusal.
    void refusalMayHaveChanged();

    const QUuid &operation() const noexcept { return m_operation; }
    bool linking() const noexcept { return m_linkSlot.busy(); }
    // The outcome of the last link write.
    const std::optional<WriteOutcome> &linkOutcome() const noexcept { return m_linkSlot.outcome(); }

private:
    Inputs m_inputs;
    QHash<QUuid, EditorialIdentity> m_candidates;
    quint64 m_search = 0;
    QUuid m_operation = QUuid::createUuid();
    std::optional<EditorialJSON::Object> m_previous;
    WriteSlot m_linkSlot;
    QList<std::function<void()>> m_refusalFollowers;
};

} // namespace orvo
