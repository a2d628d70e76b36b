#pragma once

#include "backend/OnboardingBrandService.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class AppState;

// First-run setup of a new workspace by its owner: confirm the operator's and
// the organisation's names, choose the brand mark and wordmark, then enter.
// Entering stores the chosen images, asks the backend to prepare them and
// completes onboarding through the application state, whose next phase
// replaces the setup screen. Nothing is kept on this machine, and a failure
// keeps what was typed and picked.
//
// GUI thread. Each published value has its own change signal.
class OnboardingModel final : public QObject
{
    Q_OBJECT

public:
    enum class Step { identity, mark };

    // Operator texts.
    static QString unreadableText();
    static QString markUploadFailedText();
    static QString markNotPreparedText();
    static QString wordmarkUploadFailedText();
    static QString setupFailedText();
    // Why CONTINUE stays off when the organisation's name is not at hand.
    static QString organisationMissingText();
    static QString organisationUnreadText();

    // Over the process's backend client (looked up at the first Enter).
    OnboardingModel(AppState &state, QUuid tenantId, QObject *parent = nullptr);
    // Over the given backend (tests).
    OnboardingModel(AppState &state, QUuid tenantId, BackendHttp http, QObject *parent = nullptr);
    ~OnboardingModel() override;

    const QUuid &tenantId() const noexcept { return m_tenantId; }
    Step step() const noexcept { return m_step; }
    const QString &displayName() const noexcept { return m_displayName; }
    // As typed (blanks kept); entering trims spaces and tabs at both ends.
    const QString &operatorName() const noexcept { return m_operatorName; }
    // The picked mark, prepared for its slot, and whether it is stored already.
    const std::optional<QByteArray> &logoData() const noexcept { return m_logoData; }
    const QString &logoFileExtension() const noexcept { return m_logoFileExtension; }
    const QImage &logoPreview() const noexcept { return m_logoPreview; }
    bool markStored() const noexcept { return m_markStored; }
    const std::optional<QByteArray> &wordmarkData() const noexcept { return m_wordmarkData; }
    const QString &wordmarkFileExtension() const noexcept { return m_wordmarkFileExtension; }
    const QImage &wordmarkPreview() const noexcept { return m_wordmarkPreview; }
    bool isLoading() const noexcept { return m_isLoading; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    bool didPrefill() const noexcept { return m_didPrefill; }

    // Both names have more than blanks and tabs, and nothing is running.
    bool canContinue() const;
    // Why CONTINUE is off once the access answer has come (or failed) without
    // the organisation's name, which only the service sets; none otherwise.
    std::optional<QString> continueRefusal() const;
    // The stored mark could not be prepared: Enter only asks for that again.
    bool offersRetry() const;

    // Fills the names once from the access answer; later calls do nothing.
    void prefill();
    void setOperatorName(const QString &name);
    void continueToMark();
    void backToIdentity();
    // Reads and prepares a picked file for its slot; an empty path (the
    // panel was cancelled) changes nothing, a refused file keeps the slot's
    // image and shows why.
    void pickLogoFile(const QString &path);
    void pickWordmarkFile(const QString &path);
    void removeMark();
    void removeWordmark();
    // Starts the Enter sequence, unless the names are blank or it runs already.
    void submit();

signals:
    void stepChanged();
    void displayNameChanged();
    void operatorNameChanged();
    // The mark's data, preview or stored flag.
    void markChanged();
    // The wordmark's data or preview.
    void wordmarkChanged();
    void loadingChanged();
    void errorMessageChanged();
    // The Enter sequence has ended.
    void submitFinished();

private:
    enum class Pick { mark, wordmark };
    enum class Prefill { pending, read, unread };

    void picked(Pick pick, const QString &path);
    void setStep(Step step);
    void setLoading(bool loading);
    void setError(std::optional<QString> message);
    void setMarkStored(bool stored);
    QCoro::Task<void> runPrefill();
    QCoro::Task<void> runSubmit(QString displayName, QString operatorName);

    QPointer<AppState> m_state;
    QUuid m_tenantId;
    // Over the process's client unless a backend was given; looked up at the first Enter.
    std::optional<OnboardingBrandService> m_brandService;

    Step m_step = Step::identity;
    QString m_displayName;
    QString m_operatorName;
    std::optional<QByteArray> m_logoData;
    QString m_logoFileExtension = QStringLiteral("png");
    bool m_markStored = false;
    QImage m_logoPreview;
    std::optional<QByteArray> m_wordmarkData;
    QString m_wordmarkFileExtension = QStringLiteral("png");
    QImage m_wordmarkPreview;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_didPrefill = false;
    Prefill m_prefill = Prefill::pending;
};

} // namespace orvo
