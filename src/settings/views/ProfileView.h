#pragma once

#include "appstate/TenantContext.h"
#include "settings/SettingsRecords.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;
class OperatorPortraitStore;
class SettingsColumn;
class TovelImageCache;
class SettingsState;

// Where the sending page's DNS instructions are written: the file the
// operator chose for the proposed name, empty when they cancelled.
using ChooseExportFile = std::function<QString(QWidget *parent, const QString &proposedName)>;
// An image file the operator picked for the prompt `message` (empty when they cancelled).
using ChooseImageFile = std::function<QString(QWidget *parent, const QString &message)>;

// What a profile page reads and reaches. The account and organisation
// bodies are made by their own pages (none: the body stays empty).
struct ProfileInputs
{
    SettingsState *state = nullptr;
    AppState *appState = nullptr;
    std::function<TenantContext()> context;
    SettingsProfileSlice slice = SettingsProfileSlice::sending;
    // The operator's own summary in the "YOU" card and the manager's
    // account page, the organisation page.
    std::function<QWidget *(QWidget *parent)> accountSummary;
    std::function<QWidget *(QWidget *parent)> accountPage;
    std::function<QWidget *(QWidget *parent)> organisationPage;
    // The sending page's export location (a save dialog by default) and the
    // host the workspaces' public landing pages live under.
    ChooseExportFile chooseExportFile;
    QString rsvpWebDomain = QStringLiteral("rsvp.orvo-tovel.example");
    // The artwork previews' images; the operator's own photo on the account
    // page (none: the page starts with the name).
    std::function<TovelImageCache *()> images;
    OperatorPortraitStore *portraits = nullptr;
    // The open panels of the artwork and the photo (file dialogs by default).
    ChooseImageFile chooseArtworkFile;
    ChooseImageFile choosePhotoFile;
};

// One of the three profile pages (account, organisation, sending): the
// stale-profile notice over the page's body, or the spinner of a first load,
// or its failure with a retry. A settings manager's page reads the profile
// afresh whenever it comes on screen or the workspace changes.
class ProfileView final : public QWidget
{
    Q_OBJECT

public:
    // What the page shows under its notice.
    enum class Body { you, loading, failure, page };

    explicit ProfileView(ProfileInputs inputs, QWidget *parent = nullptr);

    // Only exactly "owner" or "admin" manages settings.
    static bool isSettingsManager(const TenantContext &context);

    SettingsProfileSlice slice() const noexcept { return m_inputs.slice; }
    Body body() const noexcept { return m_body; }
    bool showsStaleNotice() const noexcept { return m_notice != nullptr; }
    SettingsColumn *column() const noexcept { return m_column; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void rebuild(Body body, bool notice);
    void loadForContext();
    void retry();
    TenantContext context() const;
    QWidget *sendingBody(QWidget *parent);
    // "Showing the last version that loaded" with its retry.
    QWidget *staleNotice(QWidget *parent);

    ProfileInputs m_inputs;
    QPointer<SettingsState> m_state;
    SettingsColumn *m_column = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_notice = nullptr;
    Body m_body = Body::page;
    std::optional<std::pair<Body, bool>> m_shown;
    std::optional<TenantContext> m_loadedFor;
};

} // namespace orvo
