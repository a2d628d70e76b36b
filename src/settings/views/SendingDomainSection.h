#pragma once

#include "design/access/HeldFocus.h"
#include "settings/views/ProfileView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class SendingDomainForm;
class SheetHost;
struct DynamicColor;

// The "SENDING" card's body: the sending domain's state with its summary,
// DNS records, DMARC advice and lifecycle steps, the form while the store
// edits the domain, and the removal question as a sheet. Reads the DNS
// records when it comes on screen; leaving it ends a verification poll.
class SendingDomainSection final : public QWidget
{
    Q_OBJECT

public:
    SendingDomainSection(ProfileInputs inputs, QWidget *parent = nullptr);

    // "VERIFIED", "PENDING VERIFICATION", "VERIFICATION FAILED", else
    // "NOT CONFIGURED" (the status compared exactly).
    static QString statusLabel(const std::optional<TenantProfile> &profile);
    static DynamicColor statusColour(const std::optional<TenantProfile> &profile);
    // The summary's values.
    static QString fromValue(const TenantProfile &profile);
    static QString replyToValue(const TenantProfile &profile);
    static QString landingValue(const TenantProfile &profile, const QString &rsvpWebDomain);

    SendingDomainForm *form() const noexcept { return m_form; }
    SheetHost *removalSheet() const noexcept { return m_removal; }
    // The export's last write failure, shown under the actions.
    QLabel *exportError() const noexcept { return m_exportError; }

    void exportInstructions();
    void copyInstructions();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    void rebuild();
    QString shownKey() const;
    QString refusal() const;
    QWidget *statusRow(bool configured, QWidget *parent);
    QWidget *configuredView(QWidget *parent);
    QWidget *recordsList(QWidget *parent);
    QWidget *dmarcPanel(QWidget *parent);
    QWidget *readFailure(QWidget *parent);
    QWidget *actionRow(QWidget *parent);
    QWidget *valuesGrid(QWidget *parent);
    // The configured view's parts built again where their key changed; the
    // records' dots take their statuses in place.
    void syncParts();
    // The keys a part drawn again held go to its new drawing's control, or
    // are let go while that one is off and come back once a drawing has it on.
    void keepFocus(const HeldFocus &held, QWidget *made);
    void syncRecordDots();
    void openForm(bool fromProfile);
    void askForRecords();

    ProfileInputs m_inputs;
    QPointer<SettingsState> m_state;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    SendingDomainForm *m_form = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_exportError = nullptr;
    QString m_exportFailure;
    // Where the last export went, said once it is written.
    QString m_exportSaved;
    QString m_refusedPress;
    std::optional<QString> m_shownKey;
    SheetHost *m_removal = nullptr;
    struct Part
    {
        std::function<QString()> key;
        std::function<QWidget *(QWidget *)> make;
        QWidget *host = nullptr;
        QString shownKey;
        bool built = false;
    };
    std::vector<Part> m_parts;
    QList<QPointer<QWidget>> m_recordDots;
    std::optional<QString> m_recordsAskedFor;
    bool m_readsRefused = false;
    HeldFocus m_focusBack;
};

} // namespace orvo
