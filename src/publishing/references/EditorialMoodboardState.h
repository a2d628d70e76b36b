#pragma once

#include "platform/async/TaskSlot.h"
#include "publishing/references/EditorialAssetJournal.h"
#include "publishing/references/EditorialReferenceIntake.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialAssetService;
class KeychainStore;

// One Story's collection of creative references: the list and folders as the
// asset-files function last answered, and the one unfinished change, which is
// journalled in the keychain before anything is sent and run under operation
// ids made when it was journalled, so it is never applied twice. `open` binds
// and never loads; `refresh` loads. Every change goes through runWrite in the
// slot of its kind, its `confirm` reading the collection back.
class EditorialMoodboardState final : public WorkspaceStore
{
    Q_OBJECT

public:
    enum class Phase { idle, loading, loaded, failed, denied };

    static constexpr char kUnfinishedText[] = "An unfinished change is saved. Continue when you are ready.";
    static constexpr char kDeniedText[] = "This Story\u2019s references are no longer available.";
    static constexpr char kUnconfirmedText[] =
        "This attachment could not be confirmed. Your selection is saved. Continue to check it.";
    static constexpr char kImportFailedText[] = "The file could not be opened. Please choose it again.";
    static constexpr char kPreservedText[] =
        "The reference could not be saved or opened. Your unfinished attachment is preserved. Please try again.";

    EditorialMoodboardState(std::unique_ptr<EditorialAssetService> service, KeychainStore &keychain,
                            QObject *parent = nullptr);
    ~EditorialMoodboardState() override;

    // The console's own refusal of writes right now (read-only, paused); a
    // change it refuses is not journalled and says the sentence.
    std::function<std::optional<QString>()> writeGuard;
    // That refusal now, if any: every control that starts or continues a
    // change stays off meanwhile (canEdit is false).
    std::optional<QString> writeRefusal() const { return guardRefusal(); }
    // The guard's inputs may have changed: announces when its refusal did.
    void guardChanged();

