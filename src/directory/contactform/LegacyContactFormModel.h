#pragma once

#include "appstate/TenantContext.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/contactform/DirectoryCreationAdapter.h"
#include "directory/contactform/LegacyContactFormTypes.h"
#include "directory/records/LegacyContactDietary.h"
#include "directory/representation/PersonRepresentation.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/BackendHttp.h"
#include "workspace/WorkspaceStore.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

namespace orvo {

class DirectoryState;
class EditorialClient;

// What the form is opened with.
struct LegacyContactFormSetup
{
    LegacyContactFormMode mode;
    // The workspace the form writes to; a create without one (and without an
    // adapter) does nothing.
    std::optional<TenantContext> context;
    std::optional<DirectoryCreationAdapter> adapter;
    // The Directory store, told to reload its contact book after a write; may be absent.
    QPointer<DirectoryState> store;
    // The backend client; the process-wide one when absent.
    std::optional<BackendHttp> client;
    // The context is the open workspace's: its read-only flag follows the
    // workspace's access while the form is open.
    bool followsWorkspace = false;

    // A form over the store's workspace, client and read-only flag.
    static LegacyContactFormSetup forStore(DirectoryState &store, LegacyContactFormMode mode,
                                           std::optional<DirectoryCreationAdapter> adapter = std::nullopt);
};

// The create and edit form of a workspace's own contact, without any widget:
// everything typed, the live checks (possible duplicates, member-owned
// addresses), the photo, the representation read, the embedded dietary
// preferences and the save, which writes the contact, then its photo, then
// its dietary preferences. A failure at any step keeps everything typed and
// says what happened; a contact already created is never created again.
//
// Each write runs through the store base's write helper: a lost answer is
// checked by a read where one can tell (the created contact against the
// Directory's book, the photo, the preferences), and a press after an
// unclear outcome checks before it sends again.
//
// Made shared (make()): a running save keeps the model alive, so closing the
// window never frees what the save still needs. GUI thread.
class LegacyContactFormModel final : public WorkspaceStore, public std::enable_shared_from_this<LegacyContactFormModel>
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxPhotoBytes = 2'097'152;
    static constexpr char kPhotoHint[] = "JPG, PNG, or WebP · Max 2 MB";
    static constexpr char kPhotoUnreadableText[] = "The file could not be read.";
    static constexpr char kPhotoNotImageText[] = "This file is not a JPG, PNG or WebP picture.";
    static constexpr char kInstagramText[] = "Enter an Instagram username or profile link.";
    static constexpr char kDuplicatesFailedText[] =
        "Existing contacts could not be checked. Please try again before creating a contact.";
    static constexpr char kEmailCheckFailedText[] =
        "This email could not be checked against your contacts and Orvo members.";
    static constexpr char kReadOnlyText[] = "This workspace is read-only. Changes cannot be saved.";
    static constexpr char kMemberEmailText[] =
        "This email belongs to a Orvo member who is already in your Directory. You cannot create a separate legacy "
        "contact with this email.";
    static constexpr char kPendingReviewText[] =
        "Awaiting review means a collaborator added this contact and it is not yet in the Directory. Confirm it from "
        "the guest list it was added to.";
    static constexpr char kRepresentationFailedText[] = "Representation could not be loaded.";
    static constexpr char kDiscardTitle[] = "Discard this input?";

    static std::shared_ptr<LegacyContactFormModel> make(LegacyContactFormSetup setup);
    ~LegacyContactFormModel() override;

    // --- what the form is ---
    const LegacyContactFormMode &mode() const noexcept { return m_mode; }
    bool isCreate() const noexcept { return m_mode.isCreate(); }
    const std::optional<DirectoryCreationAdapter> &adapter() const noexcept { return m_adapter; }
    bool hasAdapter() const noexcept { return m_adapter.has_value(); }
    // The opener's flags change over its flow.
    void setAdapterFlags(bool canSave, bool hasPending);
    bool readOnly() const noexcept { return m_readOnly; }
    void setReadOnly(bool readOnly);
    QString caption() const;
    QString title() const;
    // The dietary preferences of the contact; none on the adapter road.
    LegacyContactDietaryModel *dietary() const { return m_dietary.get(); }

    // --- opening and closing ---
    // Fills the fields from the contact or the adapter's prefill, takes the
    // opening snapshot and starts the lookups. Once.
    void prepareFields();
    QStringList fieldSnapshot() const;
    const QStringList &openingFields() const noexcept { return m_openingFields; }
    // The typed input, the photo or the dietary draft differ from the opening.
    bool inputChanged() const;
    // The close button, "[ CANCEL ]" and Escape. Ignored while saving or
    // while the opener has work pending; asks "Discard this input?" when
    // something was typed; else closes (or cancels the adapter's flow).
    void requestClose();
    bool discardPending() const noexcept { return m_discardPending; }
    void confirmDiscard();
    void keepEditing();

