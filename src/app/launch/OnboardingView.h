#pragma once

#include "app/launch/BrandImagePrep.h"
#include "app/launch/OnboardingBrandService.h"
#include "design/theme/Palette.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QProgressBar;
class QAbstractButton;

namespace orvo {

class AppState;
class IridescentWordmark;
class OnboardingBrandTile;
class OrvoPrimaryButton;

// First-run setup of a new workspace by its owner: confirm the operator's and
// the organisation's names, choose the brand mark and wordmark, then enter.
// Entering stores the chosen images, asks the backend to prepare them and
// completes onboarding through the application state, whose next phase
// replaces this screen. Nothing is kept on this machine.
class OnboardingView : public QWidget
{
    Q_OBJECT

public:
    enum class Step { identity, mark };

    // Over the process's backend client (looked up when first needed).
    OnboardingView(AppState &state, QUuid tenantId, QWidget *parent = nullptr);
    // Over the given backend (tests).
    OnboardingView(AppState &state, QUuid tenantId, BackendHttp http, QWidget *parent = nullptr);
    ~OnboardingView() override;

    static constexpr int kMaxCardWidth = 480;

    const QUuid &tenantId() const noexcept { return m_tenantId; }
    Step step() const noexcept { return m_step; }
    const QString &displayName() const noexcept { return m_displayName; }
    const QString &operatorName() const noexcept { return m_operatorName; }
    const std::optional<QByteArray> &logoData() const noexcept { return m_logoData; }
    const QString &logoFileExtension() const noexcept { return m_logoFileExtension; }
    bool markStored() const noexcept { return m_markStored; }
    const std::optional<QByteArray> &wordmarkData() const noexcept { return m_wordmarkData; }
    const QString &wordmarkFileExtension() const noexcept { return m_wordmarkFileExtension; }
    bool isLoading() const noexcept { return m_isLoading; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    bool didPrefill() const noexcept { return m_didPrefill; }

    // Both names have more than blanks and tabs, and nothing is running.
    bool canContinue() const;
    // The Enter button's text: "[ RETRY ]" after the stored mark could not be
    // prepared, else "[ ENTER ORVO TOVEL ]".
    QString enterLabel() const;

    // Fills the names once from the access answer (also started when shown).
    void prefill();
    void continueToMark();
    void backToIdentity();
    // Open the file panel; the chosen file goes to pickedLogoFile / pickedWordmarkFile.
    void pickLogo();
    void pickWordmark();
    void removeMark();
    void removeWordmark();
    // Starts the Enter sequence, unless the names are blank or it runs already.
    void submit();

    // The parts an operator sees and uses (tests drive them).
    QLabel *stepLabel() const { return m_stepLabel; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLineEdit *operatorNameField() const { return m_operatorField; }
    QLineEdit *displayNameField() const { return m_displayField; }
    OrvoPrimaryButton *continueButton() const { return m_continueButton; }
    OrvoPrimaryButton *enterButton() const { return m_enterButton; }
    QProgressBar *progress() const { return m_progress; }
    OnboardingBrandTile *markTile() const { return m_markTile; }
    OnboardingBrandTile *wordmarkTile() const { return m_wordmarkTile; }
    QAbstractButton *backButton() const { return m_backButton; }
    QAbstractButton *removeMarkButton() const { return m_removeMarkButton; }
    QAbstractButton *removeWordmarkButton() const { return m_removeWordmarkButton; }

public slots:
    void pickedLogoFile(const QString &path);
    void pickedWordmarkFile(const QString &path);

signals:
    // After every change of the screen's state.
    void changed();
    // The Enter sequence has ended.
    void submitFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Pick { mark, wordmark };

    void build();
    QWidget *buildIdentityStep();
    QWidget *buildMarkStep();
    QLabel *addLabel(const QString &text, const QFont &font, palette::Name color);
    void applyTheme();
    void refresh();
    void openPanel(Pick pick);
    void picked(Pick pick, const QString &path);
    void setError(std::optional<QString> message);
    QCoro::Task<void> runPrefill();
    QCoro::Task<void> runSubmit(QString displayName, QString operatorName);

    QPointer<AppState> m_state;
    QUuid m_tenantId;
    // Over the process's client unless a backend was given; looked up at the first Enter.
    std::optional<OnboardingBrandService> m_settingsService;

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

    QList<std::pair<QPointer<QLabel>, palette::Name>> m_colored;
    IridescentWordmark *m_wordmark = nullptr;
    QLabel *m_stepLabel = nullptr;
    QWidget *m_identityPage = nullptr;
    QWidget *m_markPage = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLineEdit *m_operatorField = nullptr;
    QLineEdit *m_displayField = nullptr;
    OrvoPrimaryButton *m_continueButton = nullptr;
    OnboardingBrandTile *m_markTile = nullptr;
    OnboardingBrandTile *m_wordmarkTile = nullptr;
    OrvoPrimaryButton *m_enterButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QAbstractButton *m_backButton = nullptr;
    QAbstractButton *m_removeMarkButton = nullptr;
    QAbstractButton *m_removeWordmarkButton = nullptr;
};

} // namespace orvo
