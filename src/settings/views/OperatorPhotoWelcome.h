#pragma once

#include "settings/views/OperatorPhotoEditor.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace orvo {

class AppState;
class OperatorPortraitStore;

// The welcome step's card: a new operator chooses the photo their team will
// see, or signs out; there is no way past it otherwise. The card binds a
// portrait store of its own; a stored photo finishes the step.
class OperatorPhotoWelcome final : public QWidget
{
    Q_OBJECT

public:
    OperatorPhotoWelcome(AppState *app, QUuid tenant, QUuid actor, QString name, std::optional<QString> workspaceName,
                         ChoosePhotoFile choose = {}, QWidget *parent = nullptr);
    ~OperatorPhotoWelcome() override;

    // "Welcome, Ada." from the first space-separated word of the name.
    static QString greeting(const QString &name);
    // The subtitle, with the workspace's name when there is one.
    static QString subtitle(const std::optional<QString> &workspaceName);

    OperatorPhotoEditor *editor() const noexcept { return m_editor; }
    OperatorPortraitStore *portraits() const noexcept { return m_portraits; }
    QAbstractButton *signOutButton() const noexcept { return m_signOut; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<AppState> m_app;
    QUuid m_tenant;
    QUuid m_actor;
    OperatorPortraitStore *m_portraits = nullptr;
    OperatorPhotoEditor *m_editor = nullptr;
    QAbstractButton *m_signOut = nullptr;
};

} // namespace orvo