    // --- input ---
    const QString &text(LegacyContactField field) const { return m_fields.at(static_cast<int>(field)); }
    void setText(LegacyContactField field, const QString &text);
    bool isVip() const noexcept { return m_isVip; }
    void setVip(bool vip);
    bool showMoreFields() const noexcept { return m_showMoreFields; }
    void setShowMoreFields(bool show);
    QString contactInitials() const;
    bool instagramInputAcceptable() const;

    // --- photo ---
    // Reads a picked file: refused (with a message, the previous choice kept)
    // when it cannot be read, is larger than 2 MB or is not a JPEG, PNG or
    // WebP picture that decodes.
    void pickPhotoFile(const QString &path);
    void removePhoto();
    const QImage &avatarImage() const noexcept { return m_avatarImage; }
    const std::optional<QByteArray> &avatarData() const noexcept { return m_avatarData; }
    const QString &avatarFileExtension() const noexcept { return m_avatarFileExtension; }
    const std::optional<QString> &existingAvatarUrl() const noexcept { return m_existingAvatarUrl; }
    bool removeExistingAvatar() const noexcept { return m_removeExistingAvatar; }
    bool showsPhoto() const;
    const std::optional<QString> &photoError() const noexcept { return m_photoError; }

    // --- checks ---
    const QList<LegacyContactDuplicate> &duplicateWarning() const noexcept { return m_duplicateWarning; }
    const std::optional<SovereignEmailCheck> &sovereignBlock() const noexcept { return m_sovereignBlock; }
    bool sovereignLockApplies() const;
    // The last e-mail check could not be completed: shown, never taken as "not blocked".
    bool emailCheckFailed() const noexcept { return m_emailCheckFailed; }
    const std::optional<QString> &adapterError() const noexcept { return m_adapterError; }
    // Starts the e-mail check for a plausible address, else clears the warnings.
    void primaryEmailChanged(const QString &email);
    void useExistingContact(const LegacyContactDuplicate &duplicate);
    // The wait before the adapter's duplicate check (tests shorten it).
    void setDuplicateCheckDelay(std::chrono::milliseconds delay) { m_duplicateDelay = delay; }

    // --- representation ---
    const std::optional<PersonRepresentation> &representation() const noexcept { return m_representation; }
    bool representationFailed() const noexcept { return m_representationFailed; }
    void loadRepresentation();
    bool showsRepresentativeFields(const QString &capacity) const;

    // --- save ---
    bool saving() const noexcept { return m_saving; }
    // The first or the last name is needed (and an Instagram handle that is one).
    bool canSubmit() const;
    // What the typed names lack, in words; none when they are enough.
    std::optional<QString> missingNameReason() const;
    bool canPressSave() const;
    // Why the save button is disabled, when it is for a reason the operator must be told.
    std::optional<QString> saveDisabledReason() const;
    // The adapter's own refusal, when its opener may not save now.
    std::optional<QString> adapterRefusal() const;
    // The caption; none while saving (a progress indicator).
    std::optional<QString> saveButtonLabel() const;
    void save();
    // A lost create's check found an equal new contact that nothing proves
    // is this form's (it may be a colleague's): the operator says which.
    bool asksAboutFoundContact() const noexcept { return m_lostCreate && !m_lostCreate->unowned.isEmpty(); }
    // Saves taking that contact as the one this form made (what was typed
    // since goes to it), or making another beside it.
    void keepFoundContact();
    void createAnotherContact();
    const std::optional<QString> &saveError() const noexcept { return m_saveError; }
    const std::optional<QUuid> &partiallySavedContactId() const noexcept { return m_partiallySavedContactId; }
    bool photoRetryPending() const noexcept { return m_photoRetryPending; }
    const std::optional<LegacyContactDietaryCommit> &dietaryCommit() const noexcept { return m_dietaryCommit; }
    const std::optional<LegacyContactDietarySaveError> &dietarySaveError() const noexcept { return m_dietarySaveError; }

signals:
    void fieldChanged(orvo::LegacyContactField field);
    // The form is done: the view closes.
    void dismissRequested();
    // Show "Discard this input?".
    void discardRequested();
    // A contact was created through the Directory: bring the Directory to it.
    void contactCreated(QUuid contactId);
    // A contact's dietary record changed: dietary views read it again.
    void dietaryRecordChanged(QUuid contactId);

private:
    explicit LegacyContactFormModel(LegacyContactFormSetup setup);

