#pragma once

#include "app/launch/OnboardingModel.h"
#include "design/theme/Palette.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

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

// The first-run setup screen: shows its OnboardingModel (the identity step,
// the brand step with its tiles, the Enter button or its progress, the error
// line), opens the file panels and forwards what the operator types, picks
// and presses to the model. It holds no workflow of its own.
class OnboardingView : public QWidget
{
    Q_OBJECT

public:
    // Over the process's backend client (looked up when first needed).
    OnboardingView(AppState &state, QUuid tenantId, QWidget *parent = nullptr);
    // Over the given backend (tests).
    OnboardingView(AppState &state, QUuid tenantId, BackendHttp http, QWidget *parent = nullptr);
    ~OnboardingView() override;

    static constexpr int kMaxCardWidth = 480;

    OnboardingModel &model() noexcept { return m_model; }
    const OnboardingModel &model() const noexcept { return m_model; }

    // The Enter button's text: "[ RETRY ]" after the stored mark could not be
    // prepared, else "[ ENTER ORVO TOVEL ]".
    QString enterLabel() const;

    // Open the file panel; the chosen file goes to pickedLogoFile / pickedWordmarkFile.
    void pickLogo();
    void pickWordmark();

    // The parts an operator sees and uses (tests drive them).
    QLabel *stepLabel() const { return m_stepLabel; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLineEdit *operatorNameField() const { return m_operatorField; }
    QLineEdit *displayNameField() const { return m_displayField; }
    OrvoPrimaryButton *continueButton() const { return m_continueButton; }
    QLabel *continueReason() const { return m_continueReason; }
    OrvoPrimaryButton *enterButton() const { return m_enterButton; }
    QProgressBar *progress() const { return m_progress; }
    OnboardingBrandTile *markTile() const { return m_markTile; }
    OnboardingBrandTile *wordmarkTile() const { return m_wordmarkTile; }
    QAbstractButton *backButton() const { return m_backButton; }
    QAbstractButton *removeMarkButton() const { return m_removeMarkButton; }
    QAbstractButton *removeWordmarkButton() const { return m_removeWordmarkButton; }

public slots:
    // The file panels' answers, handed to the model.
    void pickedLogoFile(const QString &path);
    void pickedWordmarkFile(const QString &path);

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
    void connectModel();
    void refresh();
    void openPanel(Pick pick);

    OnboardingModel m_model;

    QList<std::pair<QPointer<QLabel>, palette::Name>> m_colored;
    IridescentWordmark *m_wordmark = nullptr;
    QLabel *m_stepLabel = nullptr;
    QWidget *m_identityPage = nullptr;
    QWidget *m_markPage = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLineEdit *m_operatorField = nullptr;
    QLineEdit *m_displayField = nullptr;
    OrvoPrimaryButton *m_continueButton = nullptr;
    QLabel *m_continueReason = nullptr;
    OnboardingBrandTile *m_markTile = nullptr;
    OnboardingBrandTile *m_wordmarkTile = nullptr;
    OrvoPrimaryButton *m_enterButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QAbstractButton *m_backButton = nullptr;
    QAbstractButton *m_removeMarkButton = nullptr;
    QAbstractButton *m_removeWordmarkButton = nullptr;
};

} // namespace orvo
