#pragma once

#include "design/sheet/SheetHost.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QStackedLayout;

namespace orvo {

class OperatorPortraitStore;
class OperatorPortraitView;
class OrvoTransition;

// The photo file the operator picked (empty when they cancelled).
using ChoosePhotoFile = std::function<QString(QWidget *parent)>;

// The signed-in operator's own photo: choose, replace, remove and, when it
// could not be read, retry. With an action for a saved photo it is the
// welcome step's editor (the chosen photo at once, then "Profile photo
// saved" and the action); without one, the account page's. While a picked
// photo is on its way it holds input: the operator's choice is not lost.
class OperatorPhotoEditor final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    static constexpr char kSaveFailure[] = "Your photo could not be saved. ";
    // How long "Profile photo saved" takes to fade in.
    static constexpr int kConfirmationFadeMs = 180;

    using PhotoSaved = std::function<QCoro::Task<void>()>;

    OperatorPhotoEditor(OperatorPortraitStore *store, QString name, PhotoSaved onPhotoSaved = {},
                        ChoosePhotoFile choose = {}, QWidget *parent = nullptr);

    bool isWelcome() const noexcept { return static_cast<bool>(m_onPhotoSaved); }
    bool isSaving() const noexcept { return m_saving; }
    bool isConfirmed() const noexcept { return m_confirmed; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    // The prepared photo shown while it is stored (the welcome step's).
    const QImage &preview() const noexcept { return m_preview; }
    bool holdsInput() const override { return m_saving && m_picked; }

    QAbstractButton *chooseButton() const noexcept { return m_choose; }
    QAbstractButton *removeButton() const noexcept { return m_remove; }
    QAbstractButton *retryButton() const noexcept { return m_retry; }
    QLabel *messageLabel() const noexcept { return m_message; }
    QLabel *statusLabel() const noexcept { return m_status; }
    // The status row's opacity: below 1 only while the confirmation fades in.
    OrvoTransition *confirmation() const noexcept { return m_confirmation; }
    OperatorPortraitView *portrait() const noexcept { return m_portrait; }

    // Saves the photo in `path` (none: removes it) for the operator the
    // store is bound to now; ignored while a save runs or once confirmed.
    QCoro::Task<void> save(std::optional<QString> path);

    // Why the photo cannot be changed now (the session not open; the photo
    // passes the read-only guard): choose and remove are off saying so. Empty: on.
    void setWriteRefusal(const QString &reason);

private:
    void sync();
    void choose();
    void retry();

    QPointer<OperatorPortraitStore> m_store;
    QString m_name;
    PhotoSaved m_onPhotoSaved;
    ChoosePhotoFile m_chooseFile;
    bool m_saving = false;
    bool m_picked = false;
    bool m_confirmed = false;
    QString m_refusal;
    QImage m_preview;
    std::optional<QString> m_error;

    QWidget *m_group = nullptr;
    QStackedLayout *m_portraitStack = nullptr;
    QLabel *m_previewLabel = nullptr;
    OperatorPortraitView *m_portrait = nullptr;
    QWidget *m_statusRow = nullptr;
    QLabel *m_statusMark = nullptr;
    QWidget *m_statusBusy = nullptr;
    QLabel *m_status = nullptr;
    OrvoTransition *m_confirmation = nullptr;
    QAbstractButton *m_choose = nullptr;
    QAbstractButton *m_remove = nullptr;
    QAbstractButton *m_retry = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace orvo