    void fillFromContact();
    void applyPrefill();
    void setAdapterError(std::optional<QString> error);
    QString duplicateKey() const;
    void restartDuplicateCheck();
    QCoro::Task<void> checkCreationDuplicates(CancelToken token);
    QCoro::Task<void> resolveExistingAvatar(QString stored);
    QCoro::Task<void> runEmailChecks(QString email, qint64 generation);
    QCoro::Task<void> runRepresentationLoad(CancelToken token);
    QCoro::Task<void> runUseExisting(QUuid id);
    QCoro::Task<void> runSave(std::shared_ptr<LegacyContactFormModel> keep);
    // Settles a create of this form left unclear (m_lostCreate) before
    // anything else is sent; false while it stays unclear (m_saveError says so).
    QCoro::Task<bool> settleLostCreate();
    // The contact's create; none when it was not made (m_saveError says why).
    // `pressed` and `pressedVip`: the input as the press read it.
    QCoro::Task<std::optional<QUuid>> createContact(LegacyCreateParams params, QStringList pressed, bool pressedVip);
    QCoro::Task<bool> updateContact(LegacyUpdateParams params);
    QCoro::Task<bool> photoStep(QUuid contactId, bool created);
    void photoRemoved();
    QCoro::Task<bool> commitDietary(QUuid contactId);
    void refreshStore();
    void showCreatedContact(const QUuid &id);
    void endSave();
    void adoptWorkspaceReadOnly();

    LegacyContactFormMode m_mode;
    std::optional<TenantContext> m_context;
    std::optional<DirectoryCreationAdapter> m_adapter;
    QPointer<DirectoryState> m_store;
    std::optional<BackendHttp> m_client;
    LegacyContactsService m_service;
    std::shared_ptr<EditorialClient> m_representationClient;
    bool m_readOnly = false;
    bool m_followsWorkspace = false;
    bool m_prepared = false;

    QStringList m_fields;
    bool m_isVip = false;
    QStringList m_openingFields;
    bool m_discardPending = false;
    bool m_showMoreFields = false;

    std::optional<QString> m_adapterError;
    qint64 m_duplicateGeneration = 0;
    QString m_duplicateKey;
    std::chrono::milliseconds m_duplicateDelay{180};

    QList<LegacyContactDuplicate> m_duplicateWarning;
    std::optional<SovereignEmailCheck> m_sovereignBlock;
    bool m_emailCheckFailed = false;
    qint64 m_emailGeneration = 0;

    std::optional<PersonRepresentation> m_representation;
    bool m_representationFailed = false;

    QImage m_avatarImage;
    std::optional<QByteArray> m_avatarData;
    bool m_avatarStored = false; // m_avatarData is the contact's photo now
    QString m_avatarFileExtension = QStringLiteral("jpg");
    std::optional<QString> m_existingAvatarUrl;
    bool m_removeExistingAvatar = false;
    // Where this form's own replace put its photo (made or unclear): a
    // removal after it takes that one as the form's, not a colleague's.
    std::optional<QString> m_sentAvatar;
    quint64 m_avatarResolve = 0;
    std::optional<QString> m_photoError;

    bool m_saving = false;
    std::optional<QString> m_saveError;
    std::optional<QUuid> m_partiallySavedContactId;
    bool m_photoRetryPending = false;
    // The preferences still to be saved for the contact created earlier.
    bool m_dietaryRetryPending = false;
    // A create whose answer was lost: the contact may exist, so no second create.
    bool m_createOutcomeUnclear = false;
    // The book as the first press of a create left unsettled found it, by the
    // create's key: its check looks for a contact the book did not hold then
    // (the book read since holds the one it may have made).
    QHash<QString, QSet<QUuid>> m_createBefore;
    // A create left unclear though it can be checked: the next press settles
    // it first, whatever the draft reads by then (its names may have changed).
    struct LostCreate
    {
        LegacyCreateParams sent;
        QString key;
        QSet<QUuid> before;
        QStringList pressed;
        bool pressedVip = false;
        // Equal new contacts its check could not prove were this one.
        QSet<QUuid> unowned;
    };
    std::optional<LostCreate> m_lostCreate;
    // The operator's word on those, for the save it starts.
    enum class FoundAnswer { none, keep, another };
    FoundAnswer m_foundAnswer = FoundAnswer::none;
    // Contacts the operator said are not this form's: no later check takes them.
    QSet<QUuid> m_declinedFound;
    // The input a found create was sent with: the update that follows sends
    // what changed since.
    struct UpdateBase
    {
        QStringList fields;
        bool isVip = false;
    };
    std::optional<UpdateBase> m_updateBase;
    std::optional<LegacyContactDietaryCommit> m_dietaryCommit;
    std::optional<LegacyContactDietarySaveError> m_dietarySaveError;
    qint64 m_dietaryRevision = 0;

    std::unique_ptr<LegacyContactDietaryModel> m_dietary;
    WriteSlot m_createWrite;
    WriteSlot m_updateWrite;
    WriteSlot m_photoWrite;
    WriteSlot m_dietaryWrite;
    // Last: their tasks touch the members above.
    TaskSlot m_duplicateCheck;
    TaskSlot m_representationLoad;
};

} // namespace orvo
