#pragma once

#include "directory/contactform/DirectoryCreationAdapter.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialIssue.h"
#include "editorial/EditorialNameSplit.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialPersonDraft.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class EditorialDeskState;

// Whether opening the person leads to a Directory contact page rather than
// a member profile.
bool editorialOpensDirectoryContact(const EditorialIdentity &identity);

// The country a chosen catalogue city implies: the city's region code; with
// no (known) slug, empty when the city text is empty, else the country as it is.
QString editorialCountryForCity(const QList<EditorialCity> &cities, const std::optional<QString> &slug,
                                const QString &city, const QString &country);

// The work behind the contributor contact details sheet: which changes the
// desk allows now, the manual edit, the carry to another Issue, and the
// Directory page's save, duplicate check and adoption of an existing
// contact. Every write is one desk operation. GUI thread; the desk outlives
// the sheet, the operations' tasks may outlive both.
class EditorialContactDetailsFlow
{
public:
    enum class CloseAnswer { ignored, close, confirm };

    EditorialContactDetailsFlow(EditorialDeskState &desk, EditorialEntry entry, QString initialPage);
    ~EditorialContactDetailsFlow();
    EditorialContactDetailsFlow(const EditorialContactDetailsFlow &) = delete;
    EditorialContactDetailsFlow &operator=(const EditorialContactDetailsFlow &) = delete;

    EditorialDeskState &desk() const;
    const EditorialEntry &entry() const noexcept { return m_entry; }
    const QString &initialPage() const noexcept { return m_initialPage; }

    // The desk's selected contributor while it is still this sheet's one.
    std::optional<EditorialEntry> liveEntry() const;
    bool canChange() const;
    bool canEditManual() const;

    // Restarts the draft from the live entry (when there is one).
    void prepare();
    EditorialManualDraft draft;
    EditorialManualDraft original;
    std::optional<EditorialEntry> editingEntry;
    std::optional<QUuid> target; // the carry page's destination Issue

    bool canSaveChanges() const;
    // Refused while the desk writes or holds a change; asks first when the draft changed.
    CloseAnswer requestClose() const;
    // Answers true when the change was applied (the sheet closes).
    QCoro::Task<bool> saveChanges();

    // The carry page: the other open Issues of the workspace, the menu's text, and the carry.
    QList<EditorialIssue> destinationIssues() const;
    QString destinationLabel() const;
    bool canCarry() const;
    QCoro::Task<bool> carryToIssue();

    // The Directory page's form values and hooks, for the live entry.
    static QHash<QString, QString> directoryPrefill(const EditorialIdentity &identity);
    bool canSaveInDirectory() const;
    // Without a live entry there is no adapter (the page falls back).
    std::optional<DirectoryCreationAdapter> directoryAdapter(std::function<void()> close) const;
    // What every Directory save through the desk shares: the captions, the
    // duplicate search and closing; the caller adds the prefill, the rights
    // and its own save and link.
    static DirectoryCreationAdapter directoryAdapterFrame(QPointer<EditorialDeskState> desk, std::function<void()> close);

    // The hooks, each on the entry the page showed when it was built.
    static QCoro::Task<QUuid> saveInDirectory(QPointer<EditorialDeskState> desk, EditorialEntry captured,
                                              LegacyCreateParams params);
    static QCoro::Task<QList<LegacyContactDuplicate>> findDirectoryCandidates(QPointer<EditorialDeskState> desk,
                                                                              QString name, QString email,
                                                                              QString instagram);
    static QCoro::Task<void> useExistingContact(QPointer<EditorialDeskState> desk, EditorialEntry captured,
                                                QUuid contactId);

    static constexpr char kCandidatesProcedure[] = "orvo_tovel_editorial_directory_candidates";

private:
    QPointer<EditorialDeskState> m_desk;
    EditorialEntry m_entry;
    QString m_initialPage;
};

} // namespace orvo