    // --- published ---
    Phase phase() const noexcept { return m_phase; }
    const QList<EditorialAssetReference> &references() const noexcept { return m_references; }
    const QList<EditorialAssetFolder> &folders() const noexcept { return m_folders; }
    const std::optional<QUuid> &selectedFolder() const noexcept { return m_selectedFolder; }
    void selectFolder(std::optional<QUuid> folder);
    const QList<QString> &uploadReports() const noexcept { return m_uploadReports; }
    const QList<QString> &uploadProblems() const noexcept { return m_uploadProblems; }
    const std::optional<EditorialAssetPending> &pending() const noexcept { return m_pending; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    bool needsSource() const noexcept { return m_needsSource; }
    const QString &progress() const noexcept { return m_progress; }
    const std::optional<EditorialAssetContext> &context() const noexcept { return m_context; }
    bool writable() const noexcept { return m_writable; }
    void setWritable(bool writable);
    const std::optional<QUuid> &lastSavedOperation() const noexcept { return m_lastSavedOperation; }
    // How the last change the operator started ended: applied, refused (its
    // reason) or unclear (its answer did not come; it stays pending). None
    // before the first and while one runs.
    const std::optional<WriteOutcome> &changeOutcome() const noexcept { return m_changeOutcome; }
    // A journalled item that does not read: the collection shows; the item
    // goes only by discardUnreadable().
    bool unreadableJournal() const noexcept { return m_unreadableJournal; }

    // --- thumbnails ---
    // One entry per reference, made for one version: loading, ready (an image
    // at most 640 pixels on the longer side) or unavailable.
    struct Thumbnail
    {
        enum class Content { ready, loading, unavailable };
        QUuid version;
        Content content = Content::loading;
        QImage image;
    };
    static constexpr qint64 kThumbnailBudgetBytes = 24 * 1024 * 1024;
    static constexpr int kThumbnailLoadsAtOnce = 2;
    const QHash<QUuid, Thumbnail> &thumbnails() const noexcept { return m_thumbnails; }
    // Renders a version's bytes into a thumbnail off the GUI thread (the
    // views' renderer); a null image when it cannot.
    std::function<QImage(const QByteArray &bytes, const QString &contentType)> renderThumbnail;
    // Loads the thumbnail of a reference's selected version once; `force`
    // loads it again. At most two fetch and render at a time.
    QCoro::Task<void> requestThumbnail(EditorialAssetReference reference, bool force = false);

    // --- the reference shown full size ---
    // One version's whole file, checked against its size and digest.
    struct Preview
    {
        QUuid reference;
        EditorialAssetVersion version;
        QByteArray bytes;
    };
    const std::optional<Preview> &preview() const noexcept { return m_preview; }
    // The version whose file is on its way to the viewer; one at a time.
    const std::optional<QUuid> &opening() const noexcept { return m_opening; }
    // Fetches the version's file and shows it; ignored while another opens.
    QCoro::Task<void> openPreview(EditorialAssetReference reference, EditorialAssetVersion version);
    // Closes the viewer; an opening on its way is dropped when it answers.
    void closePreview();

    // The file chooser could not hand over a file. The operator's own cancel
    // says nothing.
    enum class ImportFailure { cancelled, unreadable };
    void importFailed(ImportFailure failure);

    // --- queries ---
    QList<EditorialAssetReference> activeReferences() const;
    QList<EditorialAssetReference> folderReferences() const;
    QList<EditorialAssetReference> recentlyDeleted() const;
    bool canRecover(const EditorialAssetReference &reference) const;
    std::optional<EditorialAssetFolder> selectedFolderRecord() const;
    bool canEdit() const;
    bool hasPendingWork() const { return m_busy || m_pending.has_value(); }
    QDateTime estimatedServerTime() const;

    // --- binding and loading ---
    void open(std::optional<EditorialAssetContext> context, QString authority, bool writable);
    void reset();
    // Once attached: a sign-out ends the binding at once (no change of the
    // session writes after it) and erases the operator's unfinished changes,
    // this Story's and those the assets index lists.
    void followSignOut();
    QCoro::Task<void> refresh();
    void reportFailure(const std::exception_ptr &failure, bool clearCollection);

    // --- changes ---
    QCoro::Task<bool> organise(EditorialAssetOrganisationKind kind, std::optional<EditorialAssetFolder> folder,
                               std::optional<QString> name, std::optional<EditorialAssetReference> reference,
                               std::optional<QUuid> target);
    QCoro::Task<void> perform(EditorialAssetActionKind kind, EditorialAssetReference reference,
                              std::optional<QUuid> versionId = std::nullopt);
    // Absolute paths the operator chose, in the order chosen.
    QCoro::Task<void> attach(QList<QString> paths, std::optional<QUuid> folder);
    QCoro::Task<void> drainPending();
    QCoro::Task<void> reselect(QString path);
    QCoro::Task<void> cancelUpload(bool includingRemaining);
    // Drops a kept change that has no upload (its server outcome is known to
    // the operator), or an unreadable journal item; asked for by the view
    // behind a confirmation.
    QCoro::Task<void> discardPending();

    // The strict drag text of a reference, and the reference a drop stands for.
    std::optional<QString> dragText(const EditorialAssetReference &reference) const;
    std::optional<EditorialAssetReference> droppedReference(const QStringList &items,
                                                            const std::optional<QUuid> &target) const;
    QCoro::Task<bool> drop(QStringList items, std::optional<QUuid> target);

    EditorialAssetService &service() const { return *m_service; }

    // The steps of one run, public for the coroutines that carry them.
    struct Run;

private:
    friend struct Run;

    void announce() { emit changed(); }
    QCoro::Task<void> persistPending(EditorialAssetPending pending);
    QCoro::Task<void> finishPending(std::optional<QString> report);
    QCoro::Task<void> runPending(std::optional<EditorialReferenceFile> file);
    QCoro::Task<void> handleRunFailure(std::exception_ptr failure, EditorialAssetPending failed, quint64 epoch);
    std::optional<QString> guardRefusal() const;
    // Says the guard's sentence when it refuses writes now.
    bool refusedByGuard();
    // Whether a failure is an answer that did not come (no answer, 408, 5xx).
    static bool unclearFailure(const std::exception_ptr &failure);
    // Journals and publishes a new change; a failure is reported.
    QCoro::Task<bool> journalChange(EditorialAssetPending pending);

    std::unique_ptr<EditorialAssetService> m_service;
    EditorialAssetJournal m_journal;

    Phase m_phase = Phase::idle;
    QList<EditorialAssetReference> m_references;
    QList<EditorialAssetFolder> m_folders;
    std::optional<QUuid> m_selectedFolder;
    QList<QString> m_uploadReports;
    QList<QString> m_uploadProblems;
    std::optional<EditorialAssetPending> m_pending;
    // Uploads made here whose preparation has not gone out yet: any other is
    // read back before it is prepared again.
    QSet<QUuid> m_neverPrepared;
    // Folder creates not settled yet, by operation id: the folders the
    // collection held before each first went out.
    QHash<QUuid, QSet<QUuid>> m_foldersBeforeCreate;
    // Changes made whose kept copy the keychain would not erase, by
    // operation id: read back, the copy is erased again, not offered.
    QSet<QUuid> m_madeButKept;
    bool m_busy = false;
    std::optional<QString> m_notice;
    bool m_needsSource = false;
    QString m_progress;
    std::optional<EditorialAssetContext> m_context;
    QString m_authority;
    quint64 m_epoch = 0;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    bool m_writable = false;
    bool m_unreadableJournal = false;
    std::optional<QString> m_shownRefusal; // what guardChanged last saw
    double m_serverOffset = 0;
    std::optional<QUuid> m_lastSavedOperation;
    std::optional<WriteOutcome> m_changeOutcome;
    std::optional<Preview> m_preview;
    std::optional<QUuid> m_opening;
    std::optional<QUuid> m_openingReference;
    quint64 m_previewEpoch = 0;
    void dropPreview();
    QHash<QUuid, Thumbnail> m_thumbnails;
    QList<QUuid> m_thumbnailOrder; // storage order, oldest first
    int m_thumbnailLoads = 0;
    void storeThumbnail(const QUuid &reference, const QUuid &version, QImage image);

    WriteSlot m_attachSlot;
    WriteSlot m_actionSlot;
    WriteSlot m_organiseSlot;
    WriteSlot m_cancelSlot;
};

} // namespace orvo
