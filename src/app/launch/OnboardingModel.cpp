/*
 * Holds the state of the workspace setup and runs its network steps. prefill loads the names once,
 * picked checks and prepares an image locally, and submit starts the coroutine that stores the
 * mark and has it analysed, does the same for the wordmark and then completes onboarding. A failed
 * image upload leaves a message and the run goes on, while a failed analysis of the mark ends it
 * before onboarding is completed. The loading flag is held from submit until just before
 * submitFinished. Both coroutines of the model check their guard after an await before they use
 * members again.
 */
#include "app/launch/OnboardingModel.h"

#include "appstate/AppState.h"
#include "appstate/ClientVersion.h"
#include "backend/AuthService.h"
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/BackendClient.h"
#include "settings/BrandImagePrep.h"

#include <QFile>

namespace orvo {

namespace {

// Leading and trailing blanks and tabs only; line breaks stay.
QString trimmedBlanks(const QString &text)
{
    // For " \tAcme\n" start stops at 2 and end does not move, because the line break is no blank.
    // A text of blanks only gives an empty result, as start runs up to end.
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

std::optional<OnboardingBrandService> sharedBrandService()
{
    // A missing configuration becomes an empty optional instead of an error here, so a setup
    // without images can still go on; an image step fails later, in require.
    try {
        return OnboardingBrandService(SupabaseManager::shared().client().http());
    } catch (const ConfigurationError &) {
        return std::nullopt;
    }
}

// Where no backend is configured, an image step fails like an unreachable one.
const OnboardingBrandService &require(const std::optional<OnboardingBrandService> &service)
{
    // The returned reference points into the caller's optional, which must therefore outlive the
    // awaited call. The callers keep theirs in a coroutine frame.
    if (!service)
        throw ConfigurationError(QStringLiteral("No backend is configured."));
    return *service;
}

// The picked image is prepared again for its slot just before it is stored;
// an image that no longer passes fails like a failed upload.
QCoro::Task<void> uploadImage(std::optional<OnboardingBrandService> service, QUuid tenantId, QByteArray data,
                              QString extension, BrandImagePrep::Slot slot)
{
    // An exception from prepare is stored in the task and rethrown at the caller's co_await, so it
    // lands in the same catch as a network failure. The parameters are taken by value because the
    // coroutine still needs them after it suspends.
    const BrandImagePrep::Prepared prepared = BrandImagePrep::prepare(data, extension, slot);
    const QByteArray contentType = prepared.contentType();
    if (slot == BrandImagePrep::Slot::mark)
        co_await require(service).uploadLogo(tenantId, prepared.data, contentType);
    else
        co_await require(service).uploadWordmark(tenantId, prepared.data, contentType);
}

} // namespace

QString OnboardingModel::unreadableText()
{
    return QStringLiteral("COULD NOT READ THE SELECTED IMAGE");
}

QString OnboardingModel::markUploadFailedText()
{
    return QStringLiteral("MARK UPLOAD FAILED — YOU CAN ADD IT LATER IN SETTINGS");
}

QString OnboardingModel::markNotPreparedText()
{
    return QStringLiteral("THE MARK WAS SAVED, BUT IT COULD NOT BE PREPARED.");
}

QString OnboardingModel::wordmarkUploadFailedText()
{
    return QStringLiteral("WORDMARK UPLOAD FAILED — YOU CAN ADD IT LATER IN SETTINGS");
}

QString OnboardingModel::setupFailedText()
{
    return QStringLiteral("SETUP FAILED. PLEASE TRY AGAIN.");
}

QString OnboardingModel::organisationMissingText()
{
    return QStringLiteral("No organization name is on file yet. Contact Orvo to have it set.");
}

QString OnboardingModel::organisationUnreadText()
{
    return QStringLiteral("The organization name could not be loaded. Open Orvo Tovel again to retry.");
}

OnboardingModel::OnboardingModel(AppState &state, QUuid tenantId, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_tenantId(tenantId)
{
}

// With a service given here, runSubmit does not look for the shared one; the other constructor
// leaves it empty until the first submit.
OnboardingModel::OnboardingModel(AppState &state, QUuid tenantId, BackendHttp http, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_tenantId(tenantId)
    , m_brandService(OnboardingBrandService(std::move(http)))
{
}

OnboardingModel::~OnboardingModel() = default;

bool OnboardingModel::canContinue() const
{
    return !trimmedBlanks(m_displayName).isEmpty() && !trimmedBlanks(m_operatorName).isEmpty() && !m_isLoading;
}

std::optional<QString> OnboardingModel::continueRefusal() const
{
    // While the prefill is pending the name may still arrive, so no reason is given yet. After
    // that a blank name is explained by whether the read failed or returned no name.
    if (m_prefill == Prefill::pending || !trimmedBlanks(m_displayName).isEmpty())
        return std::nullopt;
    return m_prefill == Prefill::unread ? organisationUnreadText() : organisationMissingText();
}

bool OnboardingModel::offersRetry() const
{
    // A stored mark with an error is what a failed analysis leaves behind. The next submit then
    // skips the upload and starts at the analysis.
    return m_markStored && m_errorMessage.has_value();
}

void OnboardingModel::setStep(Step step)
{
    m_step = step;
    emit stepChanged();
}

void OnboardingModel::setLoading(bool loading)
{
    m_isLoading = loading;
    emit loadingChanged();
}

void OnboardingModel::setError(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void OnboardingModel::setMarkStored(bool stored)
{
    m_markStored = stored;
    emit markChanged();
}

void OnboardingModel::setOperatorName(const QString &name)
{
    // Without this check, a text field that follows the signal and writes back its text would
    // cause needless extra signals.
    if (m_operatorName == name)
        return;
    m_operatorName = name;
    emit operatorNameChanged();
}

void OnboardingModel::prefill()
{
    if (m_didPrefill)
        return;
    // Set before the coroutine starts, so a second call during the await does not load again. It
    // is not reset after a failure.
    m_didPrefill = true;
    runPrefill();
}

QCoro::Task<void> OnboardingModel::runPrefill()
{
    auto guard = LifetimeGuard(this);
    if (!m_state)
        co_return;
    const TenantService tenant = m_state->tenant();
    std::optional<TovelAccessContext> access;
    try {
        access = co_await tenant.resolveAccess(clientVersion(), clientBuild());
    } catch (...) {
        access.reset(); // the names stay as they are
    }
    if (!guard)
        co_return;
    if (!access) {
        m_prefill = Prefill::unread;
        // The name itself has not changed, but continueRefusal now returns a text, so listeners
        // have to look again.
        emit displayNameChanged();
        co_return;
    }
    // Set even when the name is absent or empty, which makes continueRefusal report a missing name
    // rather than an unread one.
    m_prefill = Prefill::read;
    if (access->tenantName && !access->tenantName->isEmpty())
        m_displayName = *access->tenantName;
    emit displayNameChanged();
    // A name the operator began to type, or an e-mail address, is never copied in.
    if (m_operatorName.isEmpty() && !access->operatorName.isEmpty()
        && !access->operatorName.contains(QLatin1Char('@')))
        setOperatorName(access->operatorName);
}

void OnboardingModel::continueToMark()
{
    if (!canContinue())
        return;
    setError(std::nullopt);
    setStep(Step::mark);
}

void OnboardingModel::backToIdentity()
{
    setStep(Step::identity);
}

void OnboardingModel::pickLogoFile(const QString &path)
{
    picked(Pick::mark, path);
}

void OnboardingModel::pickWordmarkFile(const QString &path)
{
    picked(Pick::wordmark, path);
}

void OnboardingModel::picked(Pick pick, const QString &path)
{
    // An empty path is what a cancelled file dialog returns; the earlier image and message stay.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(unreadableText());
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own and may return part of the file, so the error state
    // has to be asked for.
    if (file.error() != QFileDevice::NoError) {
        setError(unreadableText());
        return;
    }

    // No image member is written until preparing and decoding have both succeeded, so a bad pick
    // keeps the earlier image.
    BrandImagePrep::Prepared prepared;
    try {
        prepared = BrandImagePrep::prepare(bytes, BrandImagePrep::extensionHint(path),
                                           pick == Pick::mark ? BrandImagePrep::Slot::mark
                                                              : BrandImagePrep::Slot::wordmark);
    } catch (const BrandImagePrep::PrepError &error) {
        const QString description = error.description();
        setError(description.isEmpty() ? unreadableText() : description.toUpper());
        return;
    }
    const QImage preview = QImage::fromData(prepared.data);
    if (preview.isNull()) {
        setError(unreadableText());
        return;
    }

    if (pick == Pick::mark) {
        m_logoFileExtension = prepared.extension;
        m_logoData = prepared.data;
        m_logoPreview = preview;
        // A new image has not been uploaded yet; with the flag left set, submit would skip its
        // upload and analyse the old one.
        m_markStored = false;
        emit markChanged();
    } else {
        m_wordmarkFileExtension = prepared.extension;
        m_wordmarkData = prepared.data;
        m_wordmarkPreview = preview;
        emit wordmarkChanged();
    }
    setError(std::nullopt);
}

void OnboardingModel::removeMark()
{
    // The extension may stay, since it is only read while there is data.
    m_logoData.reset();
    m_logoPreview = QImage();
    m_markStored = false;
    emit markChanged();
}

void OnboardingModel::removeWordmark()
{
    m_wordmarkData.reset();
    m_wordmarkPreview = QImage();
    emit wordmarkChanged();
}

void OnboardingModel::submit()
{
    if (m_isLoading)
        return;
    // The trimmed names are handed to the coroutine by value, so edits during the run do not
    // change what is submitted.
    const QString displayName = trimmedBlanks(m_displayName);
    const QString operatorName = trimmedBlanks(m_operatorName);
    if (displayName.isEmpty() || operatorName.isEmpty())
        return;
    // The flag is set before any signal goes out, so a slot that calls submit again returns at the
    // first check.
    m_isLoading = true;
    setError(std::nullopt);
    emit loadingChanged();
    runSubmit(displayName, operatorName);
}

QCoro::Task<void> OnboardingModel::runSubmit(QString displayName, QString operatorName)
{
    // Runs to its end while the model stays; once the phase has moved on
    // (and the screen with its model) the remaining steps no longer apply.
    auto guard = LifetimeGuard(this);
    // Looked up at the first submit and then kept. If none was available, the next submit tries
    // again.
    if (!m_brandService)
        m_brandService = sharedBrandService();
    const std::optional<OnboardingBrandService> service = m_brandService;
    const QUuid tenantId = m_tenantId;

    if (m_logoData) {
        bool stored = m_markStored;
        if (!stored) {
            // Local copies, because the operator could remove or replace the image while the
            // upload is suspended.
            const QByteArray data = *m_logoData;
            const QString extension = m_logoFileExtension;
            try {
                co_await uploadImage(service, tenantId, data, extension, BrandImagePrep::Slot::mark);
                stored = true;
            } catch (...) {
            }
            if (!guard)
                co_return;
            // On failure only the message is set: the analysis is skipped and the run goes on to
            // the wordmark and onboarding.
            if (stored)
                setMarkStored(true);
            else
                setError(markUploadFailedText());
        }
        if (stored) {
            // The exception is carried out of the handler because C++ does not allow co_await
            // inside a catch block, and handling it below may need one.
            std::exception_ptr failure;
            try {
                co_await require(service).analyseBrandAsset(OnboardingBrandService::Slot::mark);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!guard)
                co_return;
            if (failure) {
                if (m_state) {
                    const bool hasSession = m_state->auth().currentSession().has_value();
                    const TovelRequestDisposition disposition(TovelRequestFacts::fromError(failure, hasSession));
                    // Only a failure that calls for a new sign-in is passed to AppState. That
                    // await can end this screen, hence another guard check before the message is
                    // set.
                    if (disposition.kind() == TovelRequestDisposition::Kind::signInRequired) {
                        co_await m_state->handle(disposition);
                        if (!guard)
                            co_return;
                    }
                }
                setError(markNotPreparedText());
                setLoading(false);
                emit submitFinished();
                // Onboarding is not completed on this path. The mark stays stored, so offersRetry
                // is true and the next submit repeats the analysis without an upload.
                co_return;
            }
        }
    }

    // Unlike the mark, the wordmark has no stored flag, so each submit that gets this far uploads
    // it again.
    if (m_wordmarkData) {
        const QByteArray data = *m_wordmarkData;
        const QString extension = m_wordmarkFileExtension;
        bool stored = false;
        try {
            co_await uploadImage(service, tenantId, data, extension, BrandImagePrep::Slot::wordmark);
            stored = true;
        } catch (...) {
        }
        if (!guard)
            co_return;
        if (stored) {
            try {
                co_await require(service).analyseBrandAsset(OnboardingBrandService::Slot::wordmark);
            } catch (...) {
                // A wordmark that could not be prepared does not hold up entering.
            }
            if (!guard)
                co_return;
        } else {
            setError(wordmarkUploadFailedText());
        }
    }

    if (m_state) {
        // The local QPointer becomes null if AppState is destroyed during the await, which is why
        // it is tested again before the phase is read.
        QPointer<AppState> state = m_state;
        co_await state->completeOnboarding(displayName, operatorName, std::nullopt);
        if (!guard)
            co_return;
        // The outcome is read from the phase. This message replaces one left by a failed upload,
        // which otherwise stays visible.
        if (state && state->phase().kind == AppPhase::Kind::error)
            setError(setupFailedText());
    }
    setLoading(false);
    emit submitFinished();
}

} // namespace orvo
