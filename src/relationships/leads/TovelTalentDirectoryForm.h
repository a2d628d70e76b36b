#pragma once

#include "appstate/TenantContext.h"
#include "directory/contactform/DirectoryCreationAdapter.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

class TovelRelationshipState;

// What the talent form takes from the editorial desk: whether the operator
// may manage the desk, and the desk's search for contacts already in the
// Directory (the same one its own Directory saves use).
struct TalentDirectoryDesk
{
    std::function<bool()> canManage;
    std::function<QCoro::Task<QList<LegacyContactDuplicate>>(QString name, QString email, QString instagram)>
        directoryCandidates;
};

// Turns a talent relationship's hand-typed person into a Directory contact:
// a new one made from the person's details ("talent_save_directory") or one
// already there ("talent_link_directory"). The Directory's contact form does
// the asking; this holds the person and the revision the form was opened
// with, and sends both writes through the relationship store.
class TovelTalentDirectoryForm final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kUnavailableText[] = "This contact is unavailable.";
    static constexpr char kSaveFailedText[] = "The contact could not be saved.";
    static constexpr char kLinkFailedText[] = "The contact could not be linked.";
    // A save the backend committed without naming its contact: done, so it
    // is never sent again.
    static constexpr char kSavedText[] = "The contact was saved in the Directory. Close this form to see it.";

    TovelTalentDirectoryForm(TovelRelationshipState &state, TovelContinuingRelationship relationship,
                             TalentDirectoryDesk desk, std::function<void()> close, QObject *parent = nullptr);

    // Keeps the relationship's manual person (and its revision) the first time.
    void holdIdentity();
    // The relationship shown now, for a form that stays open across reads.
    void setRelationship(TovelContinuingRelationship relationship);

    std::optional<EditorialIdentity> identityInUse() const;
    // A manual person and a workspace: otherwise only kUnavailableText shows.
    bool available() const;
    qint64 revisionToSend() const;
    // The workspace as the Directory's form is told it.
    std::optional<TenantContext> workspaceContext() const;
    static QHash<QString, QString> prefill(const EditorialIdentity &identity);
    bool canSave() const;
    // The form's hooks for the person in use; `recovery` is the store's feedback block.
    DirectoryCreationAdapter adapter(std::function<QWidget *(QWidget *parent)> recovery);

    QCoro::Task<QUuid> saveInDirectory(LegacyCreateParams params);
    QCoro::Task<QList<LegacyContactDuplicate>> directoryCandidates(QString name, QString email, QString instagram);
    QCoro::Task<void> linkExisting(QUuid contactId);

    bool recovering() const noexcept { return m_recovering; }
    // The store confirmed an operation: a talent write left unclear closes the form.
    void finishRecovery();

private:
    bool committed(const QString &action) const;
    // Sends one write on the relationship; true once committed, else throws
    // the store's notice (or `failureText`).
    QCoro::Task<bool> send(QString action, QString failureCode, const char *failureText, EditorialJSON::Object details);
    void close();

    QPointer<TovelRelationshipState> m_state;
    TovelContinuingRelationship m_relationship;
    TalentDirectoryDesk m_desk;
    std::function<void()> m_close;
    std::optional<EditorialIdentity> m_original;
    std::optional<qint64> m_expectedRevision;
    bool m_recovering = false;
    bool m_savedWithoutContact = false;
};

} // namespace orvo
